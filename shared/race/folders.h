#pragma once
// Folder helpers.
#include <string>
#include <string_view>

namespace Directory作成 {

// True when the path exists and is a folder; any failure reads as false.
bool IsFolder(std::string_view path);
// Trailing blanks removed; the separator appended unless the path already
// ends in "/" or "\".
void EnsureTrailingSeparator(std::string& path);
// Root of a Windows-style path ("c:\", "\\srv\share\"), in lower case.
// False when the path has no recognisable root.
bool PathRoot(std::string_view path, std::string& root);
// Creates every missing folder along the path; errors are ignored (callers
// test the folder afterwards). Always true.
bool MakeFolderTree(std::string_view path);

}  // namespace Directory作成
