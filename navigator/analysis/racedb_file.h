#pragma once
// The race database: one file a year, program folder + "DATA/NAR" + year +
// ".txt", one fixed-width Shift-JIS line of 270 bytes (272 with CR LF) per
// runner, made from the year's saved race cards, odds and results, newest
// race first; and its reader `pDB`.
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/staff_entries.h"
#include "shared/records/layout.h"

namespace スタッフ {

namespace db {
inline constexpr long kLineLength = 270;
// Offsets from 0 (the byte numbers of the layout minus one).
inline constexpr records::FieldAt Year{"Year", 0, 4}, Month{"Month", 4, 2}, Day{"Day", 6, 2},
    Hour{"Hour", 8, 2}, Minute{"Minute", 10, 2}, Baba{"Baba", 12, 6}, Race{"Race", 18, 2},
    Tosu{"Tosu", 20, 2}, Sara{"Sara", 22, 10}, Hondai{"Hondai", 32, 60}, Joken{"Joken", 92, 6},
    FutanRA{"FutanRA", 98, 8}, Kyori{"Kyori", 106, 4}, Turf{"Turf", 110, 2},
    RightLeft{"RightLeft", 112, 6}, Wak{"Wak", 118, 1}, Uma{"Uma", 119, 2},
    Bamei{"Bamei", 121, 30}, Batai{"Batai", 151, 3}, Zogen{"Zogen", 154, 4},
    Futan{"Futan", 158, 4}, Kisi{"Kisi", 162, 20}, Minarai{"Minarai", 182, 2},
    Tan{"Tan", 184, 6}, Ninki{"Ninki", 190, 2}, GetOdds{"GetOdds", 192, 4},
    Kakutei{"Kakutei", 196, 1}, Chakujun{"Chakujun", 197, 2}, Chakusa{"Chakusa", 199, 20},
    Chaku01{"Chaku01", 219, 30}, ChakuTime{"ChakuTime", 249, 20};
inline constexpr long kOddsAt = 184, kOddsWidth = 13, kResultAt = 197, kResultWidth = 72;
}  // namespace db

// program folder + "DATA/".
std::string DataFolder(std::string_view programFolder);
// program folder + "DATA/NAR" + year + ".txt".
std::string DbFile(std::string_view programFolder, int year);
// The question asked before an existing year file is replaced.
std::string OverwriteQuestion(int year);

// The 270-byte line (CP932, without CR LF) of horse `uma` of a loaded race.
std::string DbLine(const RaceFiles& race, int uma);

// The race card stems of a year: the ".den" files of the year folder named
// "*" + year + "????S??.den", by name.
std::vector<std::string> YearRaceStems(const std::string& oddsFolder, int year);

struct MakeResult {
    bool written = false;  // the file was replaced
    long lines = 0;
    long races = 0;
    std::string message;  // why nothing was written, when it was not
};

// "データ作成": writes the year's database file from the year's saved races.
// The caller has asked OverwriteQuestion when the file exists. With no race
// card nothing is written and the file is left as it was.
MakeResult Staff_MakeData(const std::string& programFolder, const std::string& oddsFolder,
                          int year, Progress& progress);

// Reader of a year file.
class pDB : public records::FixedRecord {
  public:
    pDB() : FixedRecord(db::kLineLength) {}
    // Opens `stem` + ".txt": File() and Count() (whole records).
    bool Pat_Open(const std::string& stem);
    // Record n (1-based); false outside 1..Count().
    bool Pat_Read(long n);
    void Pat_Close();
    long Count() const { return count_; }
    bool Opened() const { return opened_; }

    std::string Year() const { return stored(db::Year); }
    std::string Month() const { return stored(db::Month); }
    std::string Day() const { return stored(db::Day); }
    std::string Date8() const { return Year() + Month() + Day(); }
    std::string Hour() const { return text(db::Hour); }
    std::string Minute() const { return text(db::Minute); }
    std::string Hasou() const { return Hour() + ":" + Minute(); }
    std::string Baba() const { return text(db::Baba); }
    std::string Race() const { return text(db::Race); }
    std::string Tosu() const { return text(db::Tosu); }
    std::string Sara() const { return text(db::Sara); }
    std::string Hondai() const;
    std::string Joken() const;
    std::string FutanRA() const { return text(db::FutanRA); }
    std::string Kyori() const { return text(db::Kyori); }
    std::string Turf() const { return text(db::Turf); }
    std::string RightLeft() const { return text(db::RightLeft); }
    std::string Wak() const { return stored(db::Wak); }
    std::string Uma() const { return text(db::Uma); }
    std::string Bamei() const { return text(db::Bamei); }
    std::string Batai() const { return text(db::Batai); }
    std::string Zogen() const { return text(db::Zogen); }
    std::string Futan() const { return text(db::Futan); }
    std::string Kisi() const { return text(db::Kisi); }
    std::string Minarai() const { return text(db::Minarai); }
    std::string Tan() const { return stored(db::Tan); }
    std::string Ninki() const { return text(db::Ninki); }
    std::string GetOdds() const { return stored(db::GetOdds); }
    std::string Kakutei() const { return stored(db::Kakutei); }
    std::string Chakujun() const { return text(db::Chakujun); }
    std::string Chakusa() const { return text(db::Chakusa); }
    std::string Chaku01() const;
    std::string ChakuTime() const { return text(db::ChakuTime); }

    // The record as an entry of the past table.
    StaffEntry Entry() const;

  private:
    std::string stored(const records::FieldAt& f) const;
    std::string text(const records::FieldAt& f) const;

    std::string path_;
    long count_ = 0;
    bool opened_ = false;
};

// The stored race name as `pDB::Hondai` gives it back.
std::string StoredTitle(std::string_view title);

struct YearRange {
    int from = 0, last = 0;
    bool operator==(const YearRange&) const = default;
};
// The years of a past look-up: from the number in `fromText` (the current
// year when 0) to the current year when `through`, else that year alone.
YearRange PastYears(std::string_view fromText, bool through, int currentYear);

// Every record of the year files of the range, newest year first (missing
// years contribute nothing).
std::vector<StaffEntry> Staff_LoadPast(const std::string& programFolder, YearRange years,
                                       Progress& progress);

}  // namespace スタッフ
