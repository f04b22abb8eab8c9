/*
 * Folder helpers built on POSIX stat and mkdir that accept either separator. MakeFolderTree
 * appends a trailing separator and uses PathRoot to skip a Windows-style root. It then creates
 * each prefix that ends at a kSep, so parents are made before their children.
 */
#include "shared/race/folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "shared/race/naming.h"

namespace Directory作成 {

bool IsFolder(std::string_view path) {
    if (path.empty()) return false;
    struct stat st{};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void EnsureTrailingSeparator(std::string& path) {
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path.push_back(race::kSep);
}

bool PathRoot(std::string_view path, std::string& root) {
    root.clear();
    // at() reads a 1-based position and gives '\0' outside the path.
    auto at = [&](size_t pos1) { return pos1 >= 1 && pos1 <= path.size() ? path[pos1 - 1] : '\0'; };
    size_t found = path.find('\\');
    // p is the 1-based position just after the first backslash, or 0 when there is none. "c:\x"
    // gives 3, a drive root, and "\\srv\share" gives 1, a UNC path.
    size_t p = found == std::string_view::npos ? 0 : found + 1;
    std::string r;
    if (p == 3) {
        if (at(2) != ':') return false;
        r = std::string(path.substr(0, 3));
    } else if (p == 2) {
        return false;
    } else if (p == 1) {
        if (at(2) != '\\') return false;
        size_t qf = path.find('\\', 2);
        if (qf == std::string_view::npos) return false;
        size_t q = qf + 1;
        // q < 4 rejects an empty server name, and q at the end rejects a path with no share.
        if (q < 4 || q == path.size()) return false;
        size_t rf = path.find('\\', q);
        if (rf == std::string_view::npos) {
            // With no backslash after the share, the whole path is the root and a backslash is
            // appended: \\srv\share gives \\srv\share\.
            r = std::string(path) + "\\";
        } else {
            size_t rp = rf + 1;
            if (rp == q + 1) return false;
            r = std::string(path.substr(0, rp));
        }
    } else {
        // A lone letter becomes a drive root ("C" gives "c:\"). Otherwise the second byte must be
        // a colon.
        if (path.size() == 1) {
            r = std::string(path) + ":";
        } else {
            if (at(2) != ':') return false;
            r = std::string(path.substr(0, 2));
        }
        r += "\\";
    }
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    root = r;
    return true;
}

bool MakeFolderTree(std::string_view path) {
    std::string full(path);
    EnsureTrailingSeparator(full);
    std::string root;
    if (!PathRoot(full, root)) root.clear();
    // The first separator of an absolute path is the file system's root.
    size_t from = std::max<size_t>(root.size(), 1);
    for (size_t pos = full.find(race::kSep, from); pos != std::string::npos;
         pos = full.find(race::kSep, pos + 1)) {
        std::string folder = full.substr(0, pos);
        if (!IsFolder(folder)) ::mkdir(folder.c_str(), 0777);
    }
    return true;
}

}  // namespace Directory作成
