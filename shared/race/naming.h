#pragma once
// How races, meetings and their files are named, the bet types and the kinds
// of race file. The file name is a race's only identifier.
#include <optional>
#include <string>
#include <string_view>

namespace race {

// Folder separator of this platform. Settings written on Windows carry "\";
// they are turned into this on loading.
inline constexpr char kSep = '/';

// Venue name (trimmed) + date yyyymmdd: 大井20081225.
std::string MeetingKey(std::string_view venue, std::string_view yyyymmdd);
// MeetingKey + "S" + race number as two digits: 大井20081225S01.
std::string RaceName(std::string_view meetingKey, int raceNo);
// Year folder of a race name: the four characters before the four that
// precede its first "S". A name of 12 characters or fewer is not taken
// apart: `fallbackYear` (the year of the day's first meeting) is used.
std::string RaceYear(std::string_view raceName, std::string_view fallbackYear = {});
// Odds folder (with trailing separator) + year + separator + race name.
std::string RaceStem(std::string_view oddsFolder, std::string_view raceName,
                     std::string_view fallbackYear = {});
// Stem of a race taken out of an archive: archive folder + "Tmp/" + name.
std::string ArchiveStem(std::string_view archiveFolder, std::string_view raceName);
// File of a meeting (".pay", ".den3"): year folder + meeting key + ext.
std::string MeetingFile(std::string_view oddsFolder, std::string_view meetingKey,
                        std::string_view ext);

// Parts of a race name or stem.
std::string StemDate(std::string_view stem);     // yyyymmdd, "" without an "S"
std::string StemRaceNo(std::string_view stem);   // the last two characters
std::string StemVenue(std::string_view name);    // what precedes the last 11

// The nine bet types. `code` is the service code (1..9, the order of the
// service), `order` the settings order (1..9).
struct BetTypeInfo {
    std::string_view name;
    int code;
    int order;
    std::string_view oddsExt;
    int picks;
    bool ordered;
    std::string_view separator;  // in receipt texts; "" for single picks
};

namespace BetType {
inline constexpr int Tansho = 1, Fukusho = 2, Wakupuku = 3, Umapuku = 4, Wakutan = 5,
                     Umatan = 6, Wide = 7, Sanrenpuku = 8, Sanrentan = 9;
// Service code of a bet type name; 0 for any other text.
int Code(std::string_view name);
// Name of a service code; "" out of range.
std::string_view Name(int code);
int SettingsOrder(int code);       // 0 out of range
int FromSettingsOrder(int order);  // service code; 0 out of range
const BetTypeInfo* Info(int code);
}  // namespace BetType

// Bracket (1..8) of horse `horse` among `runners` horses: with 8 or fewer
// every horse has its own; beyond that the first brackets take
// runners / 8 horses each and the last runners % 8 brackets one more.
int BracketOf(int horse, int runners);

// The kinds of race file, in the order the collector lists them.
struct RaceFileKindInfo {
    int no;                      // 1..10
    std::string_view ext;        // ".tan" ...
    std::string_view settingKey; // "Tan" ...
};

namespace RaceFileKind {
inline constexpr int Tan = 1, Wak = 2, Uma = 3, Tan2 = 4, Wide = 5, Fuk3 = 6, Tan3 = 7,
                     Den = 8, Sei = 9, Pay = 10;
inline constexpr int Count = 10;
const RaceFileKindInfo* Info(int no);
const RaceFileKindInfo* FromExt(std::string_view ext);
}  // namespace RaceFileKind

// A data folder setting resolved against the program folder: an empty value
// or a lone separator gives programFolder/defaultSub/, anything else gets its
// trailing separator.
std::string DataFolder(std::string_view configured, std::string_view programFolder,
                       std::string_view defaultSub);

}  // namespace race
