#pragma once
// The meeting schedule file "Ovatinfo.txt": one 500-byte line per race
// (record length 502), the lines of a meeting together, meetings in the
// order the service lists them.
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/layout.h"

namespace schedule {

inline constexpr std::string_view kOvatinfo = "Ovatinfo.txt";

namespace info {
inline constexpr long kLineLength = 500;
using records::FieldAt;
inline constexpr FieldAt DayGroup{"dayGroup", 0, 1}, Serial{"serial", 1, 2}, Date{"date", 4, 14},
    Stamp{"timeStamp", 18, 6}, Venue{"venue", 25, 12}, VenueCode{"venueCode", 38, 3},
    Round{"round", 42, 2}, Day{"dayOfMeeting", 45, 2}, Race{"race", 47, 4},
    PostTime{"postTime", 51, 6}, Name{"raceName", 58, 60}, CardUrl{"cardUrl", 118, 60},
    Weather{"weather", 178, 20}, OddsUrl{"oddsUrl", 198, 100}, Sale{"saleStatus", 298, 8},
    ResultUrl{"resultUrl", 306, 60}, Column7{"column7", 366, 6}, MeetingUrl{"meetingUrl", 372, 128};
inline constexpr FieldAt kFields[] = {DayGroup, Serial,  Date, Stamp,     Venue,   VenueCode,
                                      Round,    Day,     Race, PostTime,  Name,    CardUrl,
                                      Weather,  OddsUrl, Sale, ResultUrl, Column7, MeetingUrl};
// Right-justified fields; the others are left-justified.
inline constexpr bool IsRightJustified(const FieldAt& f) {
    return f.offset == Serial.offset || f.offset == Date.offset || f.offset == Stamp.offset ||
           f.offset == VenueCode.offset || f.offset == Race.offset || f.offset == PostTime.offset;
}
}  // namespace info

// One line of the file, texts as the pages show them (UTF-8). `race` is the
// race text with its "R" ("1R"); `round` and `day` two digits.
struct InfoLine {
    std::string dayGroup, serial, date, timeStamp, venue, venueCode, round, dayOfMeeting, race,
        postTime, raceName, cardUrl, weather, oddsUrl, saleStatus, resultUrl, column7, meetingUrl;
};

// The 500-byte line (CP932, without CR LF).
std::string OvatinfoLine(const InfoLine& l);
// Replaces the file with the lines in one step; false (nothing written) when
// a line is not 500 bytes.
bool WriteOvatinfo(const std::string& path, const std::vector<std::string>& lines);

}  // namespace schedule
