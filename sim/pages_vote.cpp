/*
 * Builds the HTML for a three-frame betting screen, plus the confirmation, result and
 * receipt-inquiry pages that follow it. The left frame holds script data for the races still open
 * and offers venue, race and bet-type pulldowns. Choosing a bet type reloads the center frame with
 * DAY, JYO, RACER and SHIKI, and the center frame lists horses or brackets as radio buttons or
 * checkboxes. determine() checks that the center form's hidden fields match the left selection,
 * reads the picks, and passes them to the right frame's addBet. addBet collects hidden inputs,
 * which are posted to reach the confirmation page; the result and inquiry pages share
 * ReceiptTables.
 */
#include <cmath>

#include "shared/race/naming.h"
#include "sim/pages.h"

namespace sim {
namespace {

// Formats as decimal; int arguments widen to long, so every count and number on these pages goes
// through here.
std::string N(long v) { return std::to_string(v); }

// Opens the head but never closes it, so each page can append its own script before writing
// "</head>".
const char kFrameHead[] =
    "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    "<title>OVAT4 インターネット投票</title>\n";

// Types 3, 4, 7 and 8 take a set of numbers through the one checkbox group "c1" instead of one
// radio group per finishing position; this must agree with the UNORDERED array written by
// VoteLeftPage, where exactly those indices are true.
bool Unordered(int type) { return type == 3 || type == 4 || type == 7 || type == 8; }

// Quotes a text for a script string (our texts hold no quotes or
// backslashes, but stay safe).
std::string Js(std::string_view s) {
    // Wraps the text in double quotes, backslash-escapes quotes and backslashes, and writes '<' as
    // \x3c so no text can close the surrounding script element; e.g. a"b becomes "a\"b".
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '<') {
            out += "\\x3c";
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

// The script of the "Left" frame: the lists of venues, races and bet types,
// the "Center" frame reloads and "DETERMINATION".
const char kLeftScript[] = R"JS(
function findMeeting(key) {
  for (var i = 0; i < MEETINGS.length; i++) if (MEETINGS[i].key == key) return MEETINGS[i];
  return null;
}
function findRace(m, no) {
  if (!m) return null;
  for (var i = 0; i < m.races.length; i++) if (String(m.races[i][0]) == String(no)) return m.races[i];
  return null;
}
function fill(sel, items) {
  while (sel.options.length > 1) sel.remove(1);
  for (var i = 0; i < items.length; i++) sel.add(new Option(items[i][1], items[i][0]));
  sel.selectedIndex = 0;
}
function say(text) { document.getElementById("msg").innerHTML = text; }
function centerDoc() {
  try { return parent.frames["Center"].document; } catch (e) { return null; }
}
function clearCenter() {
  var d = centerDoc();
  if (d && d.body) d.body.innerHTML = "";
}
function placeChanged() {
  var f = document.forms["EntryForm"];
  var m = findMeeting(f.PLACE.value), items = [];
  if (m) for (var i = 0; i < m.races.length; i++) items.push([String(m.races[i][0]), String(m.races[i][0])]);
  fill(f.Race, items);
  fill(f.shiki, []);
  clearCenter();
  say("");
}
function raceChanged() {
  var f = document.forms["EntryForm"];
  var r = findRace(findMeeting(f.PLACE.value), f.Race.value), items = [];
  if (r) for (var i = 0; i < r[1].length; i++) items.push([String(r[1][i]), SHIKI[r[1][i]]]);
  fill(f.shiki, items);
  clearCenter();
  say("");
}
function shikiChanged() {
  var f = document.forms["EntryForm"];
  var m = findMeeting(f.PLACE.value);
  clearCenter();
  say("");
  if (!m || !f.Race.value || !f.shiki.value) return;
  parent.frames["Center"].location.replace(ENTRY + "?HANDLERR=P202S&DAY=" + m.day + "&JYO=" + m.jyo +
      "&RACER=" + f.Race.value + "&SHIKI=" + f.shiki.value);
}
function checkedValues(d, name) {
  var items = d.getElementsByName(name), v = [];
  for (var i = 0; i < items.length; i++) if (items[i].checked && !items[i].disabled) v.push(parseInt(items[i].value, 10));
  return v;
}
function two(n) { return (n < 10 ? "0" : "") + n; }
function determine() {
  var f = document.forms["EntryForm"];
  var m = findMeeting(f.PLACE.value);
  if (!m || !f.Race.value || !f.shiki.value) { say("場名・レース・式別を選んでください"); return; }
  var shiki = parseInt(f.shiki.value, 10);
  var d = centerDoc();
  var cf = d ? d.forms["CenterForm"] : null;
  if (!cf || cf.elements["SHIKI"].value != f.shiki.value || cf.elements["RACER"].value != f.Race.value ||
      cf.elements["JYO"].value != m.jyo || cf.elements["DAY"].value != String(m.day)) {
    say("馬番の表示を待ってください"); return;
  }
  var picks = shiki <= 2 ? 1 : shiki >= 8 ? 3 : 2;
  var nums = [];
  if (UNORDERED[shiki]) {
    nums = checkedValues(d, "c1");
    nums.sort(function (a, b) { return a - b; });
    if (shiki == 3 && nums.length == 1) nums.push(nums[0]);
  } else {
    for (var k = 1; k <= picks; k++) {
      var v = checkedValues(d, "r" + k);
      if (v.length == 1) nums.push(v[0]);
    }
  }
  if (nums.length != picks) { say("馬番・枠番の選び方が正しくありません"); return; }
  if (shiki != 3 && shiki != 5)
    for (var i = 0; i < nums.length; i++) for (var j = i + 1; j < nums.length; j++)
      if (nums[i] == nums[j]) { say("同じ馬番は選べません"); return; }
  var text = String(f.KINGAKU.value).replace(/^\s+|\s+$/g, "");
  var units = parseInt(text, 10);
  if (!/^[0-9]+$/.test(text) || units < 1 || units > 99999) { say("金額を100円単位で入力してください"); return; }
  var parts = [];
  for (var p = 0; p < nums.length; p++) parts.push(two(nums[p]));
  var right = parent.frames["Right"];
  if (!right || !right.addBet) { say("投票リストが開いていません"); return; }
  var ok = right.addBet({place: m.jyo, raceday: m.date, jocd: String(m.day), race: f.Race.value,
      shiki: String(shiki), umakumi: parts.join("-"), units: units, venue: m.name,
      shikiName: SHIKI[shiki], shown: nums.join(UNORDERED[shiki] ? "-" : "\u2192")});
  if (!ok) return;
  var all = d.getElementsByTagName("input");
  for (var q = 0; q < all.length; q++) if (all[q].type == "checkbox" || all[q].type == "radio") all[q].checked = false;
  say("セットしました");
}
)JS";

// addBet returns false once 120 bets are held, and determine() then keeps the center selections.
// Each bet adds ten hidden inputs named CLASS_i, with i counting from 0, and SUMMONEY holds units
// times 100 yen; e.g. 3 units gives MONEY 3 and SUMMONEY 300.
const char kRightScript[] = R"JS(
var bets = 0, total = 0;
function cell(tr, text) { var td = document.createElement("td"); td.appendChild(document.createTextNode(text)); tr.appendChild(td); }
function addBet(g) {
  if (bets >= 120) { document.getElementById("note").innerHTML = "一度に投票できるのは120件までです"; return false; }
  var box = document.getElementById("groups"), i = bets;
  function put(cls, value) {
    var e = document.createElement("input");
    e.type = "hidden"; e.className = cls; e.name = cls + "_" + i; e.value = value;
    box.appendChild(e);
  }
  put("PLACE", g.place); put("RACEDAY", g.raceday); put("JOCD", g.jocd); put("RACE", g.race);
  put("SHIKI", g.shiki); put("MULTIFLG", "0"); put("HOUSHIKI", "0"); put("UMAKUMISTR", g.umakumi);
  put("MONEY", String(g.units)); put("SUMMONEY", String(g.units * 100));
  var tr = document.createElement("tr");
  cell(tr, g.venue); cell(tr, g.race + "R"); cell(tr, g.shikiName); cell(tr, g.shown); cell(tr, (g.units * 100) + "円");
  document.getElementById("list").appendChild(tr);
  bets += 1; total += g.units * 100;
  document.forms["Bet_List"].elements["TOTALBETMONEY"].value = String(total);
  document.getElementById("count").innerHTML = String(bets);
  document.getElementById("total").innerHTML = String(total);
  document.getElementById("note").innerHTML = "";
  return true;
}
)JS";

// The value is the horse or bracket number; disabled inputs are still drawn, but checkedValues in
// the left script ignores them.
std::string Picker(const char* name, int value, bool disabled, const char* type) {
    return std::string("<input type=\"") + type + "\" name=\"" + name + "\" value=\"" + N(value) + "\"" +
           (disabled ? " disabled" : "") + ">";
}

// Truncates the seconds count to whole seconds and splits it into hours, minutes and seconds after
// the day's date; e.g. 37845.7 gives 10:30:45. Hours are not wrapped, so 90000 shows as 25:00:00.
std::string ReceiptTime(const PageContext& c, double at) {
    int s = static_cast<int>(at);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", c.day->plan.date.Slashed().c_str(), s / 3600,
                  (s / 60) % 60, s % 60);
    return buf;
}

}  // namespace

