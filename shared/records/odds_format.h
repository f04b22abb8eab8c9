#pragma once
// The seven odds line layouts (.tan .wak .uma .wide .tan2 .fuk3 .tan3).
//
// Every odds file is a history of snapshots of one race; a snapshot is one
// fixed-width CP932 line, so every line of a file has the same byte length
// and is also a record of that length + 2 (CR LF). All offsets and widths
// below count CP932 bytes (full-width characters 2, half-width katakana 1).
//
// Three layers:
// - the layout tables and the combination orders (position <-> combination);
// - `OddsLine`, which builds the bytes of one line from header fields and
//   entries (what a page reader fills);
// - `OddsRecord`, which keeps the bytes of one line read from a file and
//   answers field questions by horse number or combination.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace odds {

enum class OddsKind { Tan, Wak, Uma, Wide, Tan2, Fuk3, Tan3 };
inline constexpr int kKindCount = 7;

inline constexpr int kMaxHorses = 16;
inline constexpr int kBrackets = 8;

// A field of a line or of an entry: byte offset and width.
struct Field {
    long offset;
    long width;
};

// Common header of every line.
inline constexpr Field kBaba{0, 6};
inline constexpr Field kRace{6, 2};
inline constexpr Field kRaceMark{8, 2};  // always "R "
inline constexpr Field kOddsTime{10, 10};
inline constexpr long kHeaderLength = 20;
inline constexpr std::string_view kRaceMarkText = "R ";

// Fields of a .tan horse entry (52 bytes, entry i is horse number i).
namespace tan_entry {
inline constexpr Field Wak{1, 1};
inline constexpr Field Uma{2, 2};
inline constexpr Field Bamei{4, 30};
inline constexpr Field Tan{34, 6};
inline constexpr Field FukL{40, 6};
inline constexpr Field FukH{46, 6};
}  // namespace tan_entry

// Fields of a .fuk3 / .tan3 name entry (32 bytes, entry i is horse i).
namespace name_entry {
inline constexpr Field UmaNo{0, 2};
inline constexpr Field Bamei{2, 30};
}  // namespace name_entry

// The order of the combinations inside an entry table.
enum class ComboOrder {
    BracketQuinella,  // 1-1, 1-2 ... 1-8, 2-2 ... 8-8 (36)
    BracketExacta,    // 1-1, 1-2 ... 1-8, 2-1 ... 8-8 (64)
    Pair,             // a < b: 1-2, 1-3 ... (n-1)-n
    Exacta,           // a != b: 1-2 ... 1-n, 2-1, 2-3 ...
    Trio,             // a < b < c, lexicographic
    Trifecta,         // distinct, lexicographic
};

// A combination of horse or bracket numbers; `c` is 0 for pairs.
struct Combo {
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const Combo&) const = default;
};

// Combinations among n horses (brackets: always 36 / 64); 0 when n is out
// of range for the order (pairs need 2..16 horses, triples 3..16).
int ComboCount(ComboOrder order, int n);
// Position (from 1) of a combination among n horses; the unordered orders
// take their numbers in any order. 0 when the combination is not one of
// the order (a number outside 1..n or 1..8, equal numbers where they are
// not allowed, n out of range).
int Position(ComboOrder order, Combo combo, int n);
// The combination at a position (the inverse); all zero out of range.
Combo ComboAt(ComboOrder order, int position, int n);
// Numbers of a combination joined by "-" as plain numbers: "1-2", "3-1-2".
std::string ComboText(Combo combo);

// A table of combination entries inside a line.
struct EntryTable {
    ComboOrder order;
    long offset;      // of the first entry in the line
    long width;       // of one entry
    long slots;       // entries the line has room for
    Field odds;       // within the entry
    Field upper;      // .wide upper bound within the entry; width 0 otherwise
    int numberWidth;  // width of each number in the entry's label; 0: no label
};

struct OddsLayout {
    OddsKind kind;
    std::string_view ext;
    long lineLength;   // without CR LF
    long tosuOffset;   // the 2-byte head count; -1 when the kind has none
    long horseOffset;  // .tan horse entries, .fuk3/.tan3 name entries; -1 none
    long horseWidth;
    int tableCount;  // entry tables: 0 (.tan), 1, or 2 (.wak)
    EntryTable tables[2];

    long recordLength() const { return lineLength + 2; }
};

const OddsLayout& Layout(OddsKind kind);
// The layout of an extension (".uma"); nullptr for any other text.
const OddsLayout* LayoutOfExt(std::string_view ext);

// Where the odds of a bet type (service code 1..9) are kept: its kind and
// entry table. 単勝 and 複勝 share .tan (tables 0 and 1 stand for the win
// and the place odds of its horse entries), 枠複 and 枠単 are the .wak tables
// 0 and 1, the others table 0 of their kind. False for another code.
bool OddsOfBetType(int betType, OddsKind& kind, int& table);
// The bet type of a kind's table (the inverse); 0 when there is none.
int BetTypeOfOdds(OddsKind kind, int table);

// --- Special texts -------------------------------------------------------

// The scratched / not sold mark, stored right-justified in an odds field:
// "  ﾄﾘｹｼ" in 6 bytes, "    ﾄﾘｹｼ" in the 8-byte .tan3 field (the 9-byte
// entry then reads "     ﾄﾘｹｼ"); .wide carries it in both bounds.
inline constexpr std::string_view kScratched = "ﾄﾘｹｼ";
bool IsScratched(std::string_view trimmedOdds);

