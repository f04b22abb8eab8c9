#pragma once
// Fixed-length record files: lines of one byte length, each ended by CR LF,
// so line n (from 1) is a record at byte (n - 1) * (length + 2).
//
// Every call opens the file for one operation and closes it. Readers count
// whole records only, so a record another program is still writing is never
// read half-way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace records {

inline constexpr std::string_view kCrLf = "\r\n";

// One record file held open for one load: everything read through it comes
// from the same file and the record count taken at opening, also when a
// writer appends meanwhile or renames a new file over it.
class RecordFile {
public:
    RecordFile(const std::string& path, long lineLength);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // False when the file is missing, not a regular file or unreadable.
    bool ok() const { return fd_ >= 0; }
    // Whole records at opening, and the file's byte size then.
    long Count() const { return count_; }
    long long Size() const { return size_; }
    // See the free functions below.
    std::optional<std::string> Read(long n) const;
    // The last readable record at or before record n, walking back over
    // damaged ones (no CR LF at their end): its number and bytes.
    struct Numbered {
        long number = 0;
        std::string bytes;
    };
    std::optional<Numbered> ReadAtOrBefore(long n) const;
    std::vector<std::string> FieldOfAll(long offset, long width) const;

private:
    int fd_ = -1;
    long lineLength_;
    long count_ = 0;
    long long size_ = 0;
};

// The one way files are opened for reading: only a regular file, checked
// without waiting (a FIFO, socket or device in its place is refused at
// once instead of blocking the open or the reads). The open descriptor, to
// be closed by the caller, or -1; `size` gets the file's byte size.
int OpenRegularFile(const std::string& path, long long* size = nullptr);

// Whole records in the file; 0 when it is missing, not a regular file or
// unreadable.
long RecordCount(const std::string& path, long lineLength);

// Line bytes (without CR LF) of record n, from 1; nothing when the file or
// the record is missing or the record does not end in CR LF.
std::optional<std::string> ReadRecord(const std::string& path, long lineLength, long n);

// `width` bytes at `offset` of every whole record, in file order: one read
// per record of just those bytes, for scanning a field without loading the
// records. The field may take in the record's CR LF (offset `lineLength`,
// width 2). Empty when the file is missing.
std::vector<std::string> ReadFieldOfAll(const std::string& path, long lineLength, long offset,
                                        long width);

// The whole file as bytes; nothing when missing or not a regular file.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Splits file bytes into lines at LF, CR LF or CR (none of them kept).
std::vector<std::string_view> SplitLines(std::string_view bytes);

// The mode of files that hold account values, balances or purchase records
// (settings, balance files, bet logs): readable by their owner only. A
// write that asks for it (as `newFileMode`) leaves the file so, also one
// that had a looser mode before, and tells the mode notice once it
// tightened one.
inline constexpr unsigned kOwnerOnly = 0600;

// Hears, for every file a write tightened to kOwnerOnly, "<path>: readable
// by others (mode 644) until now; from now on by its owner only (600)". The
// default writes the line to standard error. Returns the notice it
// replaces.
using ModeNotice = std::function<void(const std::string& text)>;
ModeNotice SetModeNotice(ModeNotice notice);
// Puts a notice in place while it lives.
class ScopedModeNotice {
public:
    explicit ScopedModeNotice(ModeNotice notice) : old_(SetModeNotice(std::move(notice))) {}
    ~ScopedModeNotice() { SetModeNotice(std::move(old_)); }
    ScopedModeNotice(const ScopedModeNotice&) = delete;
    ScopedModeNotice& operator=(const ScopedModeNotice&) = delete;

private:
    ModeNotice old_;
};

// Leaves an existing file that holds such values readable by its owner
// only without writing it (a write that changes nothing is skipped). False
// when it is missing or its mode cannot be changed.
bool KeepOwnerOnly(const std::string& path);

// Replaces the file's content as one step: the bytes go to a file beside it
// ("<file>.<pid>-<8 hex>.tmp"), which is flushed and renamed over the old
// one, so a crash leaves either the old or the new content. False (old
// content untouched) on any failure. A new file gets `newFileMode`; a
// replaced file keeps its permissions, tightened to kOwnerOnly when that
// is `newFileMode`.
bool ReplaceFile(const std::string& path, std::string_view bytes, unsigned newFileMode = 0644);

// Appends the bytes with one write at the end of the file. A missing file
// is made as a rewrite makes one (written beside, renamed into place), so
// it never exists without its first bytes; it gets `newFileMode` (an
// existing file is tightened as by ReplaceFile). False on
// failure; the file then holds at most a part of them. With `sync` the
// bytes are on the disk when it returns true.
bool AppendToFile(const std::string& path, std::string_view bytes, bool sync = false,
                  unsigned newFileMode = 0644);

// Removes the files beside (see ReplaceFile) that writers killed before
// their rename left in `folder` and its subfolders: those of processes no
// longer running, and of the earlier form "<file>.<8 hex>.tmp" those
// untouched for ten minutes. The paths removed.
std::vector<std::string> RemoveLeftTemporaries(const std::string& folder);

// Writes all the bytes to an open descriptor (going on after short writes
// and interruptions). False on failure.
bool WriteAll(int fd, std::string_view bytes);

// Raw bytes of a field, clipped to the record.
std::string_view FieldBytes(std::string_view record, long offset, long width);
// A field as trimmed UTF-8 text.
std::string FieldText(std::string_view record, long offset, long width);

}  // namespace records
