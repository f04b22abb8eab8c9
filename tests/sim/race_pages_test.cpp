// The meeting, race card, result and payout pages read back with the
// readers' rules.
#include <gtest/gtest.h>

#include <functional>

#include "shared/race/text.h"
#include "sim/pages.h"
#include "sim_test_util.h"

using namespace simtest;

namespace {

double Num(const std::string& s) { return 受渡::LeadingNumber(s); }
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
// Length in cp932 bytes, the unit in which the address field limits below are checked.
long Bytes(const std::string& utf8) { return static_cast<long>(cp932::fromUtf8(utf8).size()); }

// One race line of the meeting schedule, as the meeting reader collects it.
struct Line {
    int group = 0, serial = 0;
    std::string date, stamp, venue, code, round, dayNo;
    std::string race, post, name, card, weather, odds, status, result, seventh, meeting;
};

// Reads one meeting page by the reader's rules (class names, columns).
void ReadMeeting(const Dom& d, int group, int serial, std::vector<std::string>& spanLinks, std::vector<Line>& out) {
    Line m;
    m.group = group;
    m.serial = serial;
    Line row = m;
    int col = 0;
    for (Node e : d.Every()) {
        std::string cls = Dom::Attr(e, "class");
        if (cls == "section02") {
            for (Node p : d.All(GUMBO_TAG_P, e))
                if (std::string t = Dom::Trimmed(p); EndsWith(t, "現在")) m.stamp = t.substr(0, t.size() - 6);
            for (Node span : d.All(GUMBO_TAG_SPAN, e))
                for (Node a : d.All(GUMBO_TAG_A, span)) spanLinks.push_back(Dom::Attr(a, "href"));
        } else if (cls == "section04") {
            for (Node span : d.All(GUMBO_TAG_SPAN, e)) {
                std::string c = Dom::Attr(span, "class"), t = Dom::Trimmed(span);
                // 13 is the length of "sprite-pc jo_"; the code is the number after it, so leading
                // zeros drop.
                if (size_t p = c.find("sprite-pc jo_"); p != std::string::npos)
                    m.code = std::to_string(static_cast<int>(Num(c.substr(p + 13))));
                if (c == "date") m.date = t;
                if (c == "race_name") {
                    size_t start = 0;
                    while (start <= t.size()) {
                        size_t sp = t.find(' ', start);
                        // When there is no further space, the length is npos and substr takes the
                        // rest of the text.
                        std::string part = t.substr(start, sp == std::string::npos ? sp : sp - start);
                        if (Contains(part, "競馬"))
                            m.venue = part.substr(0, part.size() - 6);
                        else if (Contains(part, "回"))
                            m.round = std::to_string(static_cast<int>(Num(part.substr(3))));
                        else if (Contains(part, "日"))
                            m.dayNo = std::to_string(static_cast<int>(Num(part.substr(3))));
                        if (sp == std::string::npos) break;
                        start = sp + 1;
                    }
                }
            }
        } else if (cls == "tbl_01") {
            for (Node td : d.All(GUMBO_TAG_TD, e)) {
                if (Dom::Attr(td, "class") == "val-middle w30px") {
                    // This cell class starts a race row: the column count restarts and the row is
                    // reset to the meeting's fields.
                    col = 0;
                    row = m;
                }
                auto links = d.All(GUMBO_TAG_A, td);
                std::string t = Dom::Trimmed(td);
                if (links.empty()) {
                    if (col == 0) row.race = t;
                    if (col == 1) row.post = t;
                    if (col == 2) row.name = t;
                    if (col == 3) row.weather = t;
                    if (col == 5) row.status = t;
                    if (col == 6) row.seventh = t;
                } else {
                    // Linked cells can hold several lines; a line ending in "R" is the race
                    // number, and the link in the name, odds or status column is kept as that
                    // row's address.
                    if (col == 0 || col == 2 || col == 4 || col == 5)
                        for (const std::string& line : LinesOf(Dom::Text(td))) {
                            if (EndsWith(line, "R")) row.race = line;
                            else if (col == 2 && !line.empty()) {
                                row.name = line;
                                row.card = Dom::Attr(links[0], "href");
                            } else if (col == 4 && !line.empty()) {
                                row.odds = Dom::Attr(links[0], "href");
                            } else if (col == 5 && !line.empty()) {
                                row.status = line;
                                row.result = Dom::Attr(links[0], "href");
                            }
                        }
                    // The linked cell in column 7 ends the row, which is stored with the last
                    // meeting link read from section02.
                    if (col == 7) {
                        row.meeting = spanLinks.back();
                        out.push_back(row);
                    }
                }
                ++col;
            }
        }
    }
}

TEST(MeetingPages, TheMeetingReaderFindsEveryRaceOfBothSaleDays) {
    sim::Service service(MakeOptions(1, "10:20"));
    Client c(service);
    ASSERT_TRUE(c.SignIn());
    Dom top(c.Page("/keiba/pc?HANDLERR=P100S"));
    ASSERT_TRUE(Contains(Dom::Text(top.Root()), "開催要領"));
    ASSERT_TRUE(Contains(top.Html(), "section02"));
    std::string other;
    for (Node div : top.ByClass(GUMBO_TAG_DIV, "section02"))
        for (Node li : top.All(GUMBO_TAG_LI, div))
            for (Node a : top.All(GUMBO_TAG_A, li))
                if (Contains(Dom::Text(li), "月") && Contains(Dom::Text(li), "日")) other = Dom::Attr(a, "href");
    ASSERT_FALSE(other.empty());

    std::vector<Line> lines;
    std::vector<std::string> spanLinks;
    int serial = 0;
    // For each sale day, the first meeting page comes from the overview's first section03 link,
    // and the other meetings come from that page's own section03 links.
    for (int g = 1; g <= 2; ++g) {
        std::string overview = g == 1 ? top.Html() : c.Page(other);
        Dom o(overview);
        Node section = o.ByClass(GUMBO_TAG_DIV, "section03").at(0);
        std::string first = Dom::Attr(o.All(GUMBO_TAG_A, o.All(GUMBO_TAG_LI, section).at(0)).at(0), "href");
        Dom page(c.Page(first));
        std::vector<std::string> others;
        for (Node li : page.All(GUMBO_TAG_LI, page.ByClass(GUMBO_TAG_DIV, "section03").at(0)))
            for (Node a : page.All(GUMBO_TAG_A, li)) others.push_back(Dom::Attr(a, "href"));
        ReadMeeting(page, g, ++serial, spanLinks, lines);
        for (const std::string& address : others) ReadMeeting(Dom(c.Page(address)), g, ++serial, spanLinks, lines);
    }

    // Rows must come back in the day's meeting and race order, one per race and no extras.
    const sim::Day& day = service.day();
    size_t i = 0;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) {
            ASSERT_LT(i, lines.size());
            const Line& l = lines[i++];
            SCOPED_TRACE(m.venue + " " + std::to_string(r.no));
            EXPECT_EQ(l.group, m.day);
            EXPECT_EQ(l.venue, m.venue);
            // stoi drops leading zeros from the code so it compares with the number read from the
            // class name.
            EXPECT_EQ(l.code, std::to_string(std::stoi(m.code)));
            EXPECT_EQ(l.round, std::to_string(m.round));
            EXPECT_EQ(l.dayNo, std::to_string(m.dayNo));
            EXPECT_EQ(l.date, m.date.Japanese());
            EXPECT_EQ(l.stamp, "10:20");
            EXPECT_EQ(l.race, std::to_string(r.no) + "R");
            EXPECT_EQ(l.post, sim::Hhmm(r.post));
            EXPECT_EQ(l.name, r.name);
            EXPECT_EQ(l.weather, m.weather + "／" + m.going);
            EXPECT_EQ(l.seventh, std::to_string(r.Runners()) + "頭");
            // Every address fits its field of the schedule file.
            EXPECT_LE(Bytes(l.card), 60);
            EXPECT_LE(Bytes(l.odds), 100);
            EXPECT_LE(Bytes(l.result), 60);
            EXPECT_LE(Bytes(l.meeting), 128);
            EXPECT_LE(Bytes(l.name), 60);
            EXPECT_TRUE(Contains(c.Page(l.card), "出 走 表"));
            EXPECT_TRUE(Contains(c.Page(l.odds), "<frame name=\"Left\""));
            EXPECT_TRUE(Contains(c.Page(l.meeting), "race_name\">" + m.venue + "競馬"));
            // 620 is 10:20 in minutes. Day-2 races and races not yet posted are on sale, races
            // past their result are final, and those between are closed. Only final day-1 races
            // link a result.
            bool done = 620 >= r.resultAt;
            EXPECT_EQ(l.status, m.day == 2 || 620 < r.post ? "発売中" : done ? "確定" : "締切");
            EXPECT_EQ(l.result.empty(), !done || m.day == 2);
            if (!l.result.empty()) {
                EXPECT_TRUE(Contains(c.Page(l.result), "タイム/着差"));
            }
        }
    EXPECT_EQ(i, lines.size());
}