// Odds too high for their field: exacta and trio odds above 9999.9 and
// trifecta odds above 9999 are stored as "10000". Other kinds and other
// texts (the scratched mark, blanks) come back unchanged.
inline constexpr std::string_view kCappedOdds = "10000";
std::string CapOdds(OddsKind kind, std::string_view oddsText);

// --- Snapshot time ---------------------------------------------------------

inline constexpr std::string_view kFinalOdds = "最終オッズ";
inline constexpr std::string_view kPreviousDayFinal = "前日オッズ";  // read only
inline constexpr std::string_view kAdvanceFinal = "前売オッズ";      // read only
inline constexpr std::string_view kFinalTimeKey = "2055";

// The OddsTime of a previous-day page: "前日 " and the time right-justified
// in 5 bytes ("前日 19:58").
std::string PreviousDayOddsTime(std::string_view time);
// 1 for the three final-odds markers, else 0 (the text trimmed).
int Kakutei(std::string_view oddsTime);
// Key for choosing a snapshot by time, compared as text: "2055" for the
// final markers, else the text before the first ":" and the two characters
// after it ("10:30現在" -> "1030", "前日 19:58" -> "前日 1958"); a text
// without ":" is its own key.
std::string TimeKey(std::string_view oddsTime);

// --- Building a line -------------------------------------------------------

// Builds the bytes of one line. Everything starts blank; the setters take
// UTF-8 text and write the CP932 form into their fields (numbers and odds
// right-justified, names left-justified, cut to the field width). Odds are
// stored as given, trimmed, after `CapOdds`; pass `kScratched` for a
// scratched horse or combination.
class OddsLine {
public:
    // `tosu` is the head count (clamped to 0..16); positions of the
    // combination kinds depend on it. .wak has none and ignores it.
    OddsLine(OddsKind kind, int tosu);

    OddsKind kind() const { return layout_->kind; }
    int tosu() const { return tosu_; }

    // Venue, race number (written with two digits) and OddsTime.
    void SetHeader(std::string_view baba, int race, std::string_view oddsTime);

    // .tan: the whole entry of horse `uma` (1..tosu).
    bool SetHorse(int uma, int wak, std::string_view bamei, std::string_view tan,
                  std::string_view fukL, std::string_view fukH);
    // .fuk3 / .tan3: the name of horse `uma` (1..tosu).
    bool SetName(int uma, std::string_view bamei);
    // Combination kinds: the entry of a combination in entry table `table`
    // (.wak: 0 bracket quinella, 1 bracket exacta). `upper` is the .wide
    // upper bound. False (nothing written) when the combination is not one
    // of the race's or the kind has no such table.
    bool SetOdds(Combo combo, std::string_view odds, std::string_view upper = {}, int table = 0);

    // True when the header is filled and every entry the head count calls
    // for has been set (.wak: all 36 + 64). A page that misses an entry
    // must not be saved.
    bool Complete() const;

    // The line without CR LF, exactly `Layout(kind).lineLength` bytes.
    const std::string& Bytes() const { return bytes_; }

private:
    void put(long offset, long width, const std::string& cp932Bytes, bool right);

    const OddsLayout* layout_;
    int tosu_;
    std::string bytes_;
    bool header_ = false;
    std::vector<std::vector<bool>> set_;  // per entry table (last: horses)
};

// --- Reading a line ----------------------------------------------------------

// The bytes of one line read from an odds file. Fields are cut out of the
// bytes when asked and returned trimmed, as UTF-8. Nothing reads outside
// the line, whatever the head count field says.
class OddsRecord {
public:
    // The line must have the kind's exact length (CR LF not included).
    static std::optional<OddsRecord> FromLine(OddsKind kind, std::string line);

    OddsKind kind() const { return layout_->kind; }
    const OddsLayout& layout() const { return *layout_; }
    std::string_view Bytes() const { return bytes_; }

    std::string Baba() const;
    std::string Race() const;      // "01" .. "12"
    std::string OddsTime() const;  // trimmed ("10:30現在", "最終オッズ")
    int Kakutei() const;
    std::string TimeKey() const;
    // Head count; 0 for .wak or a blank field. May be anything a damaged
    // file holds: entry getters check their numbers against 1..16.
    int Tosu() const;

    // .tan horse entries (uma 1..16); "" otherwise.
    std::string Wak(int uma) const;
    std::string Tan(int uma) const;
    std::string FukL(int uma) const;
    std::string FukH(int uma) const;
    // .tan, .fuk3, .tan3: the horse's name.
    std::string Bamei(int uma) const;

    // Entries of the combination kinds for the record's head count.
    int ComboCount(int table = 0) const;
    // Odds text of a combination ("" when it is not one of the race's).
    std::string Odds(Combo combo, int table = 0) const;
    std::string Upper(Combo combo) const;  // .wide upper bound
    // By position (1..ComboCount).
    std::string OddsAt(int position, int table = 0) const;
    std::string UpperAt(int position) const;

private:
    OddsRecord(const OddsLayout* layout, std::string bytes)
        : layout_(layout), bytes_(std::move(bytes)) {}
    std::string text(long offset, long width) const;
    std::string horseField(int uma, Field f) const;
    int table(int t) const;  // index of an existing table, -1 otherwise

    const OddsLayout* layout_;
    std::string bytes_;
};

}  // namespace odds
