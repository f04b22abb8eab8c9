/*
 * Reads bet files (".bet" with blank-separated pieces, ".csv" with comma-separated ones) from
 * Shift-JIS bytes into bet records, turns the records into list rows, and writes a list back as
 * fixed-width ".bet" lines. ReadBets turns away UTF-8 and UTF-16 input, then one Reader takes the
 * lines in file order: readPiece sorts each piece through the token table into a Context that
 * carries venue, race, type, method and time on to later lines, and into a Line that holds this
 * line's numbers, odds, stake and problems. combosOf expands and checks the numbers, and each
 * combination becomes one BetRecord; every skipped or partly used line leaves a note. BET読込 lays
 * out save lines by CP932 byte widths and picks the next free file name of the day.
 */
#include "navigator/bets/bet_file.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "navigator/bets/decimal.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"
#include "shared/schedule/schedule.h"

namespace bets {
namespace {

using race::BetType::Fukusho, race::BetType::Sanrenpuku, race::BetType::Sanrentan,
    race::BetType::Tansho, race::BetType::Umapuku, race::BetType::Umatan, race::BetType::Wakupuku,
    race::BetType::Wakutan, race::BetType::Wide;

// ---------------------------------------------------------------- tokens

struct Forms {
    // The name every form below stands for; readPiece stores this name, never the short form that
    // was read.
    std::string_view name;
    // Short forms; the unused slots stay empty and tokenTable leaves them out.
    std::array<std::string_view, 8> others;
};

// Venues, in the order of the day's racing venues.
constexpr Forms kVenueForms[] = {
    {"北見", {"北", "KITA"}}, {"岩見沢", {"岩", "IWA"}}, {"帯広", {"帯", "OBI"}},
    {"札幌", {"札", "SAPO"}}, {"旭川", {"旭", "ASA"}},   {"門別", {"門", "MON"}},
    {"盛岡", {"盛", "MOLI"}}, {"水沢", {"水", "MI"}},    {"上山", {"上", "KAMI"}},
    {"浦和", {"浦", "URA"}},  {"船橋", {"船", "FUNA"}},  {"大井", {"大", "OOI"}},
    {"川崎", {"川", "KAWA"}}, {"宇都宮", {"宇", "UTU"}}, {"高崎", {"高", "TA"}},
    {"金沢", {"金", "KANA"}}, {"笠松", {"笠", "KASA"}},  {"名古屋", {"名", "NA"}},
    {"中京", {"中", "CHU"}},  {"園田", {"園", "SO"}},    {"姫路", {"姫", "HIME"}},
    {"福山", {"福", "FUKU"}}, {"高知", {"KO"}},          {"佐賀", {"佐", "SAGA"}},
    {"荒尾", {"荒", "ARA"}},
};
// The canonical type names here are the ones race::BetType::Code turns into a type code.
constexpr Forms kTypeForms[] = {
    {"単勝", {"単", "T"}},
    {"複勝", {"複", "F"}},
    {"枠複", {"枠", "W", "WK"}},
    {"枠単", {"WT"}},
    {"馬複", {"馬連", "馬", "U"}},
    {"馬単", {"UT"}},
    {"ワイド", {"拡馬", "拡", "ﾜｲﾄﾞ", "ﾜ", "WA", "WIDE", "WD", "WI"}},
    {"三連複", {"3連複", "ﾄﾘﾌﾟﾙ", "ﾄ", "TRIPLE", "TR", "SF"}},
    {"三連単", {"3連単", "ｽﾄﾚｰﾄ", "ｽ", "STRAIGHT", "ST"}},
};
// The number method has no entry, so a line with no method piece keeps the method empty.
constexpr Forms kMethodForms[] = {
    {kByPopularity, {"NO"}},
    {kByWin, {"TO"}},
    {kByPlaceLow, {"FL"}},
    {kByPlaceHigh, {"FH"}},
};

// Decides which Context field a matched piece sets.
enum class Role { Venue, Type, Method };
// `name` is the canonical name of the Forms entry, so "北", "KITA" and "北見" all give "北見".
struct Token {
    std::string_view name;
    Role role;
};

// Built once, on the first call. The keys are views into the constant arrays above, which live for
// the whole program. emplace keeps the first entry of a key, so should a form be listed twice, a
// venue wins over a type and a type over a method.
const std::unordered_map<std::string_view, Token>& tokenTable() {
    static const auto table = [] {
        std::unordered_map<std::string_view, Token> t;
        auto add = [&](const Forms* begin, const Forms* end, Role role) {
            for (const Forms* f = begin; f != end; ++f) {
                t.emplace(f->name, Token{f->name, role});
                for (std::string_view o : f->others)
                    if (!o.empty()) t.emplace(o, Token{f->name, role});
            }
        };
        add(std::begin(kVenueForms), std::end(kVenueForms), Role::Venue);
        add(std::begin(kTypeForms), std::end(kTypeForms), Role::Type);
        add(std::begin(kMethodForms), std::end(kMethodForms), Role::Method);
        return t;
    }();
    return table;
}

// Exact match of the whole piece; ReadLine has already run the text through 受渡::NarrowUpper, and
// the Latin forms are all upper case.
const Token* tokenOf(std::string_view piece) {
    const auto& t = tokenTable();
    auto it = t.find(piece);
    return it == t.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- helpers

bool allDigits(std::string_view s) {
    // An empty view is not all digits, so callers never read a number from "".
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Small whole numbers of digits only; -1 for anything else.
long smallNumber(std::string_view s) {
    // Six digits at most keeps std::stol far from overflow; "-5", "1.5" and "1234567" all give -1,
    // which callers read as "not a number".
    if (!allDigits(s) || s.size() > 6) return -1;
    return std::stol(std::string(s));
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// 単勝 and 複勝 name one horse per bet.
bool singlePick(int type) {
    return type == Tansho || type == Fukusho;
}
bool bracketType(int type) {
    return type == Wakupuku || type == Wakutan;
}
bool tripleType(int type) {
    return type == Sanrenpuku || type == Sanrentan;
}
// The number of slots a combination fills: 1, 2 or 3.
int picksOf(int type) {
    return singlePick(type) ? 1 : (tripleType(type) ? 3 : 2);
}
std::string_view typeName(int type) {
    return race::BetType::Name(type);
}

// The highest popularity rank of a bet type (1 to 16 runners); 0: no rank.
int rankLimit(int type) {
    // Used both to check a popularity rank on a line and as the range for numbersOf under the
    // popularity method.
    switch (type) {
        case Tansho:
        case Fukusho:
            return kMaxHorse;
        case Wakupuku:
            return 36;
        case Wakutan:
            return 64;
        case Umapuku:
        case Wide:
            return 120;
        case Umatan:
            return 240;
        case Sanrenpuku:
            return 560;
        case Sanrentan:
            return 3360;
        // An unknown type gives 0, so no rank 1 or above passes the check.
        default:
            return 0;
    }
}

// "9:05" or "09:05" as "09:05"; "" when it is not a time of day.
std::string timeOfDay(std::string_view s) {
    // Hour of one or two digits, minute of exactly two: "9:05" gives "09:05", while "9:5", "24:00"
    // and "12:60" give "".
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view h = s.substr(0, colon), m = s.substr(colon + 1);
    if (h.empty() || h.size() > 2 || m.size() != 2 || !allDigits(h) || !allDigits(m)) return {};
    const long hour = smallNumber(h), minute = smallNumber(m);
    if (hour > 23 || minute > 59) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(hour % 100),
                  static_cast<int>(minute % 100));
    return buf;
}

// A line for showing: UTF-8, at most 80 characters.
std::string shown(std::string_view utf8) {
    // Counts characters by their UTF-8 lead byte: a text of 100 characters keeps its first 80 and
    // gets "…".
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size(); ++chars) {
        if (chars == 80) return out + "…";
        size_t n = 1;
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone sets the length; since i always jumps a whole character, it never
        // lands on a continuation byte.
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        out.append(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// Puts `sep` only between parts, never before the first.
std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

// True when the bytes are UTF-8 text holding Japanese characters, that is a
// file written in UTF-8 rather than Shift-JIS.
bool japaneseUtf8(std::string_view b) {
    // Any byte sequence that is not well-formed UTF-8 gives false at once, and such a file goes on
    // to be read as Shift-JIS; pure ASCII also gives false, since no character falls in the ranges
    // below.
    bool japanese = false;
    for (size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0x80 to 0xC1 and bytes above 0xF4 cannot start a UTF-8 character, so they give n = 0 and
        // false.
        size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (n == 0 || i + n > b.size()) return false;
        char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(b[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // U+3000 to U+9FFF holds Japanese punctuation, kana and the common ideographs; U+FF00 to
        // U+FFEF the halfwidth and fullwidth forms.
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) japanese = true;
        i += n;
    }
    return japanese;
}

// ---------------------------------------------------------------- one line

// What carries over from line to line.
struct Context {
    // The canonical venue name, with kPreviousDay appended for a "(前日)" venue.
    std::string venue;
    // 1 to 12 once a race piece was read; 0 when unset or after a race piece out of range.
    int race = 0;
    // A race::BetType code; 0 until a type piece follows the race.
    int type = 0;
    std::string method;
    std::string time;
    // Method and time are optional; a line buys only when this holds.
    bool Complete() const { return !venue.empty() && race > 0 && type > 0; }
};

// What one line gave.
struct Line {
    // The numbers text as written, expanded later by combosOf.
    std::string numbers;
    std::string odds;
    long long stake = 0;
    std::vector<std::string> problems;  // pieces that could not be used, and why
    // problem() clears this and unknown() does not, so a line with only unknown pieces can still
    // buy.
    bool onlyUnknown = true;            // every problem is a piece not understood
    // Marks a line as bet content, so ReadLine explains why it was not read instead of passing
    // over it in silence.
    bool content = false;               // numbers, odds or a stake were given
    bool venueGiven = false, raceGiven = false;
    std::string belowHundred;  // a stake below 100 yen
    // The first unknown piece before a race piece, as in "大阪 11R": ReadLine treats it as a venue
    // that does not exist.
    std::string unknownFirst;  // a piece not understood before the race: a venue?

    void problem(std::string what) {
        problems.push_back(std::move(what));
        onlyUnknown = false;
    }
    void unknown(std::string_view piece) {
        problems.push_back("not understood: " + inQuotes(piece));
        if (!raceGiven && unknownFirst.empty()) unknownFirst = std::string(piece);
    }
};

// The order of the checks matters: venue and type forms are matched first, then auto time, dates
// and races, and only with a complete context are numbers, odds, times and stakes read, in that
// order.
void readPiece(std::string_view piece, Context& ctx, Line& line) {
    // A venue of the next day's races.
    constexpr std::string_view kMark = "(前日)";
    // "札幌(前日)" names the venue with kPreviousDay appended.
    if (endsWith(piece, kMark)) {
        const Token* t = tokenOf(piece.substr(0, piece.size() - kMark.size()));
        if (t && t->role == Role::Venue) {
            ctx.venue = std::string(t->name) + std::string(kPreviousDay);
            // A new venue drops the race and type of the old one, so later numbers wait for a new
            // race and type.
            ctx.race = ctx.type = 0;
            line.venueGiven = true;
            return;
        }
    }
    if (const Token* t = tokenOf(piece)) {
        switch (t->role) {
            case Role::Venue:
                ctx.venue = std::string(t->name);
                ctx.race = ctx.type = 0;
                line.venueGiven = true;
                return;
            case Role::Type:
                ctx.type = race::BetType::Code(t->name);
                return;
            case Role::Method:
                ctx.method = std::string(t->name);
                return;
        }
    }
    // Both the kAuto text and the "AUTO" that BetLine writes set the automatic time.
    if (piece == kAuto || piece == "AUTO") {
        ctx.time = std::string(kAuto);
        return;
    }
    // Date pieces are passed over without a note.
    if (endsWith(piece, "年") || endsWith(piece, "月") || endsWith(piece, "日")) return;  // a date
    // "11R" sets race 11 and drops the type, so each race needs its type again. "13R" or "0R"
    // clears the race and is a problem, so later lines of the file are not bought for the race
    // before.
    if (piece.back() == 'R') {
        ctx.type = 0;
        line.raceGiven = true;
        const long r = smallNumber(piece.substr(0, piece.size() - 1));
        if (piece.size() <= 3 && r >= 1 && r <= 12) {
            ctx.race = static_cast<int>(r);
        } else {
            ctx.race = 0;
            line.problem("race " + inQuotes(piece) + " is not 1R to 12R");
        }
        return;
    }
    // Without a complete context only a leading digit marks content; missing() then tells the line
    // which of venue, race or type is lacking.
    if (!ctx.Complete()) {
        // Numbers before venue, race and type are known: bet content whose
        // line is told as missing those.
        if (piece.front() >= '0' && piece.front() <= '9')
            line.content = true;
        else
            line.unknown(piece);
        return;
    }
    const double value = 受渡::LeadingNumber(piece);
    const bool point = piece.find('.') != std::string_view::npos;
    const bool colon = piece.find(':') != std::string_view::npos;
    // A point marks odds and a colon a time, so "12.5" never becomes a stake or a number; a piece
    // with neither goes on below.
    if (point || colon) {
        if (point && value != 0) {
            Decimal d;
            line.content = true;
            if (!ParseDecimal(piece, d) || !d.Positive() || d.Whole() > 999999)
                line.problem("odds " + inQuotes(piece) + " are not a number from 0.1 to 999999.9");
            else
                line.odds = std::string(piece);
        }
        if (colon && value != 0) {
            const std::string t = timeOfDay(piece);
            if (t.empty())
                line.problem("time " + inQuotes(piece) + " is not a time of day (hh:mm)");
            else
                ctx.time = t;
        }
        // A piece such as ".X" or ":" whose leading number is 0 is only not understood.
        if (value == 0) line.unknown(piece);
        return;
    }
    // For 単勝 and 複勝 a number from 1 to kMaxHorse is the horse; a larger one, such as 500, falls
    // through to the stake.
    if (singlePick(ctx.type) && value >= 1 && value <= kMaxHorse) {
        line.numbers = std::string(piece);
        line.content = true;
        return;
    }
    const bool popularity = ctx.method == kByPopularity;
    // Numbers joined by "-" or "=" need a number on both ends: "1-2" counts, "-5" and "3=" do not.
    if (!popularity || !line.numbers.empty()) {
        const bool sep = piece.find_first_of("-=") != std::string_view::npos;
        if (sep && piece.front() != '-' && piece.front() != '=' && piece.back() != '-' &&
            piece.back() != '=') {
            line.numbers = std::string(piece);
            line.content = true;
            return;
        }
    }
    // Under the popularity method the first plain number is a rank; for 三連単 the limit is 3360, so
    // "4000" is content with a problem and the line buys nothing.
    if (popularity && line.numbers.empty()) {
        const long rank = smallNumber(piece);
        const int limit = rankLimit(ctx.type);
        if (rank >= 1 && rank <= limit) {
            line.numbers = std::string(piece);
            line.content = true;
            return;
        }
        if (rank >= 0) {
            line.content = true;
            line.problem("popularity rank " + inQuotes(piece) + " is not 1 to " +
                         std::to_string(limit) + " for " + std::string(typeName(ctx.type)));
            return;
        }
    }
    // A stake needs numbers before it and is cut down to whole hundreds: "1550" gives 1500. At
    // most 12 digits keeps std::stoll in range.
    if (value >= 100 && !line.numbers.empty()) {
        line.content = true;
        if (!allDigits(piece) || piece.size() > 12)
            line.problem("stake " + inQuotes(piece) + " is not a whole number of yen");
        else if (const long long yen = std::stoll(std::string(piece)) / 100 * 100; yen > kMaxStake)
            line.problem("stake " + inQuotes(piece) + " is more than 99,999,900 yen");
        else
            line.stake = yen;
        return;
    }
    // A small number after the numbers may be a stake below 100; ReadLine decides once it knows
    // whether a real stake followed.
    if (value > 0 && value < 100 && !line.numbers.empty() && allDigits(piece)) {
        line.content = true;
        line.belowHundred = std::string(piece);
        return;
    }
    line.unknown(piece);
}

// ---------------------------------------------------------------- numbers

// The range of the numbers of a bet type and method.
struct Range {
    int highest;
    std::string_view what;
};
// Methods other than the popularity one rank single horses, so their numbers go to kMaxHorse
// whatever the type.
Range rangeOf(int type, std::string_view method) {
    if (method == kByPopularity) return {rankLimit(type), "popularity rank"};
    if (!method.empty()) return {kMaxHorse, "rank"};  // ranks of single horses
    if (bracketType(type)) return {kMaxBracket, "bracket"};
    return {kMaxHorse, "horse number"};
}

// The numbers of a numbers text: the head (before the first ",") split at
// "-" or "=", the rest at ","; empty pieces left out. False with `why` when
// a piece is not a number in range.
bool numbersOf(std::string_view text, const Range& range, std::vector<int>& x, std::string& why) {
    auto take = [&](std::string_view piece) {
        if (piece.empty()) return true;
        const long n = smallNumber(piece);
        if (n < 0) {
            why = "numbers " + inQuotes(text) + " hold " + inQuotes(piece) + ", not a number";
            return false;
        }
        if (n < 1 || n > range.highest) {
            why = std::string(range.what) + " " + std::to_string(n) + " is not 1 to " +
                  std::to_string(range.highest);
            return false;
        }
        x.push_back(static_cast<int>(n));
        return true;
    };
    const size_t comma = text.find(',');
    const std::string_view head = text.substr(0, comma);
    for (size_t from = 0;;) {
        const size_t to = head.find_first_of("-=", from);
        // With npos the substr runs to the end of the head.
        if (!take(head.substr(from, to == std::string_view::npos ? to : to - from))) return false;
        if (to == std::string_view::npos) break;
        from = to + 1;
    }
    if (comma == std::string_view::npos) return true;
    for (size_t from = comma + 1;;) {
        const size_t to = text.find(',', from);
        if (!take(text.substr(from, to == std::string_view::npos ? to : to - from))) return false;
        if (to == std::string_view::npos) break;
        from = to + 1;
    }
    return true;
}

using Combo = std::array<int, 3>;

// The combinations a ".bet" numbers text stands for.
std::vector<Combo> expand(const std::vector<int>& x, int type, bool single, bool comma,
                          bool reverse) {
    // `comma` means the text had ",": the numbers before it form the axis and each number after it
    // is a partner. `reverse` also buys the swapped orders of the ordered types.
    std::vector<Combo> out;
    const size_t k = x.size();
    if (single) {
        for (int n : x) out.push_back({n, 0, 0});
        return out;
    }
    // 三連複 with a comma: "1-2,3,4" gives 1-2-3 and 1-2-4; without one, every three of the numbers,
    // each sorted, so "1-2-3-4" gives four combinations.
    if (type == Sanrenpuku) {
        auto sorted = [](int a, int b, int c) {
            Combo t{a, b, c};
            std::sort(t.begin(), t.end());
            return t;
        };
        if (comma) {
            for (size_t l = 2; l < k; ++l) out.push_back(sorted(x[0], x[1], x[l]));
        } else {
            for (size_t i = 0; i < k; ++i)
                for (size_t j = i + 1; j < k; ++j)
                    for (size_t l = j + 1; l < k; ++l) out.push_back(sorted(x[i], x[j], x[l]));
        }
        return out;
    }
    if (type == Sanrentan) {
        // 三連単 with a comma keeps the axis first: "1-2,3" gives 1-2-3; with `reverse` also 2-1-3,
        // 3-1-2 and 3-2-1.
        if (comma) {
            if (k < 3) return out;
            for (size_t l = 2; l < k; ++l) {
                out.push_back({x[0], x[1], x[l]});
                if (reverse) out.push_back({x[1], x[0], x[l]});
            }
            if (reverse)
                for (size_t l = 2; l < k; ++l) {
                    out.push_back({x[l], x[0], x[1]});
                    out.push_back({x[l], x[1], x[0]});
                }
        } else {
            // Without a comma, `reverse` buys every order of three different positions, otherwise
            // only increasing ones: "1-2-3" gives 1-2-3 alone, or all six orders.
            for (size_t i = 0; i < k; ++i)
                for (size_t j = reverse ? 0 : i + 1; j < k; ++j)
                    for (size_t l = reverse ? 0 : j + 1; l < k; ++l)
                        if (i != j && j != l && i != l) out.push_back({x[i], x[j], x[l]});
        }
        return out;
    }
    // Pairs.
    const bool both = reverse && type == Umatan;
    if (comma) {
        for (size_t l = 1; l < k; ++l) {
            out.push_back({x[0], x[l], 0});
            if (both) out.push_back({x[l], x[0], 0});
        }
    } else {
        for (size_t i = 0; i < k; ++i)
            for (size_t j = both ? 0 : i + 1; j < k; ++j)
                if (i != j) out.push_back({x[i], x[j], 0});
    }
    return out;
}

// A combination that names one horse twice cannot be bought (brackets may
// repeat).
bool repeats(const Combo& c, int type) {
    if (bracketType(type)) return false;
    return (c[1] != 0 && c[0] == c[1]) || (c[2] != 0 && (c[0] == c[2] || c[1] == c[2]));
}

// Leaves out empty slots: {3, 7, 0} gives "3-7".
std::string comboText(const Combo& c) {
    std::string s = std::to_string(c[0]);
    for (int i = 1; i < 3; ++i)
        if (c[i] != 0) s += "-" + std::to_string(c[i]);
    return s;
}

// The combinations of one line, checked; false with `why` when the line
// gives none or a wrong one. Repeated combinations are kept once and told in
// `note`.
bool combosOf(const std::string& numbers, const Context& ctx, BetFileKind kind,
              const ReadOptions& options, std::vector<Combo>& combos, std::string& why,
              std::string& note) {
    // `single` also covers the popularity method, where each number is a whole bet and duplicates
    // within a combination cannot occur.
    const int type = ctx.type;
    const bool popularity = ctx.method == kByPopularity;
    const bool single = singlePick(type) || popularity;
    const Range range = rangeOf(type, ctx.method);
    std::vector<int> x;
    // A .csv line gives exactly one bet: exactly as many numbers as the type picks, joined by "-",
    // as in "3-7" for 馬単.
    if (kind == BetFileKind::Csv) {
        if (!ctx.method.empty()) {
            why = "a .csv line takes no method (" + ctx.method + ")";
            return false;
        }
        const int picks = picksOf(type);
        std::vector<std::string_view> parts;
        for (size_t from = 0;;) {
            const size_t to = numbers.find('-', from);
            parts.push_back(
                std::string_view(numbers).substr(from, to == std::string::npos ? to : to - from));
            if (to == std::string::npos) break;
            from = to + 1;
        }
        // "3-7-9" for 馬複 or "5" for 馬単 is turned away here, before any number is read.
        if (static_cast<int>(parts.size()) != picks) {
            why = "numbers " + inQuotes(numbers) + " are not " + std::to_string(picks) +
                  " numbers joined by \"-\" for " + std::string(typeName(type));
            return false;
        }
        for (std::string_view p : parts) {
            // An empty part becomes "?" so that numbersOf reports it instead of skipping it as it
            // skips empty pieces.
            if (!numbersOf(p.empty() ? "?" : p, range, x, why)) return false;
        }
        // numbersOf appended one number per part, so x holds exactly `picks` numbers here.
        combos.push_back({x[0], picks > 1 ? x[1] : 0, picks > 2 ? x[2] : 0});
    } else {
        if (numbers.find('A') != std::string::npos) {
            why = "numbers " + inQuotes(numbers) + " hold \"A\"";
            return false;
        }
        const bool eq = numbers.find('=') != std::string::npos;
        const bool dash = numbers.find('-') != std::string::npos;
        if (eq && dash) {
            why = "numbers " + inQuotes(numbers) + " hold both \"=\" and \"-\"";
            return false;
        }
        // Only the ordered types reverse: with "=" in the text, or by the options for every 馬単 or
        // 三連単 line.
        const bool reverse = (type == Umatan && (options.uraTan2 || eq)) ||
                             (type == Sanrentan && (options.uraTan3 || eq));
        // A single pick of several numbers must be written "1-2-3"; "1,2" or "1=2" is refused.
        if (single && !dash && numbers.find_first_of(",=") != std::string::npos) {
            why = "numbers " + inQuotes(numbers) + ": join several numbers with \"-\"";
            return false;
        }
        if (!numbersOf(numbers, range, x, why)) return false;
        combos = expand(x, type, single, numbers.find(',') != std::string::npos, reverse);
    }
    if (combos.empty()) {
        why = "numbers " + inQuotes(numbers) + " give no " + std::string(typeName(type)) + " bet";
        return false;
    }
    // Any combination naming one horse twice rejects the whole line, not just that combination.
    for (const Combo& c : combos)
        if (!single && repeats(c, type)) {
            why = comboText(c) + " names one horse twice";
            return false;
        }
    // Keep each combination once (in any order for the unordered types).
    std::set<Combo> seen;
    std::vector<Combo> unique;
    std::vector<std::string> twice;
    const bool ordered = race::BetType::Info(type)->ordered;
    for (const Combo& c : combos) {
        Combo key = c;
        // For the unordered types the filled slots are sorted, so "2-1" and "1-2" of 馬複 count as
        // one bet, while 馬単 keeps both.
        if (!ordered && !single) std::sort(key.begin(), key.begin() + picksOf(type));
        if (seen.insert(key).second)
            unique.push_back(c);
        else
            twice.push_back(comboText(c));
    }
    // Repeats are not an error: the line still buys, and ReadLine puts this note before its other
    // problems.
    if (!twice.empty()) note = "given twice, bought once: " + joined(twice, ", ");
    combos = std::move(unique);
    return true;
}

// ---------------------------------------------------------------- reader

class Reader {
  public:
    // `result` must outlive the reader, which writes bets and notes into it. ctx_ carries over
    // between calls, so lines must come in file order.
    Reader(BetFileKind kind, const ReadOptions& options, ReadResult& result)
        : kind_(kind), options_(options), result_(result) {}

    void ReadLine(long lineNo, std::string_view bytes);

  private:
    // `skipped` false marks a line that did buy but had pieces left unused.
    void skip(long lineNo, std::string_view text, std::string reason, bool skipped = true) {
        result_.notes.push_back({lineNo, shown(text), std::move(reason), skipped});
    }
    std::string missing(const Line& line) const;

    BetFileKind kind_;
    ReadOptions options_;
    ReadResult& result_;
    Context ctx_;
};

// Reports the first thing lacking, in the order venue, race, type, numbers, stake.
std::string Reader::missing(const Line& line) const {
    if (ctx_.venue.empty()) return "no venue (on this line or a line before)";
    if (ctx_.race == 0) return "no race (such as 11R)";
    if (ctx_.type == 0) return "no bet type";
    if (line.numbers.empty()) return "no numbers";
    return "no stake of 100 yen or more";
}

void Reader::ReadLine(long lineNo, std::string_view bytes) {
    // Only the first 80 bytes of an over-long line are shown in the note.
    if (static_cast<long>(bytes.size()) > kMaxLineBytes) {
        skip(lineNo, cp932::toUtf8(bytes.substr(0, 80)),
             "line of " + std::to_string(bytes.size()) + " bytes; a bet line has at most " +
                 std::to_string(kMaxLineBytes));
        return;
    }
    if (!cp932::isValid(bytes)) {
        skip(lineNo, cp932::toUtf8(bytes), "bytes that are not Shift-JIS text");
        return;
    }
    // Any control byte other than a tab makes the line not text.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            skip(lineNo, cp932::toUtf8(bytes), "control characters: not a text line");
            return;
        }
    const std::string original = cp932::toUtf8(bytes);
    std::string text(sjis::trim(original));
    std::replace(text.begin(), text.end(), '\t', ' ');
    // Trimmed again after 受渡::NarrowUpper so that the pieces are split from clean text.
    text = std::string(sjis::trim(受渡::NarrowUpper(sjis::trim(text))));
    if (text.empty()) {
        skip(lineNo, original, "empty line");
        return;
    }

    Line line;
    // Any "R" in the text, as in a race piece such as 11R, drops the method and time carried over,
    // so they hold only until the next race line.
    if (text.find('R') != std::string::npos) {
        ctx_.method.clear();
        ctx_.time.clear();
    }
    const char sep = kind_ == BetFileKind::Csv ? ',' : ' ';
    // `from <= size` lets the last piece be read; blanks next to each other give empty pieces,
    // which are passed over.
    for (size_t from = 0; from <= text.size();) {
        size_t to = text.find(sep, from);
        if (to == std::string::npos) to = text.size();
        const std::string_view piece = sjis::trim(std::string_view(text).substr(from, to - from));
        if (!piece.empty()) readPiece(piece, ctx_, line);
        from = to + 1;
    }

    // A race given with a first unknown piece and no venue: the context is cleared so that neither
    // this line nor the next ones buy at the venue before.
    if (line.raceGiven && !line.venueGiven && !line.unknownFirst.empty()) {
        // "大阪 11R ..." names a venue that does not exist: the bets are not
        // moved to the venue of the lines before, nor are the lines after.
        ctx_ = {};
        std::vector<std::string> others = line.problems;
        // The unknown piece is already named as the venue, so only the other problems go in
        // brackets.
        std::erase(others, "not understood: " + inQuotes(line.unknownFirst));
        skip(lineNo, original,
             "unknown venue " + inQuotes(line.unknownFirst) +
                 (others.empty() ? std::string() : " (" + joined(others, "; ") + ")"));
        return;
    }

    // A stake below 100 counts only when the line has no other.
    if (!line.belowHundred.empty()) {
        if (line.stake == 0)
            line.problem("stake " + inQuotes(line.belowHundred) + " is below 100 yen");
        else
            line.unknown(line.belowHundred);
    }

    // A line with a piece that is wrong (not merely unknown) gives nothing:
    // a bad time or odds never fall back to the values of the lines before.
    const bool faulty = !line.onlyUnknown;
    std::vector<Combo> combos;
    std::string why, note;
    // A stake below 100 never reaches here, since ReadLine only ever sets stakes of 100 or more.
    const bool ready = ctx_.Complete() && !line.numbers.empty() && line.stake >= 100;
    if (ready && !faulty && combosOf(line.numbers, ctx_, kind_, options_, combos, why, note)) {
        for (const Combo& c : combos) {
            BetRecord b;
            b.venue = ctx_.venue;
            b.race = ctx_.race;
            b.type = ctx_.type;
            b.numbers = c;
            b.odds = line.odds;
            b.stake = line.stake;
            // .csv lines keep no method or time.
            if (kind_ == BetFileKind::Bet) {
                b.method = ctx_.method;
                b.time = ctx_.time;
            }
            // The file line the bet came from, so later messages can point to it.
            b.line = lineNo;
            result_.bets.push_back(std::move(b));
        }
        if (!note.empty()) line.problems.insert(line.problems.begin(), note);
        if (!line.problems.empty())
            skip(lineNo, original, "read, but " + joined(line.problems, "; "), false);
        return;
    }
    // A line that only sets venue, race, type or method leaves no note.
    if (!line.content && line.problems.empty()) return;  // venue, race, type or method only
    const std::string problems = joined(line.problems, "; ");
    std::string reason;
    // When all was given the reason is why the numbers failed; a faulty line, or one of unknown
    // pieces only, gets its problems; otherwise what was missing comes first.
    if (ready && !faulty)
        reason = why + (problems.empty() ? "" : " (" + problems + ")");
    else if (ready || (!line.content && line.onlyUnknown))
        reason = problems;
    else
        reason = missing(line) + (problems.empty() ? "" : " (" + problems + ")");
    skip(lineNo, original, reason);
}

}  // namespace

// Case does not matter: "A.BET" is a .bet file; names shorter than three characters are no file
// kind.
BetFileKind KindOfPath(std::string_view path) {
    if (path.size() < 3) return BetFileKind::None;
    std::string ext(path.substr(path.size() - 3));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bet") return BetFileKind::Bet;
    if (ext == "csv") return BetFileKind::Csv;
    return BetFileKind::None;
}

ReadResult ReadBets(std::string_view bytes, BetFileKind kind, const ReadOptions& options) {
    ReadResult result;
    result.kind = kind;
    if (kind == BetFileKind::None) {
        result.error = "not a bet file (.bet or .csv)";
        return result;
    }
    // A UTF-8 byte-order mark, or UTF-8 text holding Japanese characters, turns the whole file
    // away before any line is read.
    if (bytes.starts_with("\xEF\xBB\xBF") || japaneseUtf8(bytes)) {
        result.error = "the file is UTF-8 text, not Shift-JIS (CP932); save it as Shift-JIS";
        return result;
    }
    // A UTF-16 byte-order mark of either byte order.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        result.error = "the file is UTF-16 text, not Shift-JIS (CP932); save it as Shift-JIS";
        return result;
    }
    Reader reader(kind, options, result);
    const std::vector<std::string_view> lines = records::SplitLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const long lineNo = static_cast<long>(i) + 1;
        // Checked before each line, so a line that expands into many bets is kept whole and the
        // count can pass kFileRows; AddBets cuts it later.
        if (result.bets.size() >= static_cast<size_t>(kFileRows)) {
            result.notes.push_back({lineNo,
                                    {},
                                    "reading stopped here: a bet file gives at most " +
                                        std::to_string(kFileRows) + " bets",
                                    true});
            break;
        }
        reader.ReadLine(lineNo, lines[i]);
    }
    return result;
}

// Returns the same result as ReadBets, with `error` set when the path has no bet kind, is too big
// or cannot be read.
ReadResult ReadBetFile(const std::string& path, const ReadOptions& options) {
    ReadResult result;
    result.kind = KindOfPath(path);
    if (result.kind == BetFileKind::None) {
        result.error = "not a bet file (.bet or .csv)";
        return result;
    }
    std::error_code ec;
    // The size is checked before the whole file is read. If the size cannot be had, ec is set and
    // the check is skipped; ReadWholeFile then decides.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > static_cast<std::uintmax_t>(kMaxFileBytes)) {
        result.error = "the file has " + std::to_string(size) + " bytes; a bet file has at most " +
                       std::to_string(kMaxFileBytes);
        return result;
    }
    const std::optional<std::string> bytes = records::ReadWholeFile(path);
    if (!bytes) {
        result.error = "the file cannot be read";
        return result;
    }
    return ReadBets(*bytes, result.kind, options);
}

// An empty slot of the combination leaves its column empty.
BetRow RowOf(const BetRecord& bet) {
    BetRow row;
    row[Venue] = bet.venue;
    row[Race] = std::to_string(bet.race);
    row[Type] = std::string(race::BetType::Name(bet.type));
    for (int i = 0; i < 3; ++i)
        if (bet.numbers[static_cast<size_t>(i)] != 0)
            row[First + i] = std::to_string(bet.numbers[static_cast<size_t>(i)]);
    row[Odds] = bet.odds;
    row[Stake] = std::to_string(bet.stake);
    row[Method] = bet.method;
    row[Time] = bet.time;
    return row;
}

// Mode 0 clears the list first. With room for 30 rows and 50 bets, the first 30 are taken and 20
// reported as dropped.
AddResult AddBets(BetList& list, const std::vector<BetRecord>& bets, int mode) {
    AddResult r;
    if (mode == 0) list.Clear();
    size_t n = std::min(bets.size(), static_cast<size_t>(kFileRows));
    const int room = std::max(0, kFileRows - list.Count());
    n = std::min(n, static_cast<size_t>(room));
    for (size_t i = 0; i < n; ++i)
        if (!bets[i].venue.empty()) list.Add(RowOf(bets[i]));
    r.added = static_cast<int>(n);
    r.dropped = static_cast<int>(bets.size() - n);
    return r;
}

// One message per note: the file name, line number and reason, then the shown line text when there
// is one.
std::vector<std::string> KaimeYomi::Outcome::Messages(std::string_view fileName) const {
    std::vector<std::string> out;
    const std::string file(fileName);
    if (!read.error.empty()) out.push_back(file + ": " + read.error);
    for (const auto& n : read.notes) {
        std::string m = file + " line " + std::to_string(n.line) + ": " + n.reason;
        if (!n.text.empty()) m += ": " + n.text;
        out.push_back(std::move(m));
    }
    if (add.dropped > 0)
        out.push_back(file + ": " + std::to_string(add.dropped) +
                      " bets not added; the list holds at most " + std::to_string(kFileRows) +
                      " rows");
    return out;
}

// With no bets read, AddBets is not called, so even mode 0 leaves the list as it was.
KaimeYomi::Outcome KaimeYomi::Pbet_Input(BetList& list, const std::string& path, int mode) const {
    Outcome o;
    o.read = ReadBetFile(path, options_);
    if (!o.read.bets.empty()) o.add = AddBets(list, o.read.bets, mode);
    return o;
}

}  // namespace bets

namespace BET読込 {
namespace {

using namespace bets;

// A value right-aligned in a fixed field and never cut. One that fills the
// field gets a blank before it, so that it does not run into the value
// before it, unless the field before always ends in blanks (`separate` false).
std::string rightField(const std::string& value, long width, bool separate = true) {
    // Widths count CP932 bytes, so a fullwidth character takes two. "12.5" in 8 gets four blanks;
    // "12345678" in 8 gets one blank before it, or none with `separate` false.
    const std::string bytes = cp932::fromUtf8(value);
    const long len = static_cast<long>(bytes.size());
    if (len < width) return std::string(static_cast<size_t>(width - len), ' ') + bytes;
    return separate ? " " + bytes : bytes;
}

// "7" gives "07".
std::string twoDigits(std::string_view cell) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(受渡::LeadingNumber(cell)));
    return buf;
}

// Brackets are written unpadded, as "3-5".
std::string plain(std::string_view cell) {
    return std::to_string(static_cast<long long>(受渡::LeadingNumber(cell)));
}

// The field is 8 bytes; "01-02-03" fills it exactly, which is why the numbers never get a blank
// before them.
std::string numbersField(const BetRow& row) {
    const int type = race::BetType::Code(row[Type]);
    if (row[Method] == kByPopularity || type == race::BetType::Tansho ||
        type == race::BetType::Fukusho)
        return rightField(twoDigits(row[First]), 8, false);
    if (type == race::BetType::Wakupuku || type == race::BetType::Wakutan)
        return rightField(plain(row[First]) + "-" + plain(row[Second]), 8, false);
    if (type == race::BetType::Sanrenpuku || type == race::BetType::Sanrentan)
        return rightField(
            twoDigits(row[First]) + "-" + twoDigits(row[Second]) + "-" + twoDigits(row[Third]), 8,
            false);
    return rightField(twoDigits(row[First]) + "-" + twoDigits(row[Second]), 8, false);
}

}  // namespace

