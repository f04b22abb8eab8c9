// Whatever bytes a damaged file holds, the JSON of ovat-data is valid
// UTF-8 and parses: every kind of file the commands read, its records hit
// at random with bytes that are no CP932 text (lone lead bytes, bytes that
// are never CP932, quotes, backslashes, control characters).
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <random>
#include <sstream>

#include "shared/race/cp932.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/venues.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tests/support/odds_files.h"
#include "tests/support/race_cards.h"
#include "tests/support/record_samples.h"
#include "tests/support/schedule_lines.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;

namespace {

// Well-formed UTF-8, as glibc's converter judges it (an oracle of its own,
// apart from the JSON writer's check).
bool validUtf8(std::string_view s) {
    iconv_t cd = ::iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(s);
    std::string out(4 * in.size() + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size(), room = out.size();
    const size_t done = ::iconv(cd, &from, &left, &to, &room);
    ::iconv_close(cd);
    return done != static_cast<size_t>(-1) && left == 0;
}

// A JSON text (RFC 8259) and nothing after it but blanks.
class JsonCheck {
  public:
    static bool Parses(std::string_view text) {
        JsonCheck p{text};
        p.blanks();
        if (!p.value()) return false;
        p.blanks();
        return p.at_ == text.size();
    }

  private:
    explicit JsonCheck(std::string_view t) : t_(t) {}
    bool more() const { return at_ < t_.size(); }
    char peek() const { return more() ? t_[at_] : '\0'; }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t'))
            ++at_;
    }
    bool literal(std::string_view word) {
        if (t_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool value() {
        switch (peek()) {
            case '{':
                return container('}', true);
            case '[':
                return container(']', false);
            case '"':
                return string();
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }
    bool container(char close, bool object) {
        ++at_;
        blanks();
        if (peek() == close) return ++at_, true;
        for (;;) {
            blanks();
            if (object) {
                if (!string()) return false;
                blanks();
                if (peek() != ':') return false;
                ++at_;
                blanks();
            }
            if (!value()) return false;
            blanks();
            if (peek() == close) return ++at_, true;
            if (peek() != ',') return false;
            ++at_;
        }
    }
    bool string() {
        if (peek() != '"') return false;
        ++at_;
        while (more()) {
            const auto c = static_cast<unsigned char>(t_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            const char e = peek();
            ++at_;
            if (e == 'u') {
                for (int k = 0; k < 4; ++k, ++at_)
                    if (!std::isxdigit(static_cast<unsigned char>(peek()))) return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool number() {
        const size_t start = at_;
        if (peek() == '-') ++at_;
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
        if (peek() == '0') {
            ++at_;
        } else {
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
        }
        if (peek() == '.') {
            ++at_;
            if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
        }
        return at_ > start;
    }

    std::string_view t_;
    size_t at_ = 0;
};

// Overwrites about one byte in eight of every line (CR LF left) with bytes
// that are no CP932 text or that JSON must escape.
std::string damaged(const std::string& good, unsigned seed) {
    static constexpr unsigned char kBad[] = {0x81, 0x82, 0x9F, 0xE0, 0xEF, 0xFC, 0x80, 0xA0,
                                             0xFD, 0xFE, 0xFF, '"',  '\\', 0x00, 0x01, 0x1F};
    std::mt19937 rng(seed);
    std::string bytes = good;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n' || rng() % 8 != 0) continue;
        bytes[i] = static_cast<char>(kBad[rng() % sizeof kBad]);
    }
    return bytes;
}

using Command = int (*)(const ovatdata::Args&, std::ostream&, std::ostream&);

}  // namespace

TEST(JsonOutput, ValidUtf8AndParsesForDamagedFilesOfEveryKind) {
    // The checks themselves.
    EXPECT_TRUE(validUtf8("大井 ｱ ①"));
    for (const char* bad : {"\x82\xa0", "\xc0\xaf", "\xed\xa0\x80", "\xe5\xa4"})
        EXPECT_FALSE(validUtf8(bad)) << bad;
    EXPECT_TRUE(JsonCheck::Parses(R"({"a":[1,-2.5e3,"x\u00e9",true,null],"b":{}})"));
    for (const char* bad : {"{\"a\":1,}", "[1 2]", "\"\x01\"", "{\"a\":1}x", "01"})
        EXPECT_FALSE(JsonCheck::Parses(bad)) << bad;

    TempDir dir;
    const std::string stem = dir / "大井20081225S11";
    ASSERT_TRUE(records::WriteDen(stem, records::DenLine(testsupport::TenHorseCard())));
    ASSERT_TRUE(records::WriteSei(stem, records::SeiLine(testsupport::SampleResult())));
    std::vector<std::string> pay;
    for (int race = 1; race <= 12; ++race) {
        records::Payouts p;
        p.slots[1] = {{race, 0, 0, std::to_string(race * 100)}};
        p.slots[9] = {{1, 2, 3, "4,560"}};
        p.Henkan = {"返還 1番"};
        pay.push_back(records::PayLine("大井", "20081225", race, p));
    }
    ASSERT_TRUE(records::WritePay(dir / "大井20081225", pay));
    ASSERT_TRUE(records::RenewDen3(
        dir / "大井20081225", 4,
        records::Den3Line("大井", 4, "最終オッズ", {"ﾎｰｽA", "ﾎｰｽB", "ﾎｰｽC"},
                          {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}})));
    Write(dir / "Ovatinfo.txt",
          schedule::OvatinfoLine(testsupport::RaceLine("大井", 1, "14:50")) + "\r\n");
    std::string venues;
    for (const auto& line : schedule::VenueTableLines(schedule::VenueTable::Default()))
        venues += line + "\r\n";
    Write(dir / "Ovatbaba.txt", venues);
    for (int k = 0; k < odds::kKindCount; ++k) {
        const auto kind = static_cast<odds::OddsKind>(k);
        testsupport::AppendSnapshots(kind, 10, stem + std::string(odds::Layout(kind).ext),
                                     {"10:30", "最終オッズ"});
    }
    Write(dir / "day.bet", cp932::fromUtf8("大井 11R 馬単 1-2 500\r\n大井 11R 単勝 1 500\r\n"));
    Write(dir / "day.csv", cp932::fromUtf8("大井,11R,馬単,1-2,500\r\n"));
    ASSERT_TRUE(
        accounting::Log_Append(
            dir.path(),
            accttest::Receipt("200812251035", "12",
                              {accttest::Bet("○", "大井", "11R", "単勝", "7", "100円")}, "100円"))
            .ok);
    const std::string log = dir / "20081225.log";

    struct Case {
        std::string file;  // damaged in place
        Command command;
        ovatdata::Args args;
    };
    std::vector<Case> cases = {
        {stem + ".den", ovatdata::Dump, {stem + ".den"}},
        {stem + ".sei", ovatdata::Dump, {stem + ".sei"}},
        {dir / "大井20081225.pay", ovatdata::Dump, {dir / "大井20081225.pay"}},
        {dir / "大井20081225.pay", ovatdata::Dump, {dir / "大井20081225.pay", "--race", "3"}},
        {dir / "大井20081225.den3", ovatdata::Dump, {dir / "大井20081225.den3", "--race", "4"}},
        {dir / "Ovatinfo.txt", ovatdata::Dump, {dir / "Ovatinfo.txt"}},
        {dir / "Ovatbaba.txt", ovatdata::Dump, {dir / "Ovatbaba.txt"}},
        {dir / "day.bet", ovatdata::Bets, {dir / "day.bet"}},
        {dir / "day.csv", ovatdata::Bets, {dir / "day.csv"}},
        {log, ovatdata::Log, {log}},
        {log, ovatdata::Pnl, {"--log", log, "--odds-folder", dir.path()}},
    };
    for (int k = 0; k < odds::kKindCount; ++k) {
        const std::string file =
            stem + std::string(odds::Layout(static_cast<odds::OddsKind>(k)).ext);
        cases.push_back({file, ovatdata::Dump, {file}});
        cases.push_back({file, ovatdata::Rank, {file}});
    }

    int outputs = 0;
    for (const Case& c : cases) {
        const std::string good = Read(c.file);
        ASSERT_FALSE(good.empty()) << c.file;
        for (unsigned seed = 1; seed <= 30; ++seed) {
            Write(c.file, damaged(good, seed));
            std::ostringstream out, err;
            c.command(c.args, out, err);
            const std::string text = out.str();
            const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") +
                                     ", damage " + std::to_string(seed);
            EXPECT_TRUE(validUtf8(text)) << what << "\n" << text;
            // One JSON text a line.
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                ++outputs;
                EXPECT_TRUE(JsonCheck::Parses(line)) << what << "\n" << line;
            }
        }
        Write(c.file, good);
    }
    // The damage leaves most files readable: the check saw real output.
    EXPECT_GT(outputs, static_cast<int>(cases.size()) * 10);
}