// The frame names Left, Center and Right are the names the left and right scripts look up through
// parent.frames, and the handler codes P201S, P202S and P203S select each frame's page.
std::string VoteFramesetPage(const PageContext& c) {
    return std::string(kFrameHead) +
           "</head>\n<frameset cols=\"300,*,360\">\n<frame name=\"Left\" src=\"" + c.Href("HANDLERR=P201S") +
           "\">\n<frame name=\"Center\" src=\"" + c.Href("HANDLERR=P202S") + "\">\n<frame name=\"Right\" src=\"" +
           c.Href("HANDLERR=P203S") + "\">\n</frameset>\n</html>\n";
}

std::string VoteLeftPage(const PageContext& c) {
    // Races whose post minute has been reached are left out, so the pulldowns only offer races
    // still on sale.
    const int minute = c.Minute();
    // SHIKI starts with an empty entry, so SHIKI[t] is the name of bet type t for t from 1 to 9.
    std::string data = "var ENTRY = " + Js(c.base) + ";\nvar SHIKI = [\"\"";
    for (int t = 1; t <= 9; ++t) data += ", " + Js(race::BetType::Name(t));
    data += "];\nvar UNORDERED = [false, false, false, true, true, false, false, true, true, false];\n"
            "var MEETINGS = [\n";
    std::string options;
    for (const Meeting& m : c.day->meetings) {
        std::string races;
        for (const Race& r : m.races) {
            // Uses the same cut-off as VoteCenterPage's closed message: the race closes when the
            // minute reaches post.
            if (minute >= r.post) continue;
            std::string types;
            for (int t = 1; t <= 9; ++t) {
                // Lists only the types the race sells; e.g. race 5 selling types 1, 2 and 5 is
                // written as "[5, [1,2,5]]".
                if (!r.Sells(t)) continue;
                if (!types.empty()) types += ',';
                types += N(t);
            }
            races += std::string(races.empty() ? "" : ", ") + "[" + N(r.no) + ", [" + types + "]]";
        }
        // A meeting with no open race is left out of both the data and the venue options, so the
        // pulldown never offers an empty venue.
        if (races.empty()) continue;
        // The key joins day and code, e.g. day 1 and code "05" give "1-05". It is both the option
        // value and what findMeeting compares against.
        std::string key = N(m.day) + "-" + m.code;
        data += "  {key: " + Js(key) + ", day: " + N(m.day) + ", jyo: " + Js(m.code) + ", name: " +
                Js(VenueLabel(m)) + ", date: " + Js(m.date.Yyyymmdd()) + ", races: [" + races + "]},\n";
        options += "<option value=\"" + key + "\">" + Esc(VenueLabel(m)) + "</option>\n";
    }
    // Every meeting entry ends with a comma, so a trailing null closes the array literal and pop()
    // removes it again.
    data += "  null\n];\nMEETINGS.pop();\n";
    std::string s = kFrameHead;
    s += "<!-- レース・式別プルダウン表示用script部分呼び出しSTART -->\n<script type=\"text/javascript\">\n" + data +
         kLeftScript + "</script>\n<!-- レース・式別プルダウン表示用script部分呼び出しEND -->\n</head>\n<body>\n"
         "<div>投票入力</div>\n<form name=\"EntryForm\" onsubmit=\"return false\">\n"
         "<p>場名<br><select name=\"PLACE\" onchange=\"placeChanged()\">\n<option value=\"\">----</option>\n" +
         options + "</select></p>\n"
         "<p>レース<br><select name=\"Race\" onchange=\"raceChanged()\">\n<option value=\"\">----</option>\n</select></p>\n"
         "<p>式別<br><select name=\"shiki\" onchange=\"shikiChanged()\">\n<option value=\"\">----</option>\n</select></p>\n"
         "<p>金額<br><input type=\"text\" name=\"KINGAKU\" value=\"\" size=\"6\">00円</p>\n"
         "<p><input type=\"button\" name=\"DETERMINATION\" value=\"セット\" onclick=\"determine()\"></p>\n"
         "<p id=\"msg\"></p>\n</form>\n</body>\n</html>\n";
    return s;
}