// Fields in order: venue 16, race 2 with "R" and two blanks, type 8, time 6, method 10, numbers 8,
// odds 8 and stake 8. The result is CP932 bytes, without line end.
std::string BetLine(const BetRow& row) {
    std::string line = cp932::fromUtf8(受渡::Sjis_PadRight(row[Venue], 16));
    line += cp932::fromUtf8(受渡::Sjis_NumPadLeft(row[Race], 2)) + "R  ";
    line += cp932::fromUtf8(受渡::Sjis_PadRight(row[Type], 8));
    const std::string& time = row[Time];
    // "  AUTO" fills the time field, and readPiece reads "AUTO" back as the automatic time.
    line += time.empty() ? std::string(6, ' ') : time == kAuto ? "  AUTO" : rightField(time, 6);
    const std::string& method = row[Method];
    // The method starts one byte into its field: the time before it is
    // right-aligned and would otherwise run into it ("AUTO人気別").
    if (method.empty() || method == kByNumber) {
        line += std::string(10, ' ');
    } else {
        std::string m = " " + cp932::fromUtf8(method);
        // A three-character method of 6 bytes becomes 7 with its leading blank and gets 3 blanks
        // to fill the 10; a longer one gets a single blank and widens the line.
        m.append(m.size() + 2 <= 10 ? 10 - m.size() : 1, ' ');
        line += m;
    }
    line += numbersField(row);
    // Odds that are not positive leave the field blank.
    const Decimal odds = LeadingDecimal(row[Odds]);
    line += odds.Positive() ? rightField(TenthsText(odds), 8) : std::string(8, ' ');
    const long long stake = StakeOf(row[Stake]);
    line += stake > 0 ? rightField(std::to_string(stake), 8) : std::string(8, ' ');
    return line;
}

