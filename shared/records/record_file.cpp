#include "shared/records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "shared/race/cp932.h"
#include "shared/race/text.h"

namespace records {
namespace {

// An open descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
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

Fd openRegular(const std::string& path, off_t* size) {
    long long bytes = 0;
    Fd fd(OpenRegularFile(path, &bytes));
    *size = static_cast<off_t>(bytes);
    return fd;
}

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
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    if (size != nullptr) *size = static_cast<long long>(st.st_size);
    return fd.release();
}

RecordFile::RecordFile(const std::string& path, long lineLength) : lineLength_(lineLength) {
    off_t size = 0;
    Fd fd = openRegular(path, &size);
    if (!fd.ok() || lineLength <= 0) return;
    count_ = static_cast<long>(size / (lineLength + 2));
    size_ = size;
    fd_ = fd.release();
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> RecordFile::Read(long n) const {
    if (!ok() || n < 1 || n > count_) return std::nullopt;
    const long reclen = lineLength_ + 2;
    std::string rec(static_cast<size_t>(reclen), '\0');
    if (!readAt(fd_, rec.data(), rec.size(), static_cast<off_t>(n - 1) * reclen))
        return std::nullopt;
    if (std::string_view(rec).substr(static_cast<size_t>(lineLength_)) != kCrLf)
        return std::nullopt;
    rec.resize(static_cast<size_t>(lineLength_));
    return rec;
}

std::optional<RecordFile::Numbered> RecordFile::ReadAtOrBefore(long n) const {
    for (n = std::min(n, count_); n >= 1; --n)
        if (auto line = Read(n)) return Numbered{n, std::move(*line)};
    return std::nullopt;
}

std::vector<std::string> RecordFile::FieldOfAll(long offset, long width) const {
    std::vector<std::string> out;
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
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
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
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, unsigned newFileMode) {
    std::random_device rd;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", rd());
    const std::string tmp = path + suffix;
    // The file beside is created private and only then given its final
    // permissions, so a private file is never readable by others.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.ok()) return false;
    struct stat st{};
    const mode_t mode = ::stat(path.c_str(), &st) == 0
                            ? st.st_mode & 07777
                            : static_cast<mode_t>(newFileMode & 0777) & ~currentUmask();
    if (::fchmod(fd.get(), mode) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    bool ok = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes, bool sync) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.ok()) return false;
    bool ok = WriteAll(fd.get(), bytes) && (!sync || ::fsync(fd.get()) == 0);
    return ::close(fd.release()) == 0 && ok;
}

std::string_view FieldBytes(std::string_view record, long offset, long width) {
    if (offset < 0 || width <= 0 || static_cast<size_t>(offset) >= record.size()) return {};
    return record.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

std::string FieldText(std::string_view record, long offset, long width) {
    return cp932::toUtf8(sjis::trim(FieldBytes(record, offset, width)));
}

}  // namespace records