std::string VoteCenterPage(const PageContext& c, const Meeting* m, const Race* r, int type) {
    std::string s = std::string(kFrameHead) + "</head>\n<body>\n";
    // Without a valid meeting, race and type there is no CenterForm, so determine() in the left
    // frame answers with its wait message instead of reading picks.
    if (!m || !r || type < 1 || type > 9) {
        s += "<p>場名・レース・式別を選んでください。</p>\n</body>\n</html>\n";
        return s;
    }
    const int minute = c.Minute();
    // These hidden fields are what determine() compares with the left selection. They guard
    // against reading picks from a center page that is still loading or is stale.
    s += "<form name=\"CenterForm\" onsubmit=\"return false\">\n<input type=\"hidden\" name=\"DAY\" value=\"" +
         N(m->day) + "\">\n<input type=\"hidden\" name=\"JYO\" value=\"" + m->code +
         "\">\n<input type=\"hidden\" name=\"RACER\" value=\"" + N(r->no) +
         "\">\n<input type=\"hidden\" name=\"SHIKI\" value=\"" + N(type) + "\">\n<p>" + Esc(VenueLabel(*m)) + " " +
         N(r->no) + "R 発走 " + Hhmm(r->post) + "</p>\n";
    // The center page can be requested directly, so it repeats both the closing check and the
    // sells check that the left data already applied.
    if (minute >= r->post) {
        s += "<p>このレースの発売は締め切りました。</p>\n";
    } else if (!r->Sells(type)) {
        s += "<p>このレースでは発売していません。</p>\n";
    } else {
        // Types 3 and 5 pick brackets, so there are always 8 rows, numbered by waku, rather than
        // one row per runner.
        const bool brackets = type == 3 || type == 5;
        // The same formula appears in determine(): 1 pick for types 1 and 2, 3 picks for types 8
        // and 9, and 2 otherwise.
        const int picks = type <= 2 ? 1 : type >= 8 ? 3 : 2;
        s += "<table class=\"tbl_select\">\n<tr><th>" + std::string(brackets ? "枠番" : "馬番") + "</th><th>" +
             std::string(brackets ? "出走馬" : "馬名") + "</th>";
        if (Unordered(type))
            s += "<th>選択</th>";
        else
            for (int k = 1; k <= picks; ++k) s += "<th>" + N(k) + "着</th>";
        s += "</tr>\n";
        const int rows = brackets ? 8 : r->Runners();
        for (int x = 1; x <= rows; ++x) {
            std::string names;
            bool disabled;
            // A bracket row lists all its horses joined by "・" and is disabled only when every
            // horse in it is out at this minute.
            if (brackets) {
                int starters = 0;
                for (const Horse& h : r->horses)
                    if (h.waku == x) {
                        names += (names.empty() ? "" : "・") + h.name;
                        starters += h.OutAt(minute) ? 0 : 1;
                    }
                disabled = starters == 0;
            } else {
                // Row x shows horses[x - 1], so the vector is read in horse-number order.
                const Horse& h = r->horses[static_cast<size_t>(x - 1)];
                names = h.name;
                disabled = h.OutAt(minute);
            }
            // The scratched mark is added only to single-horse rows; a bracket stays selectable
            // while any of its horses still runs.
            s += "<tr><td>" + N(x) + "</td><td>" + Esc(names) + (disabled && !brackets ? "（取消）" : "") + "</td>";
            if (Unordered(type))
                s += "<td>" + Picker("c1", x, disabled, "checkbox") + "</td>";
            else
                for (int k = 1; k <= picks; ++k) {
                    std::string group = "r";
                    group += N(k);
                    s += "<td>";
                    s += Picker(group.c_str(), x, disabled, "radio");
                    s += "</td>";
                }
            s += "</tr>\n";
        }
        s += "</table>\n";
    }
    // The bet type's name comes last: once it is there, the whole list is.
    s += "<p class=\"shiki\">式別：" + std::string(race::BetType::Name(type)) + "</p>\n</form>\n</body>\n</html>\n";
    return s;
}

