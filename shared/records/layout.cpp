/*
 * Helpers over fixed-width records: writing a value into a named field of a line, reading the
 * newest record of a file, writing whole lines in one replacement, and FixedRecord's length check
 * that decides File().
 */
#include "shared/records/layout.h"

#include "shared/race/cp932.h"
#include "shared/race/text.h"

namespace records {

void PutField(std::string& line, long base, const FieldAt& f, std::string_view value, bool right) {
    const long at = base + f.offset;
    // A field that reaches outside the line leaves the line untouched, with no error reported.
    if (at < 0 || at + f.width > static_cast<long>(line.size())) return;
    const std::string bytes = cp932::fromUtf8(value);
    const std::string padded =
        right ? sjis::padLeft(bytes, f.width) : sjis::padRight(bytes, f.width);
    // padded is exactly f.width bytes, so the line keeps its length.
    line.replace(static_cast<size_t>(at), static_cast<size_t>(f.width), padded);
}

std::string HorseNumber2(long n) {
    // Example: 7 gives " 7", 12 gives "12", 0 gives two blanks.
    return n == 0 ? std::string(2, ' ') : sjis::padLeft(std::to_string(n), 2);
}

std::optional<std::string> ReadLastRecord(const std::string& path, long lineLength) {
    const RecordFile f(path, lineLength);
    auto rec = f.ReadAtOrBefore(f.Count());
    return rec ? std::optional<std::string>(std::move(rec->bytes)) : std::nullopt;
}

bool ReplaceLines(const std::string& path, const std::vector<std::string_view>& lines,
                  unsigned newFileMode) {
    std::string out;
    for (std::string_view l : lines) {
        out += l;
        out += kCrLf;
    }
    return ReplaceFile(path, out, newFileMode);
}

bool FixedRecord::take(std::optional<std::string> record) {
    line_ = record ? std::move(*record) : std::string();
    // A record of any other length is still kept in line_, but File() is false. No record leaves
    // an empty line_.
    file_ = line_.size() == static_cast<size_t>(lineLength_);
    return file_;
}

}  // namespace records
