/*
 * Builds race, meeting and file names from their parts, and takes race names apart by the fixed
 * tail at their end: a date, "S" and a two-digit race number. Constant tables map bet type service
 * codes and race file kinds to names, extensions and settings order. Lookups index these tables
 * directly and give null, 0 or empty outside their ranges. DataFolder resolves a configured
 * folder, and BracketOf gives a horse's bracket.
 */
#include "shared/race/naming.h"

#include <cstdio>

#include "shared/race/folders.h"
#include "shared/race/text.h"

namespace race {

std::string MeetingKey(std::string_view venue, std::string_view yyyymmdd) {
    return std::string(sjis::trim(venue)) + std::string(yyyymmdd);
}

std::string RaceName(std::string_view meetingKey, int raceNo) {
    char buf[16];
    // %02d pads single digits, so race 1 gives S01 and races 1..99 end the name in exactly 11
    // ASCII bytes after the date begins.
    std::snprintf(buf, sizeof buf, "S%02d", raceNo);
    return std::string(meetingKey) + buf;
}

std::string RaceYear(std::string_view raceName, std::string_view fallbackYear) {
    // The date, "S" and race number are ASCII, so the last 11 characters
    // are the last 11 bytes; count characters only for the length test.
    long chars = 0;
    // Counting only UTF-8 lead bytes makes 大井20081225S01 13 characters although it is 17 bytes.
    for (unsigned char c : raceName)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars <= 12) return std::string(fallbackYear);
    // The first S is used, and s < 8 leaves no room for a date. In 大井20081225S01 the S is at byte
    // 14, so the year is bytes 6..9, "2008".
    size_t s = raceName.find('S');
    if (s == std::string_view::npos || s < 8) return std::string(fallbackYear);
    return std::string(raceName.substr(s - 8, 4));
}

std::string RaceStem(std::string_view oddsFolder, std::string_view raceName,
                     std::string_view fallbackYear) {
    std::string folder(oddsFolder);
    Directory作成::EnsureTrailingSeparator(folder);
    return folder + RaceYear(raceName, fallbackYear) + kSep + std::string(raceName);
}

std::string ArchiveStem(std::string_view archiveFolder, std::string_view raceName) {
    std::string folder(archiveFolder);
    Directory作成::EnsureTrailingSeparator(folder);
    return folder + "Tmp" + kSep + std::string(raceName);
}

std::string MeetingFile(std::string_view oddsFolder, std::string_view meetingKey,
                        std::string_view ext) {
    std::string folder(oddsFolder);
    Directory作成::EnsureTrailingSeparator(folder);
    // The year is the first four of the key's last eight bytes, so 大井20081225 gives 2008; a
    // shorter key leaves the year empty.
    std::string year = meetingKey.size() >= 8
                           ? std::string(meetingKey.substr(meetingKey.size() - 8, 4))
                           : std::string();
    return folder + year + kSep + std::string(meetingKey) + std::string(ext);
}

std::string StemDate(std::string_view stem) {
    // The date is the 8 bytes before the last three: 大井20081225S01 gives 20081225.
    if (stem.find('S') == std::string_view::npos || stem.size() < 11) return {};
    return std::string(stem.substr(stem.size() - 11, 8));
}

std::string StemRaceNo(std::string_view stem) {
    return std::string(stem.size() >= 2 ? stem.substr(stem.size() - 2) : stem);
}

std::string StemVenue(std::string_view name) {
    // The venue is whatever precedes the 11-byte tail, taken after the last / or \, so a full stem
    // path yields just the venue.
    if (name.size() <= 11) return {};
    std::string_view head = name.substr(0, name.size() - 11);
    size_t sep = head.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? head : head.substr(sep + 1));
}

namespace {

// Info indexes this table by code minus one, so entries must stay in code order 1..9. The third
// field is each type's settings position.
constexpr BetTypeInfo kBetTypes[] = {
    {"単勝", 1, 1, ".tan", 1, false, ""},      {"複勝", 2, 2, ".tan", 1, false, ""},
    {"枠複", 3, 3, ".wak", 2, false, "-"},     {"馬複", 4, 5, ".uma", 2, false, "-"},
    {"枠単", 5, 4, ".wak", 2, true, "→"},      {"馬単", 6, 7, ".tan2", 2, true, "→"},
    {"ワイド", 7, 6, ".wide", 2, false, "-"},  {"三連複", 8, 8, ".fuk3", 3, false, "-"},
    {"三連単", 9, 9, ".tan3", 3, true, "→"},
};

// Info indexes this table by number minus one, so entries must stay in order 1..Count.
constexpr RaceFileKindInfo kKinds[] = {
    {1, ".tan", "Tan"},   {2, ".wak", "Wak"},   {3, ".uma", "Uma"}, {4, ".tan2", "Tan2"},
    {5, ".wide", "Wide"}, {6, ".fuk3", "Fuk3"}, {7, ".tan3", "Tan3"}, {8, ".den", "Den"},
    {9, ".sei", "Sei"},   {10, ".pay", "Pay"},
};

}  // namespace

namespace BetType {

const BetTypeInfo* Info(int code) {
    return code >= 1 && code <= 9 ? &kBetTypes[code - 1] : nullptr;
}

int Code(std::string_view name) {
    // The lookup is an exact byte comparison against the UTF-8 names in the table.
    for (const auto& t : kBetTypes)
        if (t.name == name) return t.code;
    return 0;
}

std::string_view Name(int code) {
    const BetTypeInfo* t = Info(code);
    return t ? t->name : std::string_view();
}

int SettingsOrder(int code) {
    const BetTypeInfo* t = Info(code);
    return t ? t->order : 0;
}

int FromSettingsOrder(int order) {
    for (const auto& t : kBetTypes)
        if (t.order == order) return t.code;
    return 0;
}

}  // namespace BetType

namespace RaceFileKind {

const RaceFileKindInfo* Info(int no) { return no >= 1 && no <= Count ? &kKinds[no - 1] : nullptr; }

const RaceFileKindInfo* FromExt(std::string_view ext) {
    for (const auto& k : kKinds)
        if (k.ext == ext) return &k;
    return nullptr;
}

}  // namespace RaceFileKind

std::string DataFolder(std::string_view configured, std::string_view programFolder,
                       std::string_view defaultSub) {
    std::string_view v = sjis::trim(configured);
    // A blank value after trimming spaces, or a lone separator, counts as unset.
    if (v.empty() || v == "\\" || v == "/") {
        std::string folder(programFolder);
        Directory作成::EnsureTrailingSeparator(folder);
        return folder + std::string(defaultSub) + kSep;
    }
    std::string folder(v);
    Directory作成::EnsureTrailingSeparator(folder);
    return folder;
}

int BracketOf(int horse, int runners) {
    if (runners <= 8) return horse;
    const int a = runners / 8;
    // With 10 runners, a is 1, so horses 1..6 take brackets 1..6. Horses 7 and 8 then give 8 - 3/2
    // = 7 and 8 - 2/2 = 7, and horses 9 and 10 give 8.
    if (horse <= (8 - runners % 8) * a) return (horse - 1) / a + 1;
    return 8 - (runners - horse) / (a + 1);
}

}  // namespace race