// The form posts to the handler P210S with target _top, so the confirmation page replaces the
// whole frameset. The groups div is where addBet appends its hidden inputs.
std::string VoteRightPage(const PageContext& c) {
    std::string s = kFrameHead;
    s += "<script type=\"text/javascript\">\n" + std::string(kRightScript) + "</script>\n</head>\n<body>\n"
         "<div>投票リスト</div>\n<form name=\"Bet_List\" method=\"post\" action=\"" + c.Href("") +
         "\" target=\"_top\">\n<table class=\"tbl_list\" id=\"list\">\n"
         "<tr><th>場名</th><th>レース</th><th>式別</th><th>馬/組番</th><th>金額</th></tr>\n</table>\n"
         "<div id=\"groups\"></div>\n<p>合計 <span id=\"count\">0</span>件 <span id=\"total\">0</span>円</p>\n"
         "<p id=\"note\"></p>\n"
         "<input type=\"hidden\" name=\"TOTALBETMONEY\" value=\"0\">\n"
         "<input type=\"hidden\" name=\"HANDLERR\" value=\"P210S\">\n"
         "<input type=\"hidden\" name=\"RETURNHDLR\" value=\"P200S\">\n"
         "<input type=\"submit\" value=\"投票内容確認へ\">\n</form>\n</body>\n</html>\n";
    return s;
}

