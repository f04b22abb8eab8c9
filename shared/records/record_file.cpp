/*
 * Provides low-level POSIX access for files of fixed-length records ending in CR LF, plus
 * whole-file writes. Reads open only regular files, never blocking on a FIFO. RecordFile counts
 * records as size / (lineLength + 2) and fetches each one with pread. Writes go first to a
 * temporary file beside the target; ReplaceFile renames it over the target, and AppendToFile
 * renames it in only when creating a new file. An owner-only request tightens an existing file
 * opened to others and reports the change through a replaceable notice. RemoveLeftTemporaries
 * deletes temporaries whose writer has gone.
 */
#include "shared/records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <random>

#include "shared/race/cp932.h"
#include "shared/race/text.h"

namespace records {
namespace {

// An open descriptor that closes itself.
class Fd {
public:
    // Owns one descriptor. release() hands it over, so the destructor then leaves it open.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The moved-from object holds -1 and closes nothing.
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// `bytes` starts at 0, so a failed open reports size 0.
Fd openRegular(const std::string& path, off_t* size) {
    long long bytes = 0;
    Fd fd(OpenRegularFile(path, &bytes));
    *size = static_cast<off_t>(bytes);
    return fd;
}

// Short reads are continued and EINTR is retried. Reaching end of file before `len` bytes arrive
// returns false, so a truncated record counts as unreadable. pread leaves the descriptor's offset
// unchanged.
bool readAt(int fd, char* buf, size_t len, off_t at) {
    while (len > 0) {
        ssize_t n = ::pread(fd, buf, len, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        len -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// The process's file creation mask (read without changing it for good).
mode_t currentUmask() {
    // umask can only be read by setting it, so the second call restores the old mask.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

int OpenRegularFile(const std::string& path, long long* size) {
    // Opening a FIFO without O_NONBLOCK waits for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok()) return -1;
    struct stat st{};
    // Directories, FIFOs and devices are refused, and Fd closes them.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Once the file is known to be regular, blocking mode is restored for the reads that follow.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    if (size != nullptr) *size = static_cast<long long>(st.st_size);
    // Released so the caller now owns the descriptor.
    return fd.release();
}

RecordFile::RecordFile(const std::string& path, long lineLength) : lineLength_(lineLength) {
    off_t size = 0;
    Fd fd = openRegular(path, &size);
    // On failure or a bad length the object stays without a descriptor and the local Fd closes it.
    if (!fd.ok() || lineLength <= 0) return;
    // Partial records are not counted: with 2504-byte lines a record takes 2506 bytes, so a
    // 5013-byte file counts 2.
    count_ = static_cast<long>(size / (lineLength + 2));
    size_ = size;
    fd_ = fd.release();
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> RecordFile::Read(long n) const {
    // n is 1-based and must lie within the count taken at opening.
    if (!ok() || n < 1 || n > count_) return std::nullopt;
    const long reclen = lineLength_ + 2;
    std::string rec(static_cast<size_t>(reclen), '\0');
    if (!readAt(fd_, rec.data(), rec.size(), static_cast<off_t>(n - 1) * reclen))
        return std::nullopt;
    // The CR LF check rejects records that are misaligned or damaged.
    if (std::string_view(rec).substr(static_cast<size_t>(lineLength_)) != kCrLf)
        return std::nullopt;
    rec.resize(static_cast<size_t>(lineLength_));
    return rec;
}

std::optional<RecordFile::Numbered> RecordFile::ReadAtOrBefore(long n) const {
    // Searches back from min(n, count) for the first readable record. For example, n = 10 with 7
    // records, where record 7 is broken, returns record 6.
    for (n = std::min(n, count_); n >= 1; --n)
        if (auto line = Read(n)) return Numbered{n, std::move(*line)};
    return std::nullopt;
}

std::vector<std::string> RecordFile::FieldOfAll(long offset, long width) const {
    std::vector<std::string> out;
    // A field may reach into the CR LF but not past it. The loop stops at the first failed read,
    // so the result can be shorter than the record count, and the CR LF is not checked here.
    if (!ok() || offset < 0 || width <= 0 || offset + width > lineLength_ + 2) return out;
    const long reclen = lineLength_ + 2;
    out.reserve(static_cast<size_t>(count_));
    std::string buf(static_cast<size_t>(width), '\0');
    for (long i = 0; i < count_; ++i) {
        if (!readAt(fd_, buf.data(), buf.size(), static_cast<off_t>(i) * reclen + offset)) break;
        out.push_back(buf);
    }
    return out;
}

// Each of these helpers opens the file anew for one answer.
long RecordCount(const std::string& path, long lineLength) {
    return RecordFile(path, lineLength).Count();
}

std::optional<std::string> ReadRecord(const std::string& path, long lineLength, long n) {
    return RecordFile(path, lineLength).Read(n);
}

std::vector<std::string> ReadFieldOfAll(const std::string& path, long lineLength, long offset,
                                        long width) {
    return RecordFile(path, lineLength).FieldOfAll(offset, width);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    off_t size = 0;
    Fd fd = openRegular(path, &size);
    if (!fd.ok()) return std::nullopt;
    std::string bytes;
    char buf[65536];
    // Reads until end of file, so bytes appended after opening are included.
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

// CR, LF and CR LF each end one line, so "a\r\n\nb" gives "a", "" and "b". A final terminator adds
// no empty line. The views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF is consumed as a single terminator rather than two line ends.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that makes no progress returns false rather than looping forever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

namespace {

// "<path>.<pid>-<8 hex>.tmp": the file beside `path` that a rewrite or a
// creation writes first. The writer's process number lets a later run tell
// the files of a writer that was killed from those of one still at work.
std::string besideName(const std::string& path) {
    std::random_device rd;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld-%08x.tmp", static_cast<long>(::getpid()), rd());
    return path + suffix;
}

// Writes the bytes into a new file beside `path` with `mode`, flushed to
// the disk with `sync`: its name, or "" (nothing left behind) on failure.
// It is created private and only then given its mode, so a private file is
// never readable by others.
std::string writeBeside(const std::string& path, std::string_view bytes, mode_t mode, bool sync) {
    const std::string tmp = besideName(path);
    // O_EXCL never reuses an existing name. The file starts as 0600 until fchmod gives it `mode`.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.ok()) return "";
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes) &&
              (!sync || ::fsync(fd.get()) == 0);
    // The close result counts too, since close can report a failed write. Any failure removes the
    // temporary file.
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return "";
    }
    return tmp;
}

mode_t newMode(unsigned newFileMode) {
    // The request is limited to permission bits before the umask applies. For example, 0666 with a
    // umask of 027 gives 0640.
    return static_cast<mode_t>(newFileMode & 0777) & ~currentUmask();
}

ModeNotice& modeNotice() {
    // The default notice prints to standard error; SetModeNotice may replace it, even with an
    // empty function.
    static ModeNotice notice = [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    return notice;
}

// The mode a write leaves an existing file of mode `mode` with: owner-only
// when the writer asks for a private file and the file is open to others.
mode_t keptMode(mode_t mode, unsigned newFileMode) {
    // Special bits are kept. A file already closed to others, or a request other than kOwnerOnly,
    // keeps its mode unchanged.
    mode &= 07777;
    return newFileMode == kOwnerOnly && (mode & 077) != 0 ? static_cast<mode_t>(kOwnerOnly) : mode;
}

void tellTightened(const std::string& path, mode_t was) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "readable by others (mode %o) until now; from now on by its owner only (%o)",
                  static_cast<unsigned>(was & 0777), kOwnerOnly);
    // An empty notice is skipped.
    if (modeNotice()) modeNotice()(path + ": " + text);
}

enum class Created { kYes, kExists, kFailed };

// Puts a new file at `path` whole: written beside and renamed into place,
// never over a file that appeared meanwhile (kExists then).
Created createWhole(const std::string& path, std::string_view bytes, bool sync,
                    unsigned newFileMode) {
    const std::string tmp = writeBeside(path, bytes, newMode(newFileMode), sync);
    if (tmp.empty()) return Created::kFailed;
    Created result = Created::kYes;
    // RENAME_NOREPLACE fails with EEXIST when the path already exists, so a concurrent creator's
    // file is never overwritten.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        // Every failed rename ends by unlinking the temporary name. After a successful link this
        // only drops the extra name: the contents stay at `path` and the result remains kYes.
        if (errno == EEXIST) {
            result = Created::kExists;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the flag: a link is made only where
            // nothing is.
            if (::link(tmp.c_str(), path.c_str()) != 0)
                result = errno == EEXIST ? Created::kExists : Created::kFailed;
        } else {
            result = Created::kFailed;
        }
        ::unlink(tmp.c_str());
    }
    return result;
}

bool processRunning(long pid) {
    // Non-positive numbers count as gone. The process's own number counts as running.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return pid > 0;
    // Signal 0 only probes. EPERM means the process exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool allOf(std::string_view s, const char* set) {
    return !s.empty() && s.find_first_not_of(set) == std::string_view::npos;
}

// Whether `name` is a file beside that its writer left: "<file>.<pid>-<8
// hex>.tmp" of a process no longer running, or the earlier form
// "<file>.<8 hex>.tmp" untouched for ten minutes.
bool leftBehind(const std::string& name, const std::filesystem::path& path) {
    static constexpr std::string_view kTmp = ".tmp";
    static constexpr const char* kHex = "0123456789abcdef";
    // The name must be longer than ".tmp" plus a dot and eight hex digits, and must end in ".tmp".
    if (name.size() <= kTmp.size() + 9 || name.compare(name.size() - 4, 4, kTmp) != 0) return false;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - kTmp.size());
    const size_t dot = stem.rfind('.');
    // A dot at position 0 means there is no file name before the tag.
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view tag = stem.substr(dot + 1);
    const size_t dash = tag.find('-');
    // The form without a dash is judged by age. If the time cannot be read, the file is kept.
    if (dash == std::string_view::npos) {
        if (tag.size() != 8 || !allOf(tag, kHex)) return false;
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(path, ec);
        return !ec &&
               std::filesystem::file_time_type::clock::now() - written > std::chrono::minutes(10);
    }
    const std::string_view pid = tag.substr(0, dash), hex = tag.substr(dash + 1);
    // At most nine digits keep stol within range. Only lowercase hex matches, as %08x produces.
    if (pid.size() > 9 || !allOf(pid, "0123456789") || hex.size() != 8 || !allOf(hex, kHex))
        return false;
    return !processRunning(std::stol(std::string(pid)));
}

}  // namespace

ModeNotice SetModeNotice(ModeNotice notice) {
    // Returns the previous notice so a caller can restore it.
    ModeNotice old = std::move(modeNotice());
    modeNotice() = std::move(notice);
    return old;
}

bool KeepOwnerOnly(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const mode_t mode = keptMode(st.st_mode, kOwnerOnly);
    // A file already at its kept mode succeeds without a chmod or a notice.
    if (mode == (st.st_mode & 07777)) return true;
    if (::chmod(path.c_str(), mode) != 0) return false;
    tellTightened(path, st.st_mode);
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, unsigned newFileMode) {
    struct stat st{};
    // An existing file keeps its mode, tightened when needed; a new file gets the requested mode
    // less the umask.
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const mode_t mode = exists ? keptMode(st.st_mode, newFileMode) : newMode(newFileMode);
    const std::string tmp = writeBeside(path, bytes, mode, true);
    if (tmp.empty()) return false;
    // The temporary file sits in the same directory, so rename swaps it in at once and readers see
    // either the old or the new contents whole.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (exists && mode != (st.st_mode & 07777) && mode == kOwnerOnly)
        tellTightened(path, st.st_mode);
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes, bool sync,
                  unsigned newFileMode) {
    struct stat st{};
    // Only a missing file is created whole. Any other stat failure falls through to the open
    // below.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        switch (createWhole(path, bytes, sync, newFileMode)) {
            case Created::kYes:
                return true;
            case Created::kFailed:
                return false;
            case Created::kExists:
                break;  // another writer made it meanwhile: append to it
        }
    }
    // O_APPEND puts every write at the end, even when another writer appends too.
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0) return false;
    const mode_t mode = keptMode(st.st_mode, newFileMode);
    // The mode is tightened before any new bytes are written.
    if (mode != (st.st_mode & 07777)) {
        if (::fchmod(fd.get(), mode) != 0) return false;
        tellTightened(path, st.st_mode);
    }
    bool ok = WriteAll(fd.get(), bytes) && (!sync || ::fsync(fd.get()) == 0);
    return ::close(fd.release()) == 0 && ok;
}

std::vector<std::string> RemoveLeftTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    std::vector<fs::path> folders{folder};
    // Covers the folder and its direct subfolders, but not deeper ones and not symlinked folders.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) folders.push_back(e.path());
    for (const fs::path& f : folders) {
        for (const fs::directory_entry& e : fs::directory_iterator(f, ec)) {
            // Symlinks are skipped even when they point at regular files.
            if (!e.is_regular_file(ec) || e.is_symlink(ec)) continue;
            if (!leftBehind(e.path().filename().string(), e.path())) continue;
            // Only files actually removed are reported.
            if (fs::remove(e.path(), ec)) removed.push_back(e.path().string());
        }
    }
    return removed;
}

std::string_view FieldBytes(std::string_view record, long offset, long width) {
    // An offset at or past the end gives "". A field running past the end is shortened: a 10-byte
    // record with offset 8 and width 4 yields 2 bytes.
    if (offset < 0 || width <= 0 || static_cast<size_t>(offset) >= record.size()) return {};
    return record.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

std::string FieldText(std::string_view record, long offset, long width) {
    return cp932::toUtf8(sjis::trim(FieldBytes(record, offset, width)));
}

}  // namespace records
