#include "shared/archive/lzh.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "shared/race/cp932.h"
#include "shared/records/record_file.h"

namespace lzh {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMaxMemberSize = 0xFFFFFFFFull;
// Operating system of the headers we write: MS-DOS, as LHa and UNLHA32 on
// Windows write it; the names are CP932.
constexpr char kOsId = 'M';

void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void set16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A level-2 header: the fixed part, the common extension (header CRC) and
// the file name extension.
std::string levelTwoHeader(std::string_view method, uint32_t packed, uint32_t size, uint32_t mtime,
                           uint16_t crc, std::string_view cp932Name) {
    std::string h;
    put16(h, 0);  // whole header size, set below
    h += method;
    put32(h, packed);
    put32(h, size);
    put32(h, mtime);
    h.push_back(0x20);  // reserved
    h.push_back(2);     // level
    put16(h, crc);
    h.push_back(kOsId);
    put16(h, 5);  // common extension: type, CRC, next size
    h.push_back(0x00);
    const size_t crcAt = h.size();
    put16(h, 0);
    put16(h, static_cast<uint32_t>(3 + cp932Name.size()));
    h.push_back(0x01);
    h += cp932Name;
    put16(h, 0);  // no further extension
    // A header size whose low byte is 0 would read as the end of the
    // archive: LHa pads such a header by one byte.
    if ((h.size() & 0xFF) == 0) h.push_back(0);
    set16(h, 0, static_cast<uint32_t>(h.size()));
    set16(h, crcAt, Crc16(h));
    return h;
}

std::string libarchiveError(struct archive* a) {
    const char* e = archive_error_string(a);
    return e ? e : "不明なエラー";
}

// libarchive turns member names into text of the thread's locale, and fails
// on every Japanese name in the "C" locale. This puts the thread into a
// UTF-8 character locale while it lives.
class Utf8Locale {
  public:
    Utf8Locale() {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            utf8_ = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
            if (utf8_) break;
        }
        if (utf8_) previous_ = ::uselocale(utf8_);
    }
    ~Utf8Locale() {
        if (!utf8_) return;
        ::uselocale(previous_);
        ::freelocale(utf8_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

  private:
    locale_t utf8_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};

// One archive opened with libarchive for one pass over its members.
class Reader {
  public:
    explicit Reader(const std::string& path) : a_(archive_read_new()) {
        archive_read_support_format_lha(a_);
        // Without it names of CP932 bytes cannot be converted and the
        // header read fails.
        archive_read_set_format_option(a_, "lha", "hdrcharset", "CP932");
        // libarchive passes over leading bytes that are no header (the
        // program part of a self-extracting file); in an .lzh file they mean
        // damage, and members may have gone with them. Every header level
        // has the method ("-lh5-") at byte 2.
        std::string head(7, '\0');
        fd_ = records::OpenRegularFile(path);
        const ssize_t n = fd_ >= 0 ? ::pread(fd_, head.data(), head.size(), 0) : -1;
        struct stat st{};
        if (fd_ < 0 && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            error_ = "通常のファイルではありません";
        else if (fd_ < 0)
            error_ = std::string("開けません: ") + std::strerror(errno);
        else if (n > 0 && head[0] != 0 &&
                 (n < 7 || head[2] != '-' || head[3] != 'l' || head[6] != '-'))
            error_ = "先頭の見出しが壊れています";
        else if (archive_read_open_fd(a_, fd_, 64 * 1024) != ARCHIVE_OK)
            error_ = libarchiveError(a_);
    }
    ~Reader() {
        archive_read_free(a_);
        if (fd_ >= 0) ::close(fd_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool opened() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // 1: a member (its header read), 0: the end, -1: a fault (error()).
    int next(Member& m) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(a_, &e);
        if (r == ARCHIVE_EOF) return 0;
        const char* name = r == ARCHIVE_OK ? archive_entry_pathname_utf8(e) : nullptr;
        if (r != ARCHIVE_OK || !name || !*name) {
            failed(r != ARCHIVE_OK ? libarchiveError(a_) : "名前を読めないメンバーがあります");
            return -1;
        }
        m = Member{};
        m.name = name;
        while (m.name.size() > 1 && m.name.back() == '/') m.name.pop_back();
        m.size = archive_entry_size_is_set(e) ? static_cast<uint64_t>(archive_entry_size(e)) : 0;
        m.mtime = archive_entry_mtime(e);
        m.isFile = archive_entry_filetype(e) == AE_IFREG;
        isFolder_ = archive_entry_filetype(e) == AE_IFDIR;
        return 1;
    }
    bool isFolder() const { return isFolder_; }

    // Reads the data of the current member, handing each piece to `sink`
    // (which may refuse it). The member's CRC and size are checked.
    template <typename Sink>
    bool readData(const Member& m, uint32_t& crc32, Sink sink) {
        crc32 = 0;
        uint64_t total = 0;
        for (;;) {
            const void* buf = nullptr;
            size_t len = 0;
            la_int64_t offset = 0;
            int r = archive_read_data_block(a_, &buf, &len, &offset);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK) return failed(libarchiveError(a_));
            if (static_cast<uint64_t>(offset) != total) return failed("データの並びが壊れています");
            std::string_view piece(static_cast<const char*>(buf), len);
            crc32 = Crc32(piece, crc32);
            total += len;
            if (!sink(piece)) return false;
        }
        if (total != m.size) return failed("データの長さが見出しと合いません");
        return true;
    }

    bool skipData() {
        if (archive_read_data_skip(a_) != ARCHIVE_OK) return failed(libarchiveError(a_));
        return true;
    }

  private:
    bool failed(std::string why) {
        error_ = std::move(why);
        return false;
    }

    Utf8Locale locale_;  // first: it must be in force before the archive is made
    struct archive* a_;
    int fd_ = -1;  // the archive, read by libarchive through it
    std::string error_;
    bool isFolder_ = false;
};

std::string cannotRead(const std::string& path, const std::string& why) {
    return "圧縮ファイルを読めません: " + path + " (" + why + ")";
}

// Creates the folders of a relative path below `base` (base must exist).
bool makeFolders(const fs::path& base, const fs::path& relative) {
    fs::path at = base;
    for (const auto& part : relative) {
        at /= part;
        if (::mkdir(at.c_str(), 0777) != 0 && errno != EEXIST) return false;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

}  // namespace

bool IsSafeMemberPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

PackResult Pack(const std::string& archivePath, const std::vector<Source>& files, Method method,
                const std::function<void(const Member&)>& packed) {
    PackResult result;
    const Lh5Params& params = method == Method::Lh7 ? kLh7 : kLh5;
    const std::string_view methodId = method == Method::Lh7 ? "-lh7-" : "-lh5-";
    std::set<std::string> names;
    std::string out;
    for (const Source& src : files) {
        const std::string cpName = cp932::fromUtf8(src.name);
        if (src.name.empty() || src.name.find_first_of("/\\") != std::string::npos ||
            cp932::toUtf8(cpName) != src.name) {
            result.error = "圧縮ファイルに入れられない名前です: " + src.name;
            return result;
        }
        if (!names.insert(src.name).second) {
            result.error = "同じ名前のファイルが二つあります: " + src.name;
            return result;
        }
        std::optional<std::string> data = records::ReadWholeFile(src.path);
        struct stat st {};
        if (!data || ::stat(src.path.c_str(), &st) != 0) {
            result.error = "ファイルを読めません: " + src.path;
            return result;
        }
        if (data->size() > kMaxMemberSize) {
            result.error = "ファイルが大きすぎます: " + src.path;
            return result;
        }
        std::string body = CompressLh(*data, params);
        std::string_view id = methodId;
        if (data->empty() || body.size() >= data->size()) {
            body = *data;
            id = "-lh0-";
        }
        const uint32_t mtime = st.st_mtime < 0 ? 0
                               : static_cast<uint64_t>(st.st_mtime) > 0xFFFFFFFFull
                                   ? 0xFFFFFFFFu
                                   : static_cast<uint32_t>(st.st_mtime);
        out += levelTwoHeader(id, static_cast<uint32_t>(body.size()),
                              static_cast<uint32_t>(data->size()), mtime, Crc16(*data), cpName);
        out += body;
        Member m;
        m.name = src.name;
        m.method = std::string(id);
        m.size = data->size();
        m.packed = body.size();
        m.mtime = mtime;
        m.crc32 = Crc32(*data);
        if (packed) packed(m);
        result.members.push_back(std::move(m));
    }
    out.push_back(0);  // end of the archive
    if (!records::ReplaceFile(archivePath, out)) {
        result.members.clear();
        result.error = "圧縮ファイルを書けません: " + archivePath;
        return result;
    }
    result.ok = true;
    return result;
}

namespace {

ListResult readAll(const std::string& archivePath, bool withData) {
    ListResult result;
    Reader reader(archivePath);
    if (!reader.opened()) {
        result.error = cannotRead(archivePath, reader.error());
        return result;
    }
    Member m;
    for (int r; (r = reader.next(m)) != 0;) {
        bool ok = r > 0;
        if (ok && withData && m.isFile)
            ok = reader.readData(m, m.crc32, [](std::string_view) { return true; });
        else if (ok)
            ok = reader.skipData();
        if (!ok) {
            result.error = cannotRead(archivePath, reader.error());
            result.members.clear();
            return result;
        }
        result.members.push_back(m);
    }
    result.ok = true;
    return result;
}

}  // namespace

ListResult List(const std::string& archivePath) {
    return readAll(archivePath, false);
}

ListResult Verify(const std::string& archivePath) {
    return readAll(archivePath, true);
}

ExtractResult Extract(const std::string& archivePath, const std::string& folder) {
    ExtractResult result;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result.error = "解凍先のフォルダがありません: " + folder;
        return result;
    }
    std::string stagingTemplate = (fs::path(folder) / ".lzh-extract-XXXXXX").string();
    if (!::mkdtemp(stagingTemplate.data())) {
        result.error = "解凍先に書けません: " + folder;
        return result;
    }
    const fs::path staging = stagingTemplate;
    auto fail = [&](std::string why) {
        fs::remove_all(staging, ec);
        result.files.clear();
        result.skipped.clear();
        result.error = std::move(why);
        return result;
    };

    Reader reader(archivePath);
    if (!reader.opened()) return fail(cannotRead(archivePath, reader.error()));
    std::set<std::string> written;
    Member m;
    for (int r; (r = reader.next(m)) != 0;) {
        if (r < 0) return fail(cannotRead(archivePath, reader.error()));
        if (!IsSafeMemberPath(m.name))
            return fail("圧縮ファイルのメンバーが解凍先の外を指しています: " + m.name);
        const fs::path relative = fs::path(m.name).lexically_normal();
        if (reader.isFolder()) {
            if (!makeFolders(staging, relative)) return fail("フォルダを作れません: " + m.name);
            if (!reader.skipData()) return fail(cannotRead(archivePath, reader.error()));
            continue;
        }
        if (!m.isFile) {
            result.skipped.push_back(m.name);
            if (!reader.skipData()) return fail(cannotRead(archivePath, reader.error()));
            continue;
        }
        if (!makeFolders(staging, relative.parent_path()))
            return fail("フォルダを作れません: " + m.name);
        const fs::path target = staging / relative;
        int fd =
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return fail("ファイルを書けません: " + m.name);
        bool wrote = true;
        uint32_t crc = 0;
        bool read = reader.readData(m, crc, [&](std::string_view piece) {
            wrote = records::WriteAll(fd, piece);
            return wrote;
        });
        if (read && wrote) {
            struct timespec times[2] = {{m.mtime, 0}, {m.mtime, 0}};
            ::futimens(fd, times);
        }
        if (::close(fd) != 0) wrote = false;
        if (!read) return fail(cannotRead(archivePath, reader.error()));
        if (!wrote) return fail("ファイルを書けません: " + m.name);
        if (written.insert(relative.string()).second) result.files.push_back(m.name);
    }

    // Every member was read without fault: move them into place (taking
    // them out again should one of them not go).
    std::vector<fs::path> placed;
    for (const std::string& name : result.files) {
        const fs::path relative = fs::path(name).lexically_normal();
        const fs::path target = fs::path(folder) / relative;
        if (!makeFolders(folder, relative.parent_path()) ||
            ::rename((staging / relative).c_str(), target.c_str()) != 0) {
            for (const fs::path& p : placed) fs::remove(p, ec);
            return fail("ファイルを置けません: " + target.string());
        }
        placed.push_back(target);
    }
    fs::remove_all(staging, ec);
    result.ok = true;
    return result;
}

}  // namespace lzh