// Rows are numbered from 1. A bet whose meeting is not found for the day shows its raw code
// instead of a venue label.
std::string VoteConfirmPage(const PageContext& c, const Confirmation& conf) {
    std::string b = "<table class=\"tbl_confirm\">\n<tr><th>番号</th><th>場名</th><th>レース</th><th>式別</th>"
                    "<th>方式</th><th>馬/組番</th><th>投票金額</th></tr>\n";
    int line = 0;
    for (const BetRequest& bet : conf.bets) {
        const Meeting* m = c.day->Find(bet.day, bet.code);
        b += "<tr><td>" + N(++line) + "</td><td>" + Esc(m ? VenueLabel(*m) : bet.code) + "</td><td>" +
             N(bet.race) + "R</td><td>" + std::string(race::BetType::Name(bet.type)) + "</td><td>通常</td><td>" +
             Esc(SelectionText(bet)) + "</td><td>" + Yen(bet.units * 100) + "</td></tr>\n";
    }
    b += "</table>\n<p>合計 " + N(static_cast<long>(conf.bets.size())) + "件 " + Yen(conf.total) + "</p>\n";
    // The token and check value travel in hidden fields to the P220S post. TOTALBETMONEY here uses
    // Grouped formatting, unlike the plain digits the right frame posts, and the member types the
    // password and the total amount.
    b += "<form name=\"BET_CHECK\" method=\"post\" action=\"" + c.Href("") + "\">\n"
         "<input type=\"hidden\" name=\"HANDLERR\" value=\"P220S\">\n"
         "<input type=\"hidden\" name=\"RETURNHDLR\" value=\"P200S\">\n"
         "<input type=\"hidden\" name=\"PARAMSESSIONIDR\" value=\"" + conf.token + "\">\n"
         "<input type=\"hidden\" name=\"PARAMBETCOUNTR\" value=\"" + N(static_cast<long>(conf.bets.size())) + "\">\n"
         "<input type=\"hidden\" name=\"TOTALBETMONEY\" value=\"" + Grouped(conf.total) + "\">\n"
         "<input type=\"hidden\" name=\"BETTYPER\" value=\"1\">\n"
         "<input type=\"hidden\" name=\"PVHR\" value=\"" + conf.check + "\">\n"
         "<p>暗証番号 <input type=\"password\" name=\"MEMBERPASSR\" value=\"\"></p>\n"
         "<p>合計金額 <input type=\"text\" name=\"TOTALMONEYR\" value=\"\">円</p>\n"
         "<input type=\"submit\" value=\"投票する\">\n</form>\n";
    return Document(c, "投票内容確認", b);
}

