#pragma once
// Named fields of fixed-width records: the layout tables of the record
// files, shared by their writers, readers and the dump tool.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/record_file.h"

namespace records {

// A field `width` bytes long at byte `offset` of a record (or of an entry
// inside one), with the name the system uses for it.
struct FieldAt {
    std::string_view name;
    long offset;
    long width;
};

// Writes `value` (UTF-8) into its field of `line` (CP932 bytes), blank-filled
// and cut to the field's width; right-justified when `right`.
void PutField(std::string& line, long base, const FieldAt& f, std::string_view value,
              bool right = false);

// Two-byte horse number: the number right-justified, blanks for 0.
std::string HorseNumber2(long n);

// The raw bytes and the trimmed text of a field at `base` + its offset.
inline std::string_view RawField(std::string_view record, long base, const FieldAt& f) {
    return FieldBytes(record, base + f.offset, f.width);
}
inline std::string TextField(std::string_view record, long base, const FieldAt& f) {
    return FieldText(record, base + f.offset, f.width);
}

// The newest readable record of a file (damaged ones at the end passed
// over); nothing when the file is missing or holds no whole record.
std::optional<std::string> ReadLastRecord(const std::string& path, long lineLength);

// Replaces the file with the lines, each ended by CR LF, in one step.
bool ReplaceLines(const std::string& path, const std::vector<std::string_view>& lines,
                  unsigned newFileMode = 0644);

// One record of a fixed-width file as its reader classes hold it: the
// bytes of the line and whether it was read whole.
class FixedRecord {
  public:
    bool File() const { return file_; }
    std::string_view Bytes() const { return line_; }
    // Takes a line as it is (tests and tools).
    bool Set(std::string line) { return take(std::move(line)); }

  protected:
    explicit FixedRecord(long lineLength) : lineLength_(lineLength) {}
    // Keeps the record (or forgets the old one when there is none); true
    // when it has the record length.
    bool take(std::optional<std::string> record);

    bool file_ = false;
    std::string line_;

  private:
    long lineLength_;
};

}  // namespace records
