#pragma once
// The race card of a race (".den", one line) and the trifecta combination
// list of a meeting (".den3", one line per race 1..12): layouts, line
// builders, writers and the record access their readers use.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/layout.h"

namespace records {

namespace den {
inline constexpr long kLineLength = 1866;
inline constexpr FieldAt Baba{"Baba", 0, 6}, Race{"Race", 6, 2}, Tosu{"Tosu", 8, 2},
    Turf{"Turf", 10, 2}, Kyori{"Kyori", 12, 4}, RightLeft{"RightLeft", 16, 4}, Jump{"Jump", 20, 4},
    Start{"Start", 24, 5}, Sara{"Sara", 29, 6}, Futan{"Futan", 35, 8}, Kai{"Kai", 43, 3},
    Grade{"Grade", 46, 4}, Hondai{"Hondai", 50, 100}, Joken{"Joken", 150, 20};
inline constexpr FieldAt kHeader[] = {Baba,  Race, Tosu,  Turf, Kyori, RightLeft, Jump,
                                      Start, Sara, Futan, Kai,  Grade, Hondai,    Joken};
inline constexpr long kEntriesAt = 170, kEntryLength = 106, kEntries = 16;
// Fields of entry i (1..16) at kEntriesAt + (i - 1) * kEntryLength.
inline constexpr FieldAt Wak{"Wak", 1, 1}, Uma{"Uma", 2, 2}, Bamei{"Bamei", 4, 30},
    Juryo{"Juryo", 34, 4}, Kisi{"Kisi", 38, 20}, Batai{"Batai", 58, 4}, Zogen{"Zogen", 62, 4},
    Column7{"Column7", 66, 36}, Age{"Age", 102, 4};
inline constexpr FieldAt kEntry[] = {Wak, Uma, Bamei, Juryo, Kisi, Batai, Zogen, Column7, Age};
inline constexpr long EntryBase(int i) {
    return kEntriesAt + (i - 1) * kEntryLength;
}
}  // namespace den

namespace den3 {
inline constexpr long kLineLength = 30774;
inline constexpr int kRaces = 12;
inline constexpr FieldAt Baba{"Baba", 0, 6}, Race{"Race", 6, 2}, OddsTime{"OddsTime", 10, 10},
    Tosu{"Tosu", 20, 2};
// Name entry i (1..16) at 22 + (i - 1) * 32.
inline constexpr long kNamesAt = 22, kNameLength = 32, kNames = 16;
inline constexpr FieldAt UmaNo{"UmaNo", 0, 2}, Bamei{"Bamei", 2, 30};
// Combination p (1..3360) at 534 + (p - 1) * 9.
inline constexpr long kLabelsAt = 534, kLabelLength = 9, kLabels = 3360;
inline constexpr FieldAt Uma1{"Uma1", 1, 2}, Uma2{"Uma2", 4, 2}, Uma3{"Uma3", 7, 2};
}  // namespace den3

// One horse of a race card, texts as the page shows them (UTF-8).
struct DenEntry {
    std::string Wak, Uma, Bamei, Juryo, Kisi, Batai, Zogen, Column7, Age;
};

// A race card to write. `Date` is the meeting date yyyymmdd (its halves go to
// `RightLeft` and `Jump`); `Kyori` and `Kai` come already formatted ("1400",
// "012") or empty. Entry i of `entries` is horse i + 1.
struct DenCard {
    std::string Baba, Race, Tosu, Turf, Kyori, Date, Start, Sara, Futan, Kai, Grade, Hondai, Joken;
    std::vector<DenEntry> entries;
};

// The 1866-byte line of a race card (CP932, without CR LF).
std::string DenLine(const DenCard& card);

// The 30774-byte ".den3" line of a race: the trifecta odds header (venue,
// race, "R ", time stamp, head count), the names of horses 1..n and the
// combinations in trifecta order.
struct Triple {
    int a = 0, b = 0, c = 0;
};
std::string Den3Line(std::string_view venue, int race, std::string_view oddsTime,
                     const std::vector<std::string>& names, const std::vector<Triple>& labels);

// Writers. Each replaces its file in one step and writes nothing (false)
// when a line does not have its exact length. `stem` is a RaceStem, `meeting`
// the year folder + MeetingKey; the extension is added here.
bool WriteDen(const std::string& stem, std::string_view line);
// Renews race `race`'s line of the meeting's ".den3": the other races keep
// their lines, the file always has 12 lines (30774 blanks for a race without
// one; also for this race when `line` has the wrong length).
bool RenewDen3(const std::string& meeting, int race, std::string_view line);

// The last record of a race card.
class DenRecord : public FixedRecord {
  public:
    DenRecord() : FixedRecord(den::kLineLength) {}
    // Reads `stem` + ".den"; false (and File() false) when the file is
    // missing, has no whole record or no head count from 1 to 16.
    bool Load(const std::string& stem);
    // Takes a line as it is (for tests and tools).
    bool Set(std::string line);

    // Head count (highest horse number); 0 when the field is blank or holds
    // anything but a number up to 16.
    int Tosu() const;
    // Header field, trimmed text.
    std::string Text(const FieldAt& f) const { return TextField(line_, 0, f); }
    // Field of entry i (1..16), trimmed text; "" out of range.
    std::string Entry(int i, const FieldAt& f) const;
    std::string_view EntryBytes(int i, const FieldAt& f) const;

    // Horse weights announced: some horse 1..Tosu has a body weight.
    bool Kakutei() const;
    bool TkgBatai() const { return Kakutei(); }
    // The apprentice mark ("△", "▲", "☆") the jockey field begins with, or "".
    std::string Minarai(int i) const;
    // The jockey without the mark, trimmed, half-width.
    std::string Kisi(int i) const;
    // The weight change trimmed and half-width; "±0" reads as "0".
    std::string Zogen(int i) const;

  private:
    bool headCountRead();
};

// One race's line of a meeting's ".den3".
class Den3Record : public FixedRecord {
  public:
    Den3Record() : FixedRecord(den3::kLineLength) {}
    // Reads record `race` of `meeting` + ".den3"; false when the race is 0,
    // the file is missing or the record is not whole.
    bool Load(const std::string& meeting, int race);

    // Head count, read as the race card's.
    int Tosu() const;
    std::string Text(const FieldAt& f) const { return TextField(line_, 0, f); }
    // Name entry i (1..16): `UmaNo` or `Bamei`, trimmed.
    std::string Name(int i, const FieldAt& f) const;
    // The three 2-byte number fields of combination p (1..3360) as stored;
    // nothing out of range.
    std::optional<std::array<std::string, 3>> Label(long p) const;
};

}  // namespace records
