/*
 * Builds and stores schedule lines. OvatinfoLine fills a blank 500-byte line field by field from
 * an InfoLine, and WriteOvatinfo checks every line's length before replacing the file in one step.
 */
#include "shared/schedule/ovatinfo.h"

#include "shared/records/record_file.h"

namespace schedule {

std::string OvatinfoLine(const InfoLine& l) {
    using namespace info;
    // Listed in the same order as kFields, since the loop pairs them by index; a new field needs
    // an entry at the same position in both.
    const std::string* values[] = {
        &l.dayGroup, &l.serial,       &l.date,       &l.timeStamp, &l.venue,    &l.venueCode,
        &l.round,    &l.dayOfMeeting, &l.race,       &l.postTime,  &l.raceName, &l.cardUrl,
        &l.weather,  &l.oddsUrl,      &l.saleStatus, &l.resultUrl, &l.column7,  &l.meetingUrl};
    std::string line(static_cast<size_t>(kLineLength), ' ');
    size_t i = 0;
    for (const FieldAt& f : kFields)
        records::PutField(line, 0, f, *values[i++], IsRightJustified(f));
    return line;
}

bool WriteOvatinfo(const std::string& path, const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        if (l.size() != static_cast<size_t>(info::kLineLength)) return false;
    return records::ReplaceLines(path, {lines.begin(), lines.end()});
}

}  // namespace schedule
