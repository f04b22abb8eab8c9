#pragma once
// Named fields of fixed-width records: the layout tables of the record
// files, shared by their writers, readers and the dump tool.
#include <string>
#include <string_view>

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

}  // namespace records