// The date of the schedule's first entry, or today when the schedule is empty; an eight-character
// date loses its first two characters.
std::string DateText(const schedule::MeetingSchedule& schedule) {
    const std::string date =
        schedule.Count() > 0 ? schedule.At(1).date : clock_::Yyyymmdd(clock_::Now());
    return date.size() == 8 ? date.substr(2) : date;
}

// An empty list returns with `ok` false and no message, so nothing is shown.
SaveResult Bet_Save(const BetList& list, const schedule::MeetingSchedule& schedule,
                    const std::string& betFolder) {
    SaveResult r;
    if (list.Empty()) return r;
    if (schedule.Count() == 0) {
        r.message = "開催情報を取得してください";
        return r;
    }
    const std::string d = DateText(schedule);
    // The files of the day so far: d, two digits, ".bet".
    int count = 0;
    std::error_code ec;
    // When the folder cannot be listed, ec is set, the loop runs zero times and the count stays 0.
    for (const auto& e : std::filesystem::directory_iterator(betFolder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() == 12 && name.starts_with(d) && name.ends_with(".bet")) ++count;
    }
    // The next number whose file does not exist yet: a gap left by a deleted
    // file never makes a new list overwrite an older one.
    std::string path;
    // Starts after the count and steps past names in use: with files 01 and 03 present, the count
    // is 2, so 03 is tried, found, and 04 is used.
    for (int n = count + 1;; ++n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d", n);
        // The folder is joined by plain concatenation, so `betFolder` must end with a path
        // separator.
        path = betFolder + d + buf + ".bet";
        if (!std::filesystem::exists(path, ec)) break;
    }
    std::string bytes;
    // Every row becomes one CRLF-ended line.
    for (const auto& row : list.Rows()) bytes += BetLine(row) + "\r\n";
    if (!records::ReplaceFile(path, bytes)) {
        r.message = "ファイルを保存できません: " + path;
        return r;
    }
    r.ok = true;
    r.path = path;
    return r;
}

// Kind 1 filters .csv files and any other kind .bet files. The day filter uses DateText, the month
// filter the current date's year and month, and the last shows all files.
std::vector<OpenFilter> Bet_OpenFilters(const schedule::MeetingSchedule& schedule, int kind) {
    const std::string d = DateText(schedule);
    const std::string m = clock_::Yyyymmdd(clock_::Now()).substr(2, 4);
    const std::string x = kind == 1 ? "csv" : "bet";
    return {
        {"当日ﾌｧｲﾙ (" + d + "*." + x + ")", d + "*." + x},
        {"当月ﾌｧｲﾙ (" + m + "*." + x + ")", m + "*." + x},
        {"全てのﾌｧｲﾙ (*.*)", "*.*"},
    };
}

}  // namespace BET読込
