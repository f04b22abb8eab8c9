/*
 * Renders the race pages: the meeting's race list, the odds frameset and the odds pages of seven
 * kinds, the race card, the result and the payout list. OddsPage checks the kind, computes the
 * Odds once at the earlier of the clock minute and post time, builds a scratch test for that same
 * minute, and passes both to one table builder per kind under the selectors OddsHead writes. Odds
 * freeze at post: Final, Stamp and that clamp all compare the clock minute with r.post, while
 * results and payouts stay hidden until r.resultAt. Horse numbers start at 1 and index r.horses at
 * number - 1, so the builders need the horses stored in number order.
 */
#include <algorithm>
#include <functional>

#include "sim/pages.h"

namespace sim {
namespace {

// Shorthand for the decimal text of a number.
std::string N(long v) { return std::to_string(v); }

// The race list query of a meeting; TopPage builds links of the same shape.
std::string MeetingQuery(const Meeting& m) {
    return "HANDLERR=P110S&DAY=" + N(m.day) + "&JYO=" + m.code;
}

// kind and first are left out when zero: day 1, code "05", race 3, kind 8, first 2 give
// "HANDLERR=P121S&DAY=1&JYO=05&RACER=3&KINDINFOR=8&UMANUM=2".
std::string OddsQuery(const Meeting& m, int race, int kind = 0, int first = 0) {
    std::string q = "HANDLERR=P121S&DAY=" + N(m.day) + "&JYO=" + m.code + "&RACER=" + N(race);
    if (kind) q += "&KINDINFOR=" + N(kind);
    if (first) q += "&UMANUM=" + N(first);
    return q;
}

// True from the post minute on, when the odds are final.
bool Final(const PageContext& c, const Race& r) { return c.Minute() >= r.post; }

std::string Stamp(const PageContext& c, const Race& r) {
    return Final(c, r) ? "最終オッズ" : Hhmm(c.Minute()) + "現在";
}

// The cell for a combination that includes a scratched horse.
std::string Red() { return "<td><font color=\"red\">-</font></td>"; }
// Fills one number-and-odds pair of columns with nothing.
std::string Empty2() { return "<td colspan=\"2\"></td>"; }

// The selections and time stamp every odds page starts with.
std::string OddsHead(const PageContext& c, const Meeting& m, const Race& r, int kind) {
    // Each venue option points at race 1 of its meeting; the current one is found by address, so m
    // must be an element of c.day->meetings, not a copy.
    std::string s = "<table class=\"tbl_01 tbl_01_sub\">\n<tr><td><select name=\"PLACE\" "
                    "onchange=\"location.href=this.value\">\n";
    for (const Meeting& o : c.day->meetings)
        s += "<option value=\"" + c.Href(OddsQuery(o, 1)) + "\"" + (&o == &m ? " selected" : "") +
             ">" + Esc(VenueLabel(o)) + "</option>\n";
    s += "</select></td>\n<td><select name=\"Race\" onchange=\"location.href=this.value\">\n";
    // One option per race of the current meeting, the current race matched by number.
    for (const Race& o : m.races)
        s += "<option value=\"" + c.Href(OddsQuery(m, o.no)) + "\"" + (o.no == r.no ? " selected" : "") +
             ">" + N(o.no) + "R</option>\n";
    s += "</select></td>\n<td>発走 " + Hhmm(r.post) + "</td>\n<td><b>" + Stamp(c, r) +
         "</b></td></tr>\n</table>\n";
    // These codes must match the cases OddsPage handles.
    static const std::pair<int, const char*> kinds[] = {{1, "単勝複勝"}, {3, "枠複枠単"}, {5, "馬複"},
                                                        {6, "馬単"},     {7, "ワイド"},   {8, "三連複"},
                                                        {9, "三連単"}};
    // The script is built from the unescaped Url plus the chosen option value, then escaped as a
    // whole for the attribute; choosing 5 sends the browser to the race's P121S address with
    // KINDINFOR=5 and no UMANUM.
    s += "<form name=\"link\" action=\"" + c.Href("") + "\" method=\"get\">\n<select name=\"SHIKILINK\" "
         "onchange=\"" + Esc("location.href='" + c.Url(OddsQuery(m, r.no)) + "&KINDINFOR='+this.value") +
         "\">\n";
    for (const auto& [code, label] : kinds) {
        // Left out when brackets are not sold, just as OddsPage returns "" for that kind.
        if (code == 3 && !r.BracketsSold()) continue;
        s += "<option value=\"" + N(code) + "\"" + (code == kind ? " selected" : "") + ">" + label +
             "</option>\n";
    }
    s += "</select>\n</form>\n";
    return s;
}

std::string WinPlace(const PageContext& c, const Race& r, const Odds& o) {
    std::string s = "<table class=\"tbl_01 tbl_01_odds\">\n"
                    "<tr><th>枠</th><th>馬番</th><th>馬名</th><th>単勝</th><th>複勝</th></tr>\n";
    for (const Horse& h : r.horses) {
        s += "<tr>";
        // The bracket cell is written only when the previous horse, at index no - 2, is in another
        // bracket, and it spans every horse of its bracket, so same-bracket horses must be
        // adjacent in number order. Horses 7 and 8 in bracket 6 give one cell with rowspan 2 on
        // horse 7's row.
        if (h.no == 1 || r.horses[static_cast<size_t>(h.no - 2)].waku != h.waku) {
            int span = 0;
            for (const Horse& x : r.horses) span += x.waku == h.waku ? 1 : 0;
            s += "<td class=\"waku_color0" + N(h.waku) + "\"" +
                 (span > 1 ? " rowspan=\"" + N(span) + "\"" : std::string()) + ">" + N(h.waku) + "</td>";
        }
        s += "<td>" + N(h.no) + "</td><td>" + Esc(h.name) + "</td>";
        // Tested at min(now, post), like OddsPage, so a horse scratched after post still shows its
        // odds here.
        if (h.OutAt(std::min(c.Minute(), r.post)))
            s += "<td class=\"odds_tan\">" + h.scratchKind + "</td><td class=\"odds_fuku\">-</td>";
        else
            s += "<td class=\"odds_tan\">" + OddsText(o.win[static_cast<size_t>(h.no)]) +
                 "</td><td class=\"odds_fuku\">" + OddsText(o.placeLo[static_cast<size_t>(h.no)]) + "-" +
                 OddsText(o.placeHi[static_cast<size_t>(h.no)]) + "</td>";
        s += "</tr>\n";
    }
    s += "</table>\n";
    return s;
}

// Zero or negative odds give a red dash instead of a figure.
std::string BracketCell(double odds, const char* cls) {
    return odds > 0 ? std::string("<td class=\"") + cls + "\">" + OddsText(odds) + "</td>"
                    : "<td bgcolor=\"red\">-</td>";
}

std::string Brackets(const Odds& o) {
    // Always eight brackets, whatever the number of runners.
    std::string s = "<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"16\">枠番連勝複式オッズ</td></tr>\n<tr>";
    for (int a = 1; a <= 8; ++a) s += "<th colspan=\"2\">" + N(a) + "</th>";
    s += "</tr>\n";
    // Row g holds, under each bracket a, the pair (a, a + g - 1) while the partner stays within 8:
    // row 1 is the same-bracket pairs, and row 3 runs from (1,3) to (6,8), six cells.
    for (int g = 1; g <= 8; ++g) {
        s += "<tr align=\"right\">";
        for (int a = 1; a + g - 1 <= 8; ++a) {
            int b = a + g - 1;
            s += "<td class=\"waku_color0" + N(b) + "\">" + N(b) + "</td>" +
                 BracketCell(o.wakQ[Odds::W2(a, b)], "odds_wakpuku");
        }
        s += "</tr>\n";
    }
    s += "</table>\n<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"16\">枠番連勝単式オッズ</td></tr>\n<tr>";
    for (int a = 1; a <= 8; ++a) s += "<th colspan=\"2\">" + N(a) + "</th>";
    s += "</tr>\n";
    // A full 8 by 8 grid, row b under column a, same-bracket cells included.
    for (int b = 1; b <= 8; ++b) {
        s += "<tr align=\"right\">";
        for (int a = 1; a <= 8; ++a)
            s += "<td class=\"waku_color0" + N(b) + "\">" + N(b) + "</td>" +
                 BracketCell(o.wakE[Odds::W2(a, b)], "odds_wakutan");
        s += "</tr>\n";
    }
    s += "</table>\n";
    return s;
}

// The folded pair matrix of 馬複 and ワイド: column c holds the partners of
// horse c (a heading row, then partner b at row b - c + 1) and below them the
// partners of horse 17 - c (heading at row 18 - c, partner b at row b + 1).
std::string PairMatrix(const Race& r, const char* title,
                       const std::function<std::string(int, int)>& oddsCell) {
    const int n = r.Runners();
    // With n = 12 there are 8 columns and 13 rows: column 1 holds partners 2 to 12 of horse 1 in
    // rows 2 to 12, and column 8 holds partners 9 to 12 of horse 8 in rows 2 to 5 and, folded,
    // partners 10 to 12 of horse 9 in rows 11 to 13.
    const int cols = n >= 9 ? 8 : n - 1;
    // The extra row makes room for partner n of a folded horse at row n + 1; with 9 or fewer
    // runners no column folds.
    const int rows = n >= 10 ? n + 1 : n;
    std::string s = "<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"16\">" + std::string(title) +
                    "</td></tr>\n<tr>";
    for (int c = 1; c <= cols; ++c) s += "<th colspan=\"2\">" + N(c) + "</th>";
    s += "</tr>\n";
    for (int g = 1; g <= rows; ++g) {
        s += "<tr align=\"right\">";
        for (int c = 1; c <= cols; ++c) {
            int a = 0, b = 0;
            // Both branches give a < b, so oddsCell gets the smaller number first; row 1 and the
            // rows between a column's two parts stay empty.
            if (c <= n - 1 && g >= 2 && g <= n - c + 1) {
                a = c;
                b = c + g - 1;
            } else if (int f = 17 - c; f >= 9 && f <= n - 1 && g >= f + 2 && g <= n + 1) {
                a = f;
                b = g - 1;
            }
            if (a)
                s += "<td class=\"kaime_color\">" + N(b) + "</td>" + oddsCell(a, b);
            else
                s += Empty2();
        }
        s += "</tr>\n";
    }
    s += "</table>\n";
    return s;
}

std::string Exacta(const Race& r, const Odds& o, const std::function<bool(int)>& out) {
    const int n = r.Runners();
    std::string s = "<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"16\">馬番連勝単式オッズ</td></tr>\n";
    // First horses go eight to a block; each block has a row of their numbers and then n - 1 rows
    // of seconds.
    for (int block = 0; block * 8 < n; ++block) {
        int lo = block * 8 + 1, hi = std::min(n, block * 8 + 8);
        s += "<tr>";
        for (int a = lo; a <= hi; ++a) s += "<td colspan=\"2\">" + N(a) + "</td>";
        s += "</tr>\n";
        for (int k = 1; k <= n - 1; ++k) {
            s += "<tr align=\"right\">";
            for (int a = lo; a <= hi; ++a) {
                // Row k skips the first horse: with ten runners and a = 3, rows 1 to 9 give
                // seconds 1, 2, 4 and so on up to 10.
                int b = k < a ? k : k + 1;
                s += "<td class=\"kaime_color right\">" + N(b) + "</td>";
                // A scratch of either horse turns the cell into a red dash.
                if (out(a) || out(b))
                    s += Red();
                else
                    s += "<td class=\"odds_umatan\">" + OddsText(o.umaE[Odds::I2(a, b)]) + "</td>";
            }
            s += "</tr>\n";
        }
    }
    s += "</table>\n";
    return s;
}

std::string Chooser(const PageContext& c, const Meeting& m, const Race& r, int kind, int first,
                    const char* name) {
    // The hidden input keeps the current first horse; each link reopens the same kind with that
    // horse as first.
    std::string s = "<p class=\"uma_select\"><input type=\"hidden\" name=\"" + std::string(name) +
                    "\" value=\"" + N(first) + "\">軸馬";
    for (const Horse& h : r.horses)
        s += " <a name=\"" + std::string(name) + "\" href=\"" + c.Href(OddsQuery(m, r.no, kind, h.no)) +
             "\">" + N(h.no) + "</a>";
    s += "</p>\n";
    return s;
}

std::string AxisLink(const PageContext& c, const Meeting& m, const Race& r, int kind, int first) {
    // first must lie in 1..Runners, which OddsPage ensures by clamping; the name is read at index
    // first - 1.
    return "<a href=\"" + c.Href(OddsQuery(m, r.no, kind, first)) + "\">" + N(first) + "号馬：" +
           Esc(r.horses[static_cast<size_t>(first - 1)].name) + "</a>";
}

// Trio page of one first horse: second horse b in column b - 1 (heading in
// row 1, third c in row c - b + 1) and, folded, b >= 10 in column 18 - b
// (heading in row b, third c in row c).
std::string Trio(const PageContext& c, const Meeting& m, const Race& r, const Odds& o, int first,
                 const std::function<bool(int)>& out) {
    const int n = r.Runners();
    // A second horse sells only above the first and below n, which leaves a higher third, so each
    // cell is one set first < b < third.
    auto sells = [&](int b) { return b > first && b <= n - 1; };
    // 0 = empty, -1 = folded heading, else the third horse; `b` gets the second.
    auto at = [&](int k, int g, int& b) {
        // Column k first holds b = k + 1 with thirds b + 1 to n from row 2; only where that misses
        // row g does the folded b = 18 - k apply, with its number as a heading at row b and thirds
        // from row b + 1. With 14 runners and first 1, column 5 holds 6 with thirds 7 to 14 in
        // rows 2 to 9, then 13 as heading at row 13 and 14 below it.
        b = k + 1;
        if (sells(b) && g >= 2 && g + k <= n) return g + k;
        b = 18 - k;
        if (b >= 10 && b <= 16 && sells(b)) {
            if (g == b) return -1;
            if (g > b && g <= n) return g;
        }
        return 0;
    };
    // The table is as tall as the lowest row any column uses; with first horse n - 1 or n nothing
    // sells, so only the heading row remains and it is all empty.
    int rows = 1;
    for (int k = 1; k <= 8; ++k)
        for (int g = 2; g <= 16; ++g) {
            int b;
            if (at(k, g, b) != 0) rows = std::max(rows, g);
        }
    std::string s = "<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"16\">三連勝複式オッズ　" +
                    AxisLink(c, m, r, 8, first) + "</td></tr>\n<tr align=\"right\">";
    for (int k = 1; k <= 8; ++k) s += sells(k + 1) ? "<td colspan=\"2\">" + N(k + 1) + "</td>" : Empty2();
    s += "</tr>\n";
    for (int g = 2; g <= rows; ++g) {
        s += "<tr align=\"right\">";
        for (int k = 1; k <= 8; ++k) {
            int b;
            int third = at(k, g, b);
            if (third == 0)
                s += Empty2();
            else if (third < 0)
                s += "<td colspan=\"2\">" + N(b) + "</td>";
            else if (out(first) || out(b) || out(third))
                s += "<td class=\"kaime_color right\">" + N(third) + "</td>" + Red();
            else
                s += "<td class=\"kaime_color right\">" + N(third) + "</td><td class=\"odds_sanpuku\">" +
                     OddsText(o.Trio(first, b, third)) + "</td>";
        }
        s += "</tr>\n";
    }
    s += "</table>\n";
    return s;
}

// Trifecta page of one first horse: one column per second horse in number
// order, one row per third horse in number order.
std::string Trifecta(const PageContext& c, const Meeting& m, const Race& r, const Odds& o, int first,
                     const std::function<bool(int)>& out) {
    const int n = r.Runners();
    std::string s = "<form name=\"Odds\" action=\"" + c.Href("") + "\" method=\"get\">\n"
                    "<table class=\"tbl_01 tbl_01_odds\">\n<tr><td colspan=\"30\">三連勝単式オッズ　" +
                    AxisLink(c, m, r, 9, first) + "</td></tr>\n<tr>";
    // Column col shows horse col, or col + 1 from the first horse on, so the first horse never
    // appears as a second.
    for (int col = 1; col <= n - 1; ++col) s += "<th colspan=\"2\">" + N(col < first ? col : col + 1) + "</th>";
    s += "</tr>\n";
    for (int g = 1; g <= n - 2; ++g) {
        s += "<tr align=\"right\">";
        for (int col = 1; col <= n - 1; ++col) {
            int b = col < first ? col : col + 1;
            int third = 0;
            // The third in row g is the g-th horse that is neither the first nor the second: with
            // five runners, first 2 and second 3, rows 1 to 3 give 1, 4 and 5.
            for (int x = 1, seen = 0; x <= n; ++x) {
                if (x == first || x == b) continue;
                if (++seen == g) {
                    third = x;
                    break;
                }
            }
            s += "<td class=\"kaime_color right\">" + N(third) + "</td>";
            if (out(first) || out(b) || out(third))
                s += Red();
            else
                s += "<td class=\"odds_santan\">" + OddsText(o.tri[Odds::I3(first, b, third)]) + "</td>";
        }
        s += "</tr>\n";
    }
    s += "</table>\n</form>\n";
    return s;
}

std::string Status(const PageContext& c, const Race& r, std::string& link) {
    // Three states from the minute: on sale before post, closed until resultAt, final after that;
    // only the final state sets link, to a P170S prefix the caller completes with the race key, so
    // link must come in empty.
    const int minute = c.Minute();
    if (minute < r.post) return "発売中";
    if (minute < r.resultAt) return "締切";
    link = "HANDLERR=P170S&RK=";
    return "確定";
}

}  // namespace

std::string MeetingPage(const PageContext& c, const Meeting& m) {
    // The refresh link reopens this same page; below it come the venues of the same day group, the
    // current one unlinked by address.
    std::string b = "<div class=\"section02\">\n<p>" + Hhmm(c.Minute()) + "現在</p>\n<span><a href=\"" +
                    c.Href(MeetingQuery(m)) + "\">最新の情報に更新</a></span>\n</div>\n";
    b += "<div class=\"section03\">\n<ul>\n";
    for (const Meeting& o : c.day->meetings) {
        if (o.day != m.day) continue;
        if (&o == &m)
            b += "<li>" + Esc(o.venue) + "</li>\n";
        else
            b += "<li><a href=\"" + c.Href(MeetingQuery(o)) + "\">" + Esc(o.venue) + "</a></li>\n";
    }
    b += "</ul>\n</div>\n";
    b += "<div class=\"section04\">\n<span class=\"sprite-pc jo_" + m.code + "\"></span>\n<span class=\"date\">" +
         m.date.Japanese() + "</span>\n<span class=\"race_name\">" + Esc(m.venue) + "競馬 第" + N(m.round) +
         "回 第" + N(m.dayNo) + "日</span>\n</div>\n";
    b += "<table class=\"tbl_01\">\n<tr><th>R</th><th>発走</th><th>レース名</th><th>天候／馬場</th>"
         "<th>オッズ</th><th>発売</th><th>頭数</th><th>投票</th></tr>\n";
    for (const Race& r : m.races) {
        // link starts empty for each race, so only a final race's status becomes a link.
        std::string key = RaceKey(m.day, m.code, r.no), link;
        std::string status = Status(c, r, link);
        // The race name links P160S and the odds cell P120S, both with the race key; the vote link
        // is the same P200S address on every row.
        b += "<tr><td class=\"val-middle w30px\">" + N(r.no) + "R</td><td>" + Hhmm(r.post) +
             "</td><td><a href=\"" + c.Href("HANDLERR=P160S&RK=" + key) + "\">" + Esc(r.name) +
             "</a></td><td>" + Esc(m.weather + "／" + m.going) + "</td><td><a href=\"" +
             c.Href("HANDLERR=P120S&RK=" + key) + "\">オッズ</a></td><td>";
        b += link.empty() ? status : "<a href=\"" + c.Href(link + key) + "\">" + status + "</a>";
        b += "</td><td>" + N(r.Runners()) + "頭</td><td><a href=\"" + c.Href("HANDLERR=P200S") +
             "\">投票</a></td></tr>\n";
    }
    b += "</table>\n";
    return Document(c, m.venue + " レース一覧", b);
}

std::string OddsFramesetPage(const PageContext& c, const Meeting& m, const Race& r) {
    // Writes its own head and a frameset instead of using kHead and Document, so there is no menu;
    // the single frame, Left, loads the race's P121S address without a kind, which OddsPage reads
    // as kind 1.
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
           "<title>OVAT4 インターネット投票</title>\n</head>\n<frameset cols=\"*\">\n"
           "<frame name=\"Left\" src=\"" + c.Href(OddsQuery(m, r.no)) + "\">\n</frameset>\n</html>\n";
}

std::string OddsPage(const PageContext& c, const Meeting& m, const Race& r, int kind, int first) {
    // A missing kind means win and place.
    if (kind == 0) kind = 1;
    if (kind == 3 && !r.BracketsSold()) return "";
    // Kinds 2 and 4 and anything outside 1 to 9 give an empty string, as does bracket when it is
    // not sold.
    if (kind != 1 && kind != 3 && (kind < 5 || kind > 9)) return "";
    // Odds and scratches freeze at post: with post at minute 600, a clock at minute 615 still
    // shows the odds of minute 600.
    const int minute = std::min(c.Minute(), r.post);
    // The odds come from the plan's seed, the race's tag and the minute, so the same seed and
    // minute give the same figures.
    Odds o = OddsAt(r, c.day->plan.seed, RaceTag(m.day, m.code, r.no), minute);
    // Takes a horse number and reads index number - 1.
    auto out = [&](int h) { return r.horses[static_cast<size_t>(h - 1)].OutAt(minute); };
    // A missing or out-of-range UMANUM lands on the nearest valid horse, so 0 becomes 1.
    first = std::clamp(first, 1, r.Runners());
    std::string b = OddsHead(c, m, r, kind);
    switch (kind) {
        case 1: b += WinPlace(c, r, o); break;
        case 3: b += Brackets(o); break;
        case 5:
            b += PairMatrix(r, "馬番連勝複式オッズ", [&](int a, int x) {
                return out(a) || out(x) ? Red()
                                        : "<td class=\"odds_umaren\">" + OddsText(o.Quinella(a, x)) + "</td>";
            });
            break;
        case 6: b += Exacta(r, o, out); break;
        case 7:
            b += PairMatrix(r, "ワイドオッズ", [&](int a, int x) {
                // PairMatrix already passes a < x; taking min and max keeps the index in that
                // order for any caller.
                int i = Odds::I2(std::min(a, x), std::max(a, x));
                return out(a) || out(x) ? Red()
                                        : "<td class=\"odds_wide\">" + OddsText(o.wideLo[i]) + "<br>-" +
                                              OddsText(o.wideHi[i]) + "</td>";
            });
            break;
        case 8:
            b += Chooser(c, m, r, 8, first, "sanrenLink1-1");
            b += Trio(c, m, r, o, first, out);
            break;
        case 9:
            b += Chooser(c, m, r, 9, first, "santanLink1-1");
            b += Trifecta(c, m, r, o, first, out);
            break;
    }
    return Document(c, "オッズ", b);
}

std::string RaceCardPage(const PageContext& c, const Meeting& m, const Race& r) {
    const int minute = c.Minute();
    // Body weights and their change appear from 30 minutes before post: with post at minute 600
    // they show from minute 570. The minute is not clamped, unlike on the odds pages.
    const bool weights = minute >= r.post - 30;
    std::string b = "<table class=\"tbl_01 tbl_01_sub\">\n<tr><th>場名</th><th>日付</th><th>回</th><th>日目</th>"
                    "<th>レース</th><th>競走名</th><th>クラス</th><th>条件</th><th>コース</th><th>頭数</th></tr>\n<tr>";
    b += "<td>" + Esc(m.venue) + "</td><td>" + m.date.Japanese() + "</td><td>第" + N(m.round) +
         "回</td><td>第" + N(m.dayNo) + "日</td><td>" + N(r.no) + "R</td><td>" + Esc(r.name) + "</td><td>" +
         Esc(r.cls) + "</td><td>" + Esc(r.conditions) + "</td><td>" + r.surface + N(r.distance) +
         "m 右 発走時刻 " + Hhmm(r.post) + "</td><td>" + N(r.Runners()) + "頭</td></tr>\n</table>\n";
    b += "<table class=\"tbl_01 tbl_01_card\">\n<tr><td colspan=\"8\">出 走 表</td></tr>\n"
         "<tr><th>馬番</th><th>馬名</th><th>性齢</th><th>負担重量</th><th>騎手</th><th>馬体重</th>"
         "<th>増減</th><th>調教師</th></tr>\n";
    char carried[16];
    for (const Horse& h : r.horses) {
        bool out = h.OutAt(minute);
        // One decimal place: 57 prints as "57.0".
        std::snprintf(carried, sizeof carried, "%.1f", h.carried);
        // A scratched horse shows no weight and, where the trainer would be, 出走 followed by its
        // scratchKind.
        b += "<tr><td>" + N(h.no) + "</td><td>" + Esc(h.name) + "</td><td>" + Esc(h.sexAge) + "</td><td>" +
             carried + "</td><td>" + Esc(h.jockey) + "</td><td>" +
             (weights && !out ? N(h.weight) : std::string()) + "</td><td>" +
             (weights && !out ? h.change : std::string()) + "</td><td>" +
             (out ? "出走" + h.scratchKind : Esc(h.trainer)) + "</td></tr>\n";
    }
    b += "</table>\n";
    return Document(c, "出馬表", b);
}

std::string ResultPage(const PageContext& c, const Meeting& m, const Race& r) {
    // Until resultAt the page holds only a message that the race's result is not yet final.
    if (c.Minute() < r.resultAt)
        return Document(c, "競走成績", "<p class=\"message\">" + N(r.no) + "Rの成績はまだ確定していません。</p>\n");
    // Any surface but 芝 prints as ダート.
    std::string b = "<div class=\"wp_result_section2\">\n<p><span class=\"race_name1\">" + Esc(m.venue) + " " +
                    N(r.no) + "R</span> <span class=\"race_title\">" + Esc(r.name) + "</span></p>\n<table>\n<tr><td>" +
                    m.date.Japanese() + " " + (r.surface == "芝" ? "芝" : "ダート") + " " + N(r.distance) +
                    "m 天候：" + m.weather + " 馬場：" + m.going + "</td></tr>\n</table>\n</div>\n";
    b += "<div class=\"wp_result_section3\">\n<table>\n<tr><td>着順</td><td>馬番</td><td>馬名</td><td>騎手</td>"
         "<td>タイム/着差</td></tr>\n";
    auto row = [&](const std::string& first, const Horse& h, const std::string& time) {
        b += "<tr><td>" + first + "</td><td>" + N(h.no) + "</td><td>" + Esc(h.name) + "</td><td>" +
             Esc(h.jockey) + "</td><td>" + Esc(time) + "</td></tr>\n";
    };
    // Finishers appear in r.finish order; a place of 0 or less prints as 中止, and f.horse is a
    // horse number.
    for (const Finisher& f : r.finish)
        row(f.place > 0 ? N(f.place) : "中止", r.horses[static_cast<size_t>(f.horse - 1)], f.time);
    // After the finishers comes every horse out by post time, with its scratchKind in the place
    // column.
    for (const Horse& h : r.horses)
        if (h.OutAt(r.post)) row(h.scratchKind, h, "");
    b += "</table>\n</div>\n<div class=\"wp_result_section4\">\n<table>\n";
    if (r.refunds.empty()) b += "<tr><td>返還対象なし</td></tr>\n";
    for (const std::string& note : r.refunds) b += "<tr><td>返還対象：" + Esc(note) + "</td></tr>\n";
    b += "</table>\n</div>\n<div class=\"wp_result_section5\">\n";
    // These indexes into r.pay are not the odds page kinds: 馬複 is 4 here but kind 5 there. Index 0
    // is unused, so pay needs at least ten entries.
    static const char* const names[] = {"", "単勝", "複勝", "枠複", "馬複", "枠単", "馬単", "ワイド", "三連複", "三連単"};
    for (int t = 1; t <= 9; ++t) {
        b += "<p>" + std::string(names[t]) + "</p>\n<table class=\"border_none\">\n";
        for (const Payout& p : r.pay[static_cast<size_t>(t)])
            b += "<tr><td>" + p.combo + "</td><td>" + Yen(p.yen) + "</td></tr>\n";
        b += "</table>\n";
    }
    b += "</div>\n";
    return Document(c, "競走成績", b);
}

std::string PayoutListPage(const PageContext& c, const Meeting& m) {
    static const char* const names[] = {"", "単勝", "複勝", "枠複", "馬複", "枠単", "馬単", "ワイド", "三連複", "三連単"};
    std::string b = "<div class=\"table-01 wp_payout_section1\">\n<p>" + Esc(m.venue) + " " + m.date.Japanese() +
                    "</p>\n<table class=\"payout_list\">\n";
    for (const Race& r : m.races) {
        // Races whose resultAt has not come are skipped; each listed race gets the payouts of
        // types 1 to 9, in the same index order as ResultPage, and its refund notes only when
        // there are any.
        if (c.Minute() < r.resultAt) continue;
        b += "<tr><th>" + N(r.no) + "R</th><th>" + Esc(r.name) + "</th></tr>\n<tr><td colspan=\"2\">\n";
        for (int t = 1; t <= 9; ++t) {
            b += "<p>" + std::string(names[t]) + "</p>\n<table class=\"border_none\">\n";
            for (const Payout& p : r.pay[static_cast<size_t>(t)])
                b += "<tr><td>" + p.combo + "</td><td>" + Yen(p.yen) + "</td></tr>\n";
            b += "</table>\n";
        }
        if (!r.refunds.empty()) {
            b += "<table class=\"henkan_list\">\n";
            for (const std::string& note : r.refunds) b += "<tr><td class=\"henkan\">" + Esc(note) + "</td></tr>\n";
            b += "</table>\n";
        }
        b += "</td></tr>\n";
    }
    b += "</table>\n</div>\n";
    return Document(c, "払戻金一覧", b);
}

}  // namespace sim
