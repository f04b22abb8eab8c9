#pragma once
// LZH archives: pack a list of files into an archive, list its members,
// read every member back with its checks, extract it into a folder.
//
// Archives are written with level-2 headers, member names in CP932, the
// data compressed with "-lh5-" (stored as "-lh0-" when that is not
// smaller); LHa, UNLHA32, lhasa and libarchive read them. Archives of other
// LZH tools (levels 0 to 2; -lh0- to -lh7-, -lzs-, -lz5-) are read through
// libarchive.
//
// Every call reports its outcome in its result (`ok`, and `error` in words
// when it failed); nothing throws.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/archive/lh5_encoder.h"

namespace lzh {

enum class Method { Lh5, Lh7 };

struct Member {
    std::string name;     // UTF-8, folders separated by "/"
    std::string method;   // "-lh5-"
    uint64_t size = 0;    // original size
    uint64_t packed = 0;  // compressed size
    int64_t mtime = 0;    // seconds since 1970
    bool isFile = true;   // false: a folder or link entry
    uint32_t crc32 = 0;   // of the data (Pack, Verify; 0 after List)
};

// A file to pack: its name in the archive (UTF-8, no folders) and where it
// lies on disk.
struct Source {
    std::string name;
    std::string path;
};

struct PackResult {
    bool ok = false;
    std::string error;
    std::vector<Member> members;  // what was written, with the CRC-32 of each
};

struct ListResult {
    bool ok = false;
    std::string error;
    std::vector<Member> members;
};

struct ExtractResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> files;    // member names written, in archive order
    std::vector<std::string> skipped;  // links and other entries not written
};

// Writes a new archive of the files, in the given order, replacing the file
// at `archivePath` in one step: on failure no archive, or the old one, is
// left there. Refused: a name that is empty, holds a folder separator or
// has no CP932 form, the same name twice, a file that cannot be read or is
// larger than 4 GiB. `packed` is called after each member (to keep windows
// alive during a long run).
PackResult Pack(const std::string& archivePath, const std::vector<Source>& files,
                Method method = Method::Lh5, const std::function<void(const Member&)>& packed = {});

// The members as the headers give them; the data is not read, so a damaged
// member is not noticed here.
ListResult List(const std::string& archivePath);

// Reads every member in full, checking each header and each member's CRC;
// fails on the first fault. Fills the CRC-32 of every member.
ListResult Verify(const std::string& archivePath);

// Extracts every member below `folder` (which must exist), keeping folder
// paths inside the archive. All or nothing: members are first written into
// a private folder inside `folder` and moved into place only when every one
// of them was read without fault; otherwise `folder` is left as it was.
// Members whose path would leave `folder` (absolute, "..", a drive letter)
// fail the whole archive. Files of the same name are replaced.
ExtractResult Extract(const std::string& archivePath, const std::string& folder);

// True when a member path stays inside the folder it is extracted to.
bool IsSafeMemberPath(std::string_view name);

}  // namespace lzh
