/*
 * Builds HTML strings shaped like the service's pages for the parsing benchmarks. Header gives the
 * shared head, menu form and time table; MeetingPage and OddsPage each start from it and append
 * their own tables. Each call builds a new string, with no shared state.
 */
#pragma once
// Pages at the size and shape the service sends, for the benchmarks.
#include <string>

namespace bench {

// Both pages start with this prefix, so every parse also walks the script, style, two selects and
// the one-cell time table.
inline std::string Header() {
    return "<html><head><title>インターネット投票</title>"
           "<script>function go(){}</script><style>td{padding:1px}</style></head><body>"
           "<form name=\"Menu\"><div class=\"section01\">開催要領</div>"
           "<select name=\"PLACE\"><option value=\"20\" selected>大井</option>"
           "<option value=\"21\">川崎</option></select>"
           "<select name=\"Race\"><option>1</option><option selected>11</option></select></form>"
           "<table class=\"tbl_01 tbl_01_sub\"><tr><td><b>15:20現在</b></td></tr></table>";
}

// A meeting page: twelve race rows of eight cells, with links.
inline std::string MeetingPage() {
    std::string h = Header();
    h += "<div class=\"section04\"><span class=\"sprite-pc jo_20\"></span>"
         "<span class=\"date\">12月25日(木)</span><span class=\"race_name\">第10回 大井競馬 "
         "3日</span></div>"
         "<table class=\"tbl_01\">";
    for (int r = 1; r <= 12; ++r) {
        const std::string n = std::to_string(r);
        // Eight cells a row, four of them links carrying the race number; the start time is
        // 15:(10+r), so race 1 shows 15:11 and race 12 shows 15:22.
        h += "<tr><td class=\"val-middle w30px\"><a href=\"?HANDLERR=P160S&RACER=" + n + "\">" + n +
             "R</a></td><td>15:" + std::to_string(10 + r) +
             "</td><td><a href=\"?HANDLERR=P140S&RACER=" + n +
             "\">サラ系一般 Ｃ３ 特別レース名</a></td><td>晴 良</td>"
             "<td><a href=\"?HANDLERR=P170S&RACER=" +
             n + "\">オッズ</a></td><td><a href=\"?HANDLERR=P190S&RACER=" + n +
             "\">発売中</a></td><td>12頭</td><td><a href=\"#\">投票</a></td></tr>";
    }
    return h + "</table></body></html>";
}

// A trio page for one first horse of a 16-horse race: the folded matrix of
// partner cells, and the win table.
inline std::string OddsPage() {
    std::string h = Header();
    h += "<table class=\"tbl_01 tbl_01_odds\"><tr><th>三連勝複式オッズ</th></tr>";
    for (int g = 1; g <= 15; ++g) {
        h += "<tr align=\"right\">";
        for (int c = 1; c <= 8; ++c) {
            // Each of the 15 rows holds 8 pairs of cells, partner g then odds 100+g*c plus ".5";
            // g=3, c=4 gives "112.5", so 240 odds cells in all.
            h += "<td class=\"kaime_color right\">" + std::to_string(g) + "</td><td class=\"odds_" +
                 std::to_string(c) + "\">" + std::to_string(100 + g * c) + ".5</td>";
        }
        h += "</tr>";
    }
    h += "</table><table class=\"tbl_01 tbl_01_odds\">";
    for (int u = 1; u <= 16; ++u)
        h += "<tr><td class=\"waku_color0" + std::to_string((u + 1) / 2) + "\">" +
             std::to_string((u + 1) / 2) + "</td><td>" + std::to_string(u) +
             "</td><td>ウマノナマエ" + std::to_string(u) +
             "</td><td>12.3</td><td>1.2-1.5</td></tr>";
    return h + "</table></body></html>";
}

}  // namespace bench