// Finds a race (any seed) that satisfies `want`, at a clock after its result.
struct Pick {
    std::unique_ptr<sim::Service> service;
    const sim::Meeting* m = nullptr;
    const sim::Race* r = nullptr;
};

// Searches seeds 1 to 299 with the clock at 23:00 for the first day-1 race that matches.
Pick RaceWhere(const std::function<bool(const sim::Race&)>& want) {
    for (int seed = 1; seed < 300; ++seed) {
        auto service = std::make_unique<sim::Service>(MakeOptions(seed, "23:00", 4));
        for (const sim::Meeting& m : service->day().meetings)
            for (const sim::Race& r : m.races)
                if (m.day == 1 && want(r)) {
                    Pick p;
                    p.m = &m;
                    p.r = &r;
                    p.service = std::move(service);
                    return p;
                }
    }
    ADD_FAILURE() << "no such race";
    return {};
}

sim::PageContext Ctx(const sim::Service& s, int minute) {
    sim::PageContext c;
    c.day = &s.day();
    c.base = "http://127.0.0.1:8080/keiba/pc";
    c.now = minute * 60.0;
    return c;
}

TEST(RaceCardPage, HeaderAndEntriesSitWhereTheReaderLooks) {
    Pick p = RaceWhere([](const sim::Race& r) { return r.Runners() == 12; });
    // One hour and ten minutes before post, on either side of the weight announcement.
    for (int minute : {p.r->post - 60, p.r->post - 10}) {
        Dom d(sim::RaceCardPage(Ctx(*p.service, minute), *p.m, *p.r));
        std::vector<std::string> header;
        for (Node t : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_sub"))
            for (Node td : d.All(GUMBO_TAG_TD, t))
                if (header.size() < 10 && !Contains(d.Html(), "<option value=")) header.push_back(Dom::Trimmed(td));
        ASSERT_EQ(header.size(), 10u);
        EXPECT_EQ(header[0], p.m->venue);
        EXPECT_EQ(header[1], p.m->date.Japanese());
        EXPECT_EQ(Num(header[4]), p.r->no);
        EXPECT_EQ(header[5], p.r->name);
        EXPECT_EQ(header[7], p.r->conditions);
        EXPECT_TRUE(Contains(header[8], p.r->surface + std::to_string(p.r->distance) + "m"));
        EXPECT_TRUE(Contains(header[8], "発走時刻 " + sim::Hhmm(p.r->post)));

        Node entries = nullptr;
        for (Node t : d.All(GUMBO_TAG_TABLE)) {
            auto rows = Dom::Rows(t);
            if (!rows.empty() && Contains(Dom::Text(Dom::Cells(rows[0])[0]), "出 走 表")) entries = t;
        }
        ASSERT_NE(entries, nullptr);
        int horse = 0, counter = 0, headCount = 0;
        std::map<int, std::vector<std::string>> cells;
        for (Node row : Dom::Rows(entries))
            for (Node cell : Dom::Cells(row)) {
                std::string inner = Dom::Trimmed(cell);
                bool number = !inner.empty() && inner.find_first_not_of("0123456789") == std::string::npos;
                // A cell of digits only, from 1 to 16 and without "＋", starts that horse's cells.
                // Counting from it, cell 1 is the name, 4 the jockey and 5 the weight; cells past
                // the eighth are dropped.
                if (!Contains(inner, "＋") && number && std::stoi(inner) >= 1 && std::stoi(inner) <= 16) {
                    horse = std::stoi(inner);
                    counter = 0;
                }
                if (horse) {
                    cells[horse].resize(8);
                    if (counter < 8) cells[horse][static_cast<size_t>(counter)] = inner;
                    ++counter;
                    // The last horse number seen, which for this race should be its runner count.
                    headCount = horse;
                }
            }
        EXPECT_EQ(headCount, 12);
        for (const sim::Horse& h : p.r->horses) {
            EXPECT_EQ(cells[h.no][1], h.name);
            EXPECT_EQ(cells[h.no][4], h.jockey);
            // Horse weights are announced 30 minutes before post.
            bool shown = minute >= p.r->post - 30 && !h.OutAt(minute);
            EXPECT_EQ(cells[h.no][5], shown ? std::to_string(h.weight) : "");
        }
    }
}

// Payout cells as the result and payout readers turn them into slots.
std::vector<std::pair<std::string, std::string>> SlotsOf(const Dom& d, Node table) {
    std::vector<std::pair<std::string, std::string>> v;
    for (Node row : Dom::Rows(table)) {
        auto cells = Dom::Cells(row);
        v.emplace_back(Dom::Trimmed(cells.at(0)), Dom::Trimmed(cells.at(1)));
    }
    (void)d;
    return v;
}

// The race's payouts for bet type t, as combination and yen text.
std::vector<std::pair<std::string, std::string>> Expected(const sim::Race& r, int t) {
    std::vector<std::pair<std::string, std::string>> v;
    for (const sim::Payout& p : r.pay[static_cast<size_t>(t)]) v.emplace_back(p.combo, sim::Yen(p.yen));
    return v;
}

TEST(ResultPage, RowsRefundsAndPayoutTablesReadBack) {
    for (bool deadHeat : {false, true}) {
        Pick p = RaceWhere([&](const sim::Race& r) {
            // One race with two second-type payouts (a dead heat), and one with refunds.
            return deadHeat ? r.pay[1].size() == 2 : !r.refunds.empty();
        });
        Dom d(sim::ResultPage(Ctx(*p.service, p.r->resultAt), *p.m, *p.r));
        ASSERT_TRUE(Contains(Dom::Text(d.All(GUMBO_TAG_DIV).at(0)), "競走成績"));
        std::string label, conditions;
        for (Node span : d.All(GUMBO_TAG_SPAN))
            if (Dom::Attr(span, "class") == "race_name1") label = Dom::Trimmed(span);
        for (Node td : d.All(GUMBO_TAG_TD))
            if (Contains(Dom::Text(td), "天候")) conditions = Dom::Trimmed(td);
        EXPECT_EQ(label, p.m->venue + " " + std::to_string(p.r->no) + "R");
        EXPECT_TRUE(Contains(conditions, p.m->date.Japanese() + " "));
        EXPECT_TRUE(Contains(conditions, " " + std::to_string(p.r->distance) + "m "));
        EXPECT_TRUE(Contains(conditions, "天候：" + p.m->weather + " 馬場：" + p.m->going));

        std::vector<std::vector<std::string>> rows;
        bool started = false;
        for (Node tr : d.All(GUMBO_TAG_TR, d.ByClass(GUMBO_TAG_DIV, "wp_result_section3").at(0))) {
            std::vector<std::string> cells;
            for (Node td : d.All(GUMBO_TAG_TD, tr)) cells.push_back(Dom::Trimmed(td));
            // Only rows after the one holding the "タイム/着差" heading are finishing rows.
            if (started) rows.push_back(cells);
            for (const std::string& c : cells) started = started || c == "タイム/着差";
        }
        ASSERT_EQ(static_cast<int>(rows.size()), p.r->Runners());
        EXPECT_EQ(rows[0][1], std::to_string(p.r->finish[0].horse));
        if (deadHeat) {
            EXPECT_EQ(rows[1][4], "同着");
        }

        std::vector<std::string> notes;
        for (Node td : d.All(GUMBO_TAG_TD, d.ByClass(GUMBO_TAG_DIV, "wp_result_section4").at(0)))
            if (std::string t = Dom::Trimmed(td); StartsWith(t, "返還対象") && Contains(t, "返還対象："))
                notes.push_back(t.substr(t.find("：") + 3));
        EXPECT_EQ(notes, p.r->refunds);

        // From the first "border_none" table on, table t holds bet type t.
        int t = 0;
        std::vector<Node> tables = d.All(GUMBO_TAG_TABLE);
        bool payouts = false;
        for (Node table : tables) {
            if (Dom::Attr(table, "class") == "border_none") {
                ++t;
                payouts = true;
                EXPECT_EQ(SlotsOf(d, table), Expected(*p.r, t)) << "bet type " << t;
            } else {
                // Once the payout tables begin, every later table must be one of them.
                EXPECT_FALSE(payouts) << "a table among the payout tables";
            }
        }
        // Exactly nine payout tables, one per bet type.
        EXPECT_EQ(t, 9);
    }
}

TEST(ResultPage, BeforeTheResultShowsNoRows) {
    Pick p = RaceWhere([](const sim::Race&) { return true; });
    // One minute before the result the title is shown, but there are no finishing rows and no
    // payout tables.
    Dom d(sim::ResultPage(Ctx(*p.service, p.r->resultAt - 1), *p.m, *p.r));
    EXPECT_TRUE(Contains(Dom::Text(d.All(GUMBO_TAG_DIV).at(0)), "競走成績"));
    EXPECT_FALSE(Contains(d.Html(), "タイム/着差"));
    EXPECT_FALSE(Contains(d.Html(), "border_none"));
}

TEST(PayoutListPage, RacesBetTypesAndRefundNotesReadBack) {
    Pick p = RaceWhere([](const sim::Race& r) { return !r.refunds.empty(); });
    Dom d(sim::PayoutListPage(Ctx(*p.service, 23 * 60), *p.m));
    Node head = d.ByClass(GUMBO_TAG_DIV, "table-01 wp_payout_section1").at(0);
    EXPECT_EQ(Dom::Trimmed(d.All(GUMBO_TAG_P, head).at(0)), p.m->venue + " " + p.m->date.Japanese());
    int race = 0, type = 0;
    std::map<int, std::vector<std::string>> notes;
    std::map<int, std::vector<std::vector<std::pair<std::string, std::string>>>> got;
    // A row with a header cell starts a race, read from its number. Payout tables follow in bet
    // type order, and a refund cell in table row `row` is that race's note number row+1.
    for (Node tr : d.All(GUMBO_TAG_TR)) {
        auto ths = d.All(GUMBO_TAG_TH, tr);
        if (!ths.empty()) {
            race = static_cast<int>(Num(Dom::Trimmed(ths[0])));
            type = 0;
        }
        for (Node table : d.All(GUMBO_TAG_TABLE, tr)) {
            if (Dom::Attr(table, "class") == "border_none") {
                ++type;
                got[race].push_back(SlotsOf(d, table));
            }
            auto rows = Dom::Rows(table);
            for (size_t row = 0; row < rows.size(); ++row)
                for (Node cell : Dom::Cells(rows[row]))
                    if (Dom::Attr(cell, "class") == "henkan") {
                        notes[race].resize(row + 1);
                        notes[race][row] = Dom::Trimmed(cell);  // note number row + 1
                    }
        }
    }
    for (const sim::Race& r : p.m->races) {
        // Every race of the meeting has all nine bet types, compared in order with the race's own
        // payouts and refund notes.
        ASSERT_EQ(got[r.no].size(), 9u) << r.no;
        for (int t = 1; t <= 9; ++t) EXPECT_EQ(got[r.no][static_cast<size_t>(t - 1)], Expected(r, t));
        EXPECT_EQ(notes[r.no], r.refunds);
    }
}

}  // namespace