namespace {

// The receipt of a vote: the receipt table ("tbl_01") and the total table
// ("tbl_04"), as the vote result page and the receipt inquiry show it.
std::string ReceiptTables(const PageContext& c, const Ledger& ledger, const Receipt& receipt) {
    // Zero-pads the receipt number to four digits, e.g. 7 becomes "0007". The eight-byte buffer
    // holds up to seven digits, and snprintf truncates anything longer.
    char no[8];
    std::snprintf(no, sizeof no, "%04d", receipt.no);
    std::string b = "<table class=\"tbl_01\">\n<tr><th>受付番号</th><td>" + std::string(no) + "</td></tr>\n"
                    "<tr><th>受付日時</th><td>" + ReceiptTime(c, receipt.at) + "</td></tr>\n"
                    "<tr><th>購入限度額</th><td>" + Yen(receipt.limitAfter) + "</td></tr>\n"
                    "<tr><th>購入可能件数</th><td>" + Grouped(receipt.betsLeftAfter) + "件</td></tr>\n"
                    "<tr><th>受付結果</th><th>番号</th><th>場名</th><th>レース</th><th>式別</th><th>方式</th>"
                    "<th>馬/組番</th><th>投票金額</th><th>備考</th></tr>\n";
    // Each entry of receipt.bets is an index into ledger.bets, and the rows appear in that order.
    for (size_t i : receipt.bets) {
        const Bet& bet = ledger.bets[i];
        const Meeting* m = c.day->Find(bet.req.day, bet.req.code);
        // A meeting whose day is 2 gets the （前日） suffix after its venue name here, instead of the
        // label VenueLabel gives.
        std::string venue = m ? (m->day == 2 ? m->venue + "（前日）" : m->venue) : bet.req.code;
        // ○ marks an accepted bet and × a refused one, with the refusal text in the last column.
        b += "<tr><td>" + std::string(bet.accepted ? "○" : "×") + "</td><td>" + N(bet.line) + "</td><td>" +
             Esc(venue) + "</td><td>" + N(bet.req.race) + "R</td><td>" +
             std::string(race::BetType::Name(bet.req.type)) + "</td><td>通常</td><td>" +
             Esc(SelectionText(bet.req)) + "</td><td>" + Yen(bet.req.units * 100) + "</td><td>" +
             Esc(bet.refusal) + "</td></tr>\n";
    }
    b += "</table>\n<table class=\"tbl_04\">\n<tr><td>投票</td><td>" +
         N(static_cast<long>(receipt.bets.size())) + "件</td><td>合計</td><td>" + Yen(receipt.total) +
         "</td></tr>\n</table>\n";
    return b;
}

}  // namespace

std::string VoteResultPage(const PageContext& c, const Ledger& ledger, const Receipt* receipt,
                           std::string_view error) {
    bool accepted = false;
    // The flag becomes true if any bet on the receipt was accepted; it stays false when there is
    // no receipt or when every bet was refused.
    if (receipt)
        for (size_t i : receipt->bets) accepted = accepted || ledger.bets[i].accepted;
    std::string b;
    if (!error.empty()) b += "<p class=\"message\">" + Esc(error) + "</p>\n";
    if (receipt) b += ReceiptTables(c, ledger, *receipt);
    // The page is titled as complete only when a receipt has at least one accepted bet; otherwise
    // it is an error page, even when the receipt tables are shown with the error message above
    // them.
    return Document(c, receipt && accepted ? "投票完了" : "投票エラー", b);
}

std::string ReceiptInquiryPage(const PageContext& c, const Ledger& ledger, const Receipt* receipt) {
    // A missing receipt gets only a not-found message under the same title; otherwise the tables
    // match those of the vote result page.
    if (!receipt) return Document(c, "受付内容照会", Message("該当する受付番号はありません。"));
    return Document(c, "受付内容照会", ReceiptTables(c, ledger, *receipt));
}

}  // namespace sim
