// Whole exchanges with the service as the programs make them: sign-in with
// the pages in between, sessions, the fault switches, voting, the receipt,
// the balance, deposit and settlement.
#include <gtest/gtest.h>

#include <cmath>

#include "shared/race/naming.h"

#include "shared/race/text.h"
#include "sim/pages.h"
#include "sim_test_util.h"
#include "tests/support/sim_votes.h"

using namespace simtest;

namespace {

// Returns the trimmed text of the page's first div, which these pages use as their heading. A page
// with no div gives an empty string, so a heading check on it fails instead of crashing.
std::string Heading(const std::string& page) {
    Dom d(page);
    auto divs = d.All(GUMBO_TAG_DIV);
    return divs.empty() ? "" : Dom::Trimmed(divs[0]);
}

size_t Inputs(const std::string& page) { return Dom(page).All(GUMBO_TAG_INPUT).size(); }

// A page counts as the sign-in page when it has at least one input and shows either of the two
// sign-in labels. Error pages have no inputs, so they never match.
bool SignInPage(const std::string& page) {
    return Inputs(page) > 0 && (Contains(page, "加入者番号") || Contains(page, "利用者ID"));
}

// Builds options as the program would parse them: a fixed account and date, the given clock (10:00
// unless another is passed), a 10:05 start, speed 0 and --control, which the clock and fault
// endpoints need. Extra flags go after these. A parse failure is recorded as a test failure, and
// the partly filled options are still returned.
sim::Options With(std::vector<std::string> extra, const char* clock = "10:00") {
    std::vector<std::string> args = {"--account", kAccount, "--date", "2024-01-02", "--clock", clock,
                                     "--speed", "0", "--start", "10:05", "--control"};
    args.insert(args.end(), extra.begin(), extra.end());
    sim::Options o;
    std::string error;
    EXPECT_TRUE(sim::ParseOptions(args, o, error)) << error;
    return o;
}

// Moves the simulated clock through the control endpoint. HH:MM and HH:MM:SS are both used, as the
// session test shows.
void SetClock(Client& c, const std::string& hhmm) {
    c.Post("/_sim/clock", "set=" + hhmm);
}

// The value of a named field of a named form.
std::string Field(const std::string& page, const std::string& form, const std::string& name) {
    // Takes the first input with that name in any form of that name. A missing field and an empty
    // value both give "".
    Dom d(page);
    for (Node f : d.ByName(form))
        for (Node in : d.All(GUMBO_TAG_INPUT, f))
            if (Dom::Attr(in, "name") == name) return Dom::Attr(in, "value");
    return "";
}

// A form submitted by clicking its submit button: its named inputs in order
// (checked boxes only), values percent-encoded.
std::string Submitted(const std::string& page, const std::string& form,
                      const std::map<std::string, std::string>& typed = {}) {
    // Leaves out unnamed inputs, submit and button inputs, and checkboxes or radios without a
    // checked attribute. A name found in typed replaces the page's value. Only commas are encoded,
    // as %2C, so "1,000" becomes "1%2C000". All other characters pass unchanged.
    Dom d(page);
    std::string body;
    for (Node f : d.ByName(form))
        for (Node in : d.All(GUMBO_TAG_INPUT, f)) {
            std::string name = Dom::Attr(in, "name"), type = Dom::Attr(in, "type");
            if (name.empty() || type == "submit" || type == "button") continue;
            if ((type == "checkbox" || type == "radio") && !gumbo_get_attribute(&in->v.element.attributes, "checked"))
                continue;
            std::string value = typed.count(name) ? typed.at(name) : Dom::Attr(in, "value");
            std::string encoded;
            for (char ch : value) {
                if (ch == ',') encoded += "%2C";
                else encoded += ch;
            }
            body += (body.empty() ? "" : "&") + name + "=" + encoded;
        }
    return body;
}

// Sign-in posts the seven fields of the entry form. Only the member ID differs between the failed
// try and the accepted one, and only the accepted one sets the session cookie.
TEST(SignIn, WrongValuesGiveTheErrorPageAndRightOnesTheMeetingGuide) {
    sim::Service s(With({}));
    Client c(s);
    std::string entry = c.Page("/keiba/pc");
    EXPECT_TRUE(SignInPage(entry));
    for (const char* field : {"HANDLERR", "LOGINR", "BEFOREHANDLERR", "K_LOGIN_INFO", "LOGIN_KIND", "MEMBERNUMR", "MEMBERIDR"})
        EXPECT_TRUE(Contains(entry, std::string("name=\"") + field + "\"")) << field;
    // The member ID is left open at the end of the body so each try can append its own.
    std::string body = "HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1&MEMBERNUMR=12345678&MEMBERIDR=";
    std::string wrong = c.Page("/keiba/pc?HANDLERR=P001S", body + "demo02");
    EXPECT_TRUE(Contains(wrong, "エラー"));
    EXPECT_EQ(Inputs(wrong), 0u);
    EXPECT_TRUE(c.cookie.empty());
    std::string top = c.Page("/keiba/pc?HANDLERR=P001S", body + "demo01");
    EXPECT_TRUE(Contains(Heading(top), " 開催要領"));
    EXPECT_FALSE(c.cookie.empty());
    // The plain entry always offers the sign-in; handler pages keep the session.
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc")));
    EXPECT_TRUE(Contains(c.Page("/keiba/pc?HANDLERR=P100S"), "開催要領"));
    // A client with no cookie reaches the same handler and gets the sign-in page, so the session
    // is tied to the client's cookie.
    Client stranger(s);
    EXPECT_TRUE(SignInPage(stranger.Page("/keiba/pc?HANDLERR=P100S")));
    // Sign-out ends the session.
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc", "HANDLERR=P002S")));
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc?HANDLERR=P100S")));
}

// With both switches on, the first handler page after sign-in is the consent. Answering it with
// DOUI=1 leads to the mail notice, and answering that with MAIL_NOTICE=1 leads to the meeting
// guide, which does not show the consent again.
TEST(SignIn, ConsentAndMailNoticeComeFirstAndAreAnsweredInOrder) {
    sim::Service s(With({"--consent", "--mail-notice"}));
    Client c(s);
    c.SignIn();
    std::string consent = c.Page("/keiba/pc?HANDLERR=P100S");
    EXPECT_TRUE(Contains(consent, "PC規約同意"));
    EXPECT_FALSE(Field(consent, "Menu", "DOUI").empty());
    std::string mail = c.Page("/keiba/pc", "DOUI=1&HANDLERR=P521S");
    EXPECT_TRUE(Contains(mail, "メールアドレスの認証システム"));
    EXPECT_FALSE(Contains(mail, "PC規約同意"));
    EXPECT_EQ(Field(mail, "MENU2", "MAIL_NOTICE"), "1");
    std::string top = c.Page("/keiba/pc", "MAIL_NOTICE=1&HANDLERR=P531S");
    EXPECT_TRUE(Contains(Heading(top), "開催要領"));
    EXPECT_FALSE(Contains(top, "PC規約同意"));
}

// The idle limit is 300 seconds of simulated time between pages. From 10:00 to 10:04 is 240 s and
// from 10:04 to 10:08:30 is 270 s, so both pages keep the session. From 10:08:30 to 10:15 is 390
// s, so the third page is the sign-in.
TEST(Sessions, EndAfterTheIdleTimeOfTheSimulatedClock) {
    sim::Service s(With({"--session-ttl", "300"}));
    Client c(s);
    c.SignIn();
    SetClock(c, "10:04");
    EXPECT_FALSE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
    SetClock(c, "10:08:30");
    EXPECT_FALSE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
    SetClock(c, "10:15");
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
}

// The fault spec names a handler and a count. The first two posts to that handler give the bare
// error page. After that, other pages work normally and the same handler answers with its
// frameset.
TEST(Faults, ErrorPageHitsItsHandlerTheGivenNumberOfTimes) {
    sim::Service s(With({"--fault", "error-page=P200S:2"}));
    Client c(s);
    c.SignIn();
    for (int i = 0; i < 2; ++i) {
        std::string page = c.Page("/keiba/pc", "HANDLERR=P200S");
        EXPECT_TRUE(Contains(page, "エラー"));
        EXPECT_EQ(Inputs(page), 0u);
    }
    EXPECT_TRUE(Contains(c.Page("/keiba/pc?HANDLERR=P300S"), "照会メニュー"));
    EXPECT_TRUE(Contains(c.Page("/keiba/pc", "HANDLERR=P200S"), "FRAMESET") ||
                Contains(c.Page("/keiba/pc", "HANDLERR=P200S"), "<frameset"));
}

// The window covers 10:30 but not 11:00: at 11:00 the sign-in page is back.
TEST(Faults, NotInServiceFromItsTimeOn) {
    sim::Service s(With({"--fault", "not-in-service@10:30-11:00"}));
    Client c(s);
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc")));
    SetClock(c, "10:30");
    std::string page = c.Page("/keiba/pc");
    EXPECT_TRUE(Contains(page, "サービスしておりません"));
    EXPECT_TRUE(Contains(page, "サービス停止"));
    EXPECT_EQ(Inputs(page), 0u);
    SetClock(c, "11:00");
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc")));
}

// Before 10:10 answers carry no delay. From 10:10 each answer reports the 250 ms given in the
// spec.
TEST(Faults, SlowDelaysEveryAnswerInItsWindow) {
    sim::Service s(With({"--fault", "slow=250@10:10"}));
    Client c(s);
    EXPECT_EQ(c.Get("/keiba/pc").delayMs, 0);
    SetClock(c, "10:10");
    EXPECT_EQ(c.Get("/keiba/pc").delayMs, 250);
}

// The session made at 10:00 lasts until the clock reaches 10:10 and then ends. A sign-in made
// after the fault's time is kept.
TEST(Faults, DropSessionEndsTheSessionsOfBeforeItsTime) {
    sim::Service s(With({"--fault", "drop-session@10:10"}));
    Client c(s);
    c.SignIn();
    EXPECT_FALSE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
    SetClock(c, "10:10");
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
    EXPECT_TRUE(c.SignIn());
    EXPECT_FALSE(SignInPage(c.Page("/keiba/pc?HANDLERR=P300S")));
}

// Faults can also be added and cleared by name while the service runs. An unknown name is refused
// with status 400.
TEST(Faults, AreSwitchedThroughTheControlEndpoint) {
    sim::Service s(With({}));
    Client c(s);
    c.Post("/_sim/fault", "add=not-in-service");
    EXPECT_TRUE(Contains(c.Page("/keiba/pc"), "サービスしておりません"));
    c.Post("/_sim/fault", "clear=not-in-service");
    EXPECT_TRUE(SignInPage(c.Page("/keiba/pc")));
    EXPECT_EQ(c.Post("/_sim/fault", "add=bogus").status, 400);
    // Without --control the endpoint does not exist.
    sim::Options plain = With({});
    // Only the control flag differs from the other service, so the 404 comes from that flag alone.
    plain.control = false;
    sim::Service quiet(plain);
    Client q(quiet);
    EXPECT_EQ(q.Get("/_sim/state").status, 404);
}

// What the receipt reader takes from a result page.
struct Receipt {
    // These are the receipt number, the time, the purchase limit and the remaining bet count, with
    // commas stripped from the two amounts. The total keeps its yen sign as shown.
    std::string number, time, limit, left, total;
    // Holds one entry per bet line: its ○ or × mark, followed by up to seven cells of that line.
    std::vector<std::vector<std::string>> slots;
};

// Reads the tbl_01 tables label by label. A known label text decides where the next td text goes,
// and a column heading clears the label so heading cells are not taken as values. Amount and count
// cells must end in their unit, which is cut off along with the commas, so "99,200円" gives
// "99200". The tbl_04 table gives only the total.
Receipt ReadReceipt(const std::string& page) {
    Dom d(page);
    Receipt r;
    static const std::vector<std::string> labels = {"受付番号", "受付日時", "購入限度額", "購入可能件数"};
    static const std::vector<std::string> headings = {"受付結果", "番号", "場名", "レース", "式別", "方式", "馬/組番", "投票金額"};
    auto plain = [](std::string t) {
        std::string out;
        for (char ch : t)
            if (ch != ',') out += ch;
        return out;
    };
    for (Node table : d.All(GUMBO_TAG_TABLE)) {
        std::string cls = Dom::Attr(table, "class"), label;
        size_t pos = 0;
        if (cls == "tbl_01") {
            for (Node e : d.Every(table)) {
                std::string t = Dom::Trimmed(e);
                if (std::find(labels.begin(), labels.end(), t) != labels.end()) label = t;
                if (std::find(headings.begin(), headings.end(), t) != headings.end()) label.clear();
                if (Dom::Tag(e) != GUMBO_TAG_TD) continue;
                if (label == "受付番号") r.number = t;
                if (label == "受付日時") r.time = t;
                // The unit literal takes three bytes in this file's encoding, hence the size check
                // and the three-byte suffix comparison.
                if (label == "購入限度額" && t.size() > 3 && t.substr(t.size() - 3) == "円") r.limit = plain(t.substr(0, t.size() - 3));
                if (label == "購入可能件数" && t.size() > 3 && t.substr(t.size() - 3) == "件") r.left = plain(t.substr(0, t.size() - 3));
                // A ○ or × cell opens a new slot. pos restarts at 0 so that the mark cell itself
                // is counted as position 0 and not stored twice.
                if (t == "○" || t == "×") {
                    r.slots.push_back({t});
                    pos = 0;
                    label = t;
                }
                if (label == "○" || label == "×") {
                    if (t == "投票") break;
                    // Positions 1 to 7 are the cells after the mark. Later cells are dropped until
                    // the next mark, and a 投票 cell ends the whole table walk.
                    if (pos >= 1 && pos <= 7) r.slots.back().push_back(t);
                    ++pos;
                }
            }
        } else if (cls == "tbl_04") {
            for (Node e : d.Every(table)) {
                std::string t = Dom::Trimmed(e);
                // Every node is counted from the 投票 node on, not only cells, so the total is the
                // node three steps after it.
                if (t == "投票") {
                    label = "投票";
                    pos = 0;
                }
                if (label == "投票") {
                    if (pos == 3) r.total = t;
                    ++pos;
                }
            }
        }
    }
    return r;
}

// The balance file entries as the balance reader takes them from the page.
std::map<std::string, std::string> ReadBalance(const std::string& page) {
    std::map<std::string, std::string> v;
    static const std::vector<std::string> labels = {"銀行預金金額", "当日購入金額", "当日払戻／返還金額",
                                                    "振替予定金額", "購入限度額", "購入可能件数"};
    Dom d(page);
    if (!Contains(Heading(page), "残高／受付番号照会")) return v;
    std::string pending;
    for (Node table : d.All(GUMBO_TAG_TABLE))
        for (Node row : Dom::Rows(table))
            for (Node cell : Dom::Cells(row)) {
                std::string t = Dom::Trimmed(cell);
                if (std::find(labels.begin(), labels.end(), pending) != labels.end()) v[pending] = t;
                pending = t == "銀行預金金額 *1" ? "銀行預金金額" : t == "振替予定金額 *2" ? "振替予定金額" : t;
            }
    return v;
}

// The list post of the vote entry page and the posted vote, as the
// submission builds them.
struct Voter {
    // Held by reference, so a Voter must not outlive its client.
    Client& c;
    std::string ListBody(const std::vector<sim::BetRequest>& bets, const sim::Day& day) {
        return testsupport::ListBody(day, bets);
    }
    // Builds the confirmation form's post by hand. The total is sent twice: plain as TOTALMONEYR,
    // and as TOTALBETMONEY with an encoded comma every three digits from the right, so 1000 gives
    // "1%2C000". Totals under 10 get a leading zero, so 5 gives "05". The BET_CHECK form must
    // exist, or at() throws.
    std::string VoteBody(const std::string& confirm, const std::string& pin, long total) {
        std::string t = std::to_string(total), grouped;
        for (size_t i = 0; i < t.size(); ++i) {
            if (i && (t.size() - i) % 3 == 0) grouped += "%2C";
            grouped += t[i];
        }
        if (total < 10) grouped = "0" + grouped;
        std::string pvh;
        Dom d(confirm);
        auto inputs = d.All(GUMBO_TAG_INPUT, d.ByName("BET_CHECK").at(0));
        // Takes the first input after index 0 whose name contains PVH and carries its name and
        // value over unchanged. Without one, the body ends in a bare "&".
        for (size_t i = 1; i < inputs.size() && pvh.empty(); ++i)
            if (Contains(Dom::Attr(inputs[i], "name"), "PVH"))
                pvh = Dom::Attr(inputs[i], "name") + "=" + Dom::Attr(inputs[i], "value");
        return "MEMBERPASSR=" + pin + "&TOTALMONEYR=" + std::to_string(total) +
               "&RETURNHDLR=" + Field(confirm, "BET_CHECK", "RETURNHDLR") +
               "&HANDLERR=" + Field(confirm, "BET_CHECK", "HANDLERR") + "&TOTALBETMONEY=" + grouped +
               "&BETTYPER=1&PARAMSESSIONIDR=" + Field(confirm, "BET_CHECK", "PARAMSESSIONIDR") +
               "&PARAMBETCOUNTR=" + Field(confirm, "BET_CHECK", "PARAMBETCOUNTR") + "&" + pvh;
    }
};

// The pointers point into the service's day and stay valid only while that service lives. When no
// race qualifies, every field is zero or null.
struct Plan {
    const sim::Meeting* m;
    const sim::Race* race;
    int winner, loser, scratched;
};

// A race of the first meeting with a clear winner, a loser and (when the
// seed has one) a horse scratched all day.
Plan PlanFor(const sim::Service& s) {
    for (const sim::Meeting& m : s.day().meetings)
        for (const sim::Race& r : m.races) {
            // pay[1] holds the win payouts, which the payout test checks against the win odds. A
            // single entry means a single winner.
            if (m.day != 1 || r.pay[1].size() != 1) continue;
            int scratched = 0;
            for (const sim::Horse& h : r.horses)
                if (h.scratchAt == sim::kAllDay) scratched = h.no;
            if (!scratched) continue;
            int winner = r.pay[1][0].nums[0], loser = 0;
            for (const sim::Finisher& f : r.finish)
                if (f.place > 3) loser = f.horse;
            return {&m, &r, winner, loser, scratched};
        }
    ADD_FAILURE() << "no race to bet on";
    return {};
}

// Ten units are posted as 1000 yen, but the scratched horse's two units are refused, so the
// receipt total is 800 yen. The limit 99200 and count 2998 are 800 yen and two bets below 100000
// and 3000.
TEST(Vote, PostedListAndVoteGiveAReceiptLimitsAndBalanceFollow) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--session-ttl", "86400"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    ASSERT_NE(p.race, nullptr);
    std::string frameset = c.Page("/keiba/pc", "HANDLERR=P200S");
    EXPECT_TRUE(Contains(frameset, "<frameset"));
    for (const char* frame : {"Left", "Center", "Right"})
        EXPECT_EQ(Dom(frameset).ByName(frame).size(), 1u) << frame;

    // The fields in order are day, meeting code, race number, bet type, horse numbers and units.
    // Each unit is 100 yen, as the totals show.
    std::vector<sim::BetRequest> bets = {
        {1, p.m->code, p.race->no, 1, {p.winner}, 5},        // 単勝, wins
        {1, p.m->code, p.race->no, 1, {p.loser}, 3},         // 単勝, loses
        {1, p.m->code, p.race->no, 1, {p.scratched}, 2},     // a scratched horse: refused
    };
    Voter v{c};
    std::string confirm = c.Page("/keiba/pc", v.ListBody(bets, s.day()));
    EXPECT_TRUE(Contains(Heading(confirm), "投票内容確認"));
    // The confirmation counts all three bets, the refused one included, because refusal happens
    // only at voting.
    EXPECT_EQ(Field(confirm, "BET_CHECK", "PARAMBETCOUNTR"), "3");
    const long total = 1000;

    // A wrong PIN gives the vote error page with no bet lines, and nothing is bought: the later
    // receipt is still number 0001.
    std::string wrongPin = c.Page("/keiba/pc", v.VoteBody(confirm, "9999", total));
    EXPECT_TRUE(Contains(wrongPin, "投票エラー"));
    EXPECT_EQ(ReadReceipt(wrongPin).slots.size(), 0u);

    std::string done = c.Page("/keiba/pc", v.VoteBody(confirm, "1234", total));
    EXPECT_TRUE(Contains(done, "投票完了"));
    EXPECT_FALSE(Contains(done, "エラー"));
    EXPECT_TRUE(Contains(done, "P200S"));
    Receipt r = ReadReceipt(done);
    EXPECT_EQ(r.number, "0001");
    // The receipt time comes from the simulated clock set by With.
    EXPECT_EQ(r.time, "2024/01/02 10:00:00");
    EXPECT_EQ(r.limit, "99200");
    EXPECT_EQ(r.left, "2998");
    EXPECT_EQ(r.total, "800円");
    ASSERT_EQ(r.slots.size(), 3u);
    std::string race = std::to_string(p.race->no) + "R";
    EXPECT_EQ(r.slots[0], (std::vector<std::string>{"○", "1", p.m->venue, race, "単勝", "通常",
                                                    std::to_string(p.winner), "500円"}));
    EXPECT_EQ(r.slots[1][0], "○");
    EXPECT_EQ(r.slots[2][0], "×");
    // The same post again shows the same receipt and buys nothing more.
    EXPECT_EQ(c.Page("/keiba/pc", v.VoteBody(confirm, "1234", total)), done);

    // The balance page shows amounts grouped with commas, unlike the receipt reader, which strips
    // them.
    auto balance = ReadBalance(c.Page("/keiba/pc", "HANDLERR=P302S"));
    EXPECT_EQ(balance["当日購入金額"], "800");
    EXPECT_EQ(balance["購入限度額"], "99,200");
    EXPECT_EQ(balance["購入可能件数"], "2998");
    EXPECT_EQ(balance["銀行預金金額"], "1,000,000");

    // After the result the winnings come back to the purchase limit.
    SetClock(c, sim::Hhmm(p.race->resultAt));
    // The win payout is per 100 yen, so five units pay five times it. Once the clock reaches the
    // result time, the winnings appear in the day's refunds and are added to the limit.
    long won = p.race->pay[1][0].yen * 5;
    balance = ReadBalance(c.Page("/keiba/pc", "HANDLERR=P302S"));
    EXPECT_EQ(受渡::LeadingNumber(sim::Grouped(won)) > 0, true);
    EXPECT_EQ(balance["当日払戻／返還金額"], sim::Grouped(won));
    EXPECT_EQ(balance["購入限度額"], sim::Grouped(99200 + won));
}

TEST(Vote, ClickedVotePostsTheConfirmationFormAndALateBetIsRefused) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--session-ttl", "86400"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    // A type 9 bet with three picks: the winner, the loser, and a third horse. The third pick is
    // 2, or 1 when the winner is 1, and falls back to 3 if that horse is the loser or the
    // scratched one.
    std::vector<sim::BetRequest> bets = {{1, p.m->code, p.race->no, 9, {p.winner, p.loser, p.winner == 1 ? 2 : 1}, 1}};
    if (bets[0].nums[2] == p.loser || bets[0].nums[2] == p.scratched) bets[0].nums[2] = 3;
    Voter v{c};
    std::string confirm = c.Page("/keiba/pc", v.ListBody(bets, s.day()));
    SetClock(c, sim::Hhmm(p.race->post));  // the race closes before the member votes
    // Posts the confirmation form as a click would, typing in only the PIN and the total. The one
    // bet is refused because the clock is at post time, which gives a × line, a 0 yen total and
    // the vote error heading.
    std::string done = c.Page("/keiba/pc", Submitted(confirm, "BET_CHECK", {{"MEMBERPASSR", "1234"}, {"TOTALMONEYR", "100"}}));
    Receipt r = ReadReceipt(done);
    ASSERT_EQ(r.slots.size(), 1u);
    EXPECT_EQ(r.slots[0][0], "×");
    EXPECT_EQ(r.total, "0円");
    EXPECT_TRUE(Contains(Heading(done), "投票エラー"));
}

// The left frame must carry the select names the submission reads, list the plan's venue, and name
// every day-two meeting with its date. The center frame is checked for each bet type the race
// sells.
TEST(Vote, EntryFramesCarryTheNamesTheSubmissionUses) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--session-ttl", "86400"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    std::string left = c.Page("/keiba/pc?HANDLERR=P201S");
    EXPECT_TRUE(Contains(left, "レース・式別プルダウン表示用script部分呼び出しSTART"));
    Dom l(left);
    for (const char* name : {"PLACE", "Race", "shiki", "KINGAKU", "DETERMINATION"})
        EXPECT_EQ(l.ByName(name).size(), 1u) << name;
    bool venue = false;
    for (Node opt : l.All(GUMBO_TAG_OPTION, l.ByName("PLACE")[0])) venue = venue || Dom::Trimmed(opt) == p.m->venue;
    EXPECT_TRUE(venue);
    for (const sim::Meeting& m : s.day().meetings)
        if (m.day == 2) {
            EXPECT_TRUE(Contains(left, ">" + m.venue + m.date.Paren() + "<"));
        }

    std::string base = "/keiba/pc?HANDLERR=P202S&DAY=1&JYO=" + p.m->code + "&RACER=" + std::to_string(p.race->no);
    for (int type = 1; type <= 9; ++type) {
        if (!p.race->Sells(type)) continue;
        std::string center = c.Page(base + "&SHIKI=" + std::to_string(type));
        std::string name(race::BetType::Name(type));
        EXPECT_TRUE(Contains(center, name));
        // The type's name is the last text of the frame.
        EXPECT_GT(center.rfind(name), center.rfind("<input"));
        Dom d(center);
        // Types 3, 4, 7 and 8 use one box group named c1. The other types use one group per pick,
        // r1 onward. Types 1 and 2 take one pick, types 8 and 9 take three, and the rest take two.
        bool unordered = type == 3 || type == 4 || type == 7 || type == 8;
        int picks = type <= 2 ? 1 : type >= 8 ? 3 : 2;
        // Types 3 and 5 offer eight boxes whatever the field size. Other types offer one box per
        // runner, and there a box is disabled exactly when it belongs to the scratched horse.
        int items = type == 3 || type == 5 ? 8 : p.race->Runners();
        for (int k = 1; k <= (unordered ? 1 : picks); ++k) {
            auto boxes = d.ByName(unordered ? "c1" : "r" + std::to_string(k));
            ASSERT_EQ(static_cast<int>(boxes.size()), items) << name;
            for (Node b : boxes) {
                bool disabled = gumbo_get_attribute(&b->v.element.attributes, "disabled") != nullptr;
                if (type != 3 && type != 5) {
                    EXPECT_EQ(disabled, std::stoi(Dom::Attr(b, "value")) == p.scratched);
                }
            }
        }
    }
    std::string right = c.Page("/keiba/pc?HANDLERR=P203S");
    for (const char* name : {"TOTALBETMONEY", "HANDLERR", "RETURNHDLR"}) EXPECT_EQ(Field(right, "Bet_List", name).empty(), false) << name;
    EXPECT_TRUE(Contains(right, "value=\"投票内容確認へ\""));
}

// The limit is set to 1000 yen. The 800 yen bet is taken, leaving 200, so the following 300 yen
// bet is refused and the receipt shows a limit of 200.
TEST(Vote, PurchaseLimitAndBetCountStopBetsThatExceedThem) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--limit", "1000"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    std::vector<sim::BetRequest> bets = {{1, p.m->code, p.race->no, 1, {p.winner}, 8},
                                         {1, p.m->code, p.race->no, 2, {p.winner}, 3}};
    Voter v{c};
    std::string confirm = c.Page("/keiba/pc", v.ListBody(bets, s.day()));
    Receipt r = ReadReceipt(c.Page("/keiba/pc", v.VoteBody(confirm, "1234", 1100)));
    ASSERT_EQ(r.slots.size(), 2u);
    EXPECT_EQ(r.slots[0][0], "○");
    EXPECT_EQ(r.slots[1][0], "×");
    EXPECT_EQ(r.limit, "200");
}

// Each round bets the winner (2 units, then 4) and the scratched horse for one unit, posting 300
// and then 500 yen. The scratched bet is refused each time. Each receipt shown later must match
// the one shown at voting.
TEST(Vote, ReceiptInquiryListsEveryVoteAndShowsItsReceiptAgain) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--session-ttl", "86400"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    Voter v{c};
    std::vector<std::string> results;
    for (int units : {2, 4}) {
        std::vector<sim::BetRequest> bets = {{1, p.m->code, p.race->no, 1, {p.winner}, units},
                                             {1, p.m->code, p.race->no, 1, {p.scratched}, 1}};
        std::string confirm = c.Page("/keiba/pc", v.ListBody(bets, s.day()));
        results.push_back(c.Page("/keiba/pc", v.VoteBody(confirm, "1234", units * 100 + 100)));
    }
    // The inquiry lists both receipts, each number a link to its receipt.
    std::string inquiry = c.Page("/keiba/pc", "HANDLERR=P302S");
    for (const char* no : {"0001", "0002"}) {
        // The link sits inside HTML, so its ampersand appears escaped as &amp;.
        std::string query = std::string("HANDLERR=P303S&amp;UKETUKENOR=") + no;
        EXPECT_TRUE(Contains(inquiry, query)) << no;
    }
    for (int i = 0; i < 2; ++i) {
        char no[8];
        // Receipt numbers are four zero-padded digits, so 1 gives "0001".
        std::snprintf(no, sizeof no, "%04d", i + 1);
        std::string detail = c.Page(std::string("/keiba/pc?HANDLERR=P303S&UKETUKENOR=") + no);
        EXPECT_EQ(Heading(detail), "受付内容照会");
        Receipt shown = ReadReceipt(detail), voted = ReadReceipt(results[static_cast<size_t>(i)]);
        EXPECT_EQ(shown.number, no);
        EXPECT_EQ(shown.slots, voted.slots);
        EXPECT_EQ(shown.total, voted.total);
        EXPECT_EQ(shown.limit, voted.limit);
    }
    // An unknown number shows no bet lines and no error marker.
    std::string unknown = c.Page("/keiba/pc?HANDLERR=P303S&UKETUKENOR=0009");
    EXPECT_EQ(ReadReceipt(unknown).slots.size(), 0u);
    EXPECT_FALSE(Contains(unknown, "エラー"));
}

// The fault lets the vote handler do its work once and then replaces its answer with the error
// page. The inquiry still finds receipt 0001, the repeated post returns that same receipt, and the
// day's purchases stay at 300 yen, so the vote is not taken twice.
TEST(Faults, ErrorAfterDoesTheWorkAndLosesItsAnswer) {
    sim::Service s(With({"--seed", "3", "--meetings", "4", "--session-ttl", "86400", "--fault",
                         "error-after=P220S:1"}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    Plan p = PlanFor(s);
    Voter v{c};
    std::vector<sim::BetRequest> bets = {{1, p.m->code, p.race->no, 1, {p.winner}, 3}};
    std::string confirm = c.Page("/keiba/pc", v.ListBody(bets, s.day()));
    std::string lost = c.Page("/keiba/pc", v.VoteBody(confirm, "1234", 300));
    EXPECT_EQ(Heading(lost), "エラー");
    EXPECT_EQ(ReadReceipt(lost).slots.size(), 0u);
    // The vote was taken: the inquiry has its receipt, and the same post
    // again shows it without buying more.
    Receipt shown = ReadReceipt(c.Page("/keiba/pc?HANDLERR=P303S&UKETUKENOR=0001"));
    ASSERT_EQ(shown.slots.size(), 1u);
    EXPECT_EQ(shown.slots[0][0], "○");
    Receipt again = ReadReceipt(c.Page("/keiba/pc", v.VoteBody(confirm, "1234", 300)));
    EXPECT_EQ(again.number, "0001");
    EXPECT_EQ(ReadBalance(c.Page("/keiba/pc", "HANDLERR=P302S"))["当日購入金額"], "300");
}

// A 20,000 yen deposit moves money out of the bank balance (1,000,000 to 980,000) and into the
// purchase limit (up to 120,000). Settlement then empties the limit into the planned transfer,
// leaving it at 0 with 120,000 to be transferred.
TEST(Money, DepositAndSettlementMoveMoneyAsInstructed) {
    sim::Service s(With({}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    std::string top = c.Page("/keiba/pc?HANDLERR=P100S");
    for (const char* code : {"P200S", "HANDLERR=P600S", "P603S", "P400S", "P100S"}) EXPECT_TRUE(Contains(top, code)) << code;

    std::string deposit = c.Page("/keiba/pc?HANDLERR=P600S");
    EXPECT_TRUE(Contains(deposit, "P601S"));
    EXPECT_EQ(Dom(deposit).ByName("MAILR").size(), 2u);
    std::string confirm = c.Page("/keiba/pc", "HANDLERR=P601S&ENTERR=20000&MAILR=0");
    EXPECT_TRUE(Contains(confirm, "P602S"));
    Dom d(confirm);
    auto inputs = d.All(GUMBO_TAG_INPUT, d.ByName("nyukinForm").at(0));
    ASSERT_GT(inputs.size(), 6u);
    // The fifth input of the deposit form is passed on by position, with its name and value as
    // found, because the test does not fix its name.
    std::string fifth = Dom::Attr(inputs[4], "name") + "=" + Dom::Attr(inputs[4], "value");
    std::string body = "HANDLERR=" + Field(confirm, "nyukinForm", "HANDLERR") + "&BEFOREHANDLERR=" +
                       Field(confirm, "nyukinForm", "BEFOREHANDLERR") + "&ENTERR=" + Field(confirm, "nyukinForm", "ENTERR") +
                       "&MAILR=" + Field(confirm, "nyukinForm", "MAILR") + "&" + fifth;
    // A wrong PIN gives an error page. The balances read after the right PIN reflect a single
    // deposit.
    EXPECT_TRUE(Contains(c.Page("/keiba/pc", body + "&MEMBERPASSR=0000&PWDOMITCHK=0"), "エラー"));
    std::string result = c.Page("/keiba/pc", body + "&MEMBERPASSR=1234&PWDOMITCHK=0");
    EXPECT_TRUE(Contains(Heading(result), "入金指示結果"));
    auto balance = ReadBalance(c.Page("/keiba/pc", "HANDLERR=P302S"));
    EXPECT_EQ(balance["銀行預金金額"], "980,000");
    EXPECT_EQ(balance["購入限度額"], "120,000");

    std::string settle = c.Page("/keiba/pc", "HANDLERR=P603S");
    EXPECT_TRUE(Contains(settle, "P604S"));
    std::string sconfirm = c.Page("/keiba/pc", "HANDLERR=P604S&MAILR=1");
    EXPECT_TRUE(Contains(sconfirm, "P605S"));
    Dom sd(sconfirm);
    auto sinputs = sd.All(GUMBO_TAG_INPUT, sd.ByName("seisanForm").at(0));
    ASSERT_GT(sinputs.size(), 4u);
    // Built like the deposit post, except that the fourth input is carried by position and the PIN
    // is sent as PASSWORDR.
    std::string sbody = "HANDLERR=" + Field(sconfirm, "seisanForm", "HANDLERR") + "&BEFOREHANDLERR=" +
                        Field(sconfirm, "seisanForm", "BEFOREHANDLERR") + "&ENTERR=" +
                        Field(sconfirm, "seisanForm", "ENTERR") + "&MAILR=" + Field(sconfirm, "seisanForm", "MAILR") +
                        "&" + Dom::Attr(sinputs[3], "name") + "=" + Dom::Attr(sinputs[3], "value") + "&PASSWORDR=1234";
    EXPECT_TRUE(Contains(Heading(c.Page("/keiba/pc", sbody)), "精算指示結果"));
    balance = ReadBalance(c.Page("/keiba/pc", "HANDLERR=P302S"));
    EXPECT_EQ(balance["購入限度額"], "0");
    EXPECT_EQ(balance["振替予定金額"], "120,000");
}

// Each body must open the page whose heading is paired with it. The Myページ entry opens on the right
// PIN and returns its sign-in page on a wrong one, and two of the menus must link onward.
TEST(MemberMenu, EveryItemOpensItsPage) {
    sim::Service s(With({}));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    struct Case {
        std::string body, heading;
    } cases[] = {
        {"HANDLERR=P300S", "照会メニュー"},
        {"HANDLERR=P302S", "残高／受付番号照会"},
        {"HANDLERR=PM01S", "Myページログイン"},
        {"HANDLERR=PM00S&MEMBERPASSR=1234", "Myページ"},
        {"HANDLERR=PM00S&MEMBERPASSR=1", "Myページログイン"},
        {"HANDLERR=P130S", "変更情報一覧"},
        {"HANDLERR=P400S", "口座振替"},
        {"HANDLERR=P401S&MEMBERPASSR=1234", "口座振替の状況"},
        {"HANDLERR=P600S", "入金指示"},
        {"HANDLERR=P603S", "精算指示"},
    };
    for (const Case& k : cases) EXPECT_EQ(Heading(c.Page("/keiba/pc", k.body)), k.heading) << k.body;
    EXPECT_TRUE(Contains(c.Page("/keiba/pc", "HANDLERR=P300S"), "P302S"));
    EXPECT_TRUE(Contains(c.Page("/keiba/pc", "HANDLERR=P400S"), "P401S"));
}

// Each page is fetched raw. It must be declared as Shift_JIS and be valid in it, and after
// conversion it must carry the title, end with </html> and show none of the error markers. Only
// the bare entry may be the sign-in page, so the session must hold on every other target.
TEST(Pages, CarryTheTitleAndNoFalseMarkers) {
    sim::Service s(With({"--seed", "5"}, "10:30"));
    Client c(s);
    ASSERT_TRUE(c.SignIn());
    const sim::Meeting& m = s.day().meetings.front();
    // Race key for the detail handlers, built from the first meeting's code.
    std::string rk = "1" + m.code + "01";
    std::vector<std::string> targets = {
        "/keiba/pc", "/keiba/pc?HANDLERR=P100S", "/keiba/pc?HANDLERR=P100S&DAY=2",
        "/keiba/pc?HANDLERR=P110S&DAY=1&JYO=" + m.code, "/keiba/pc?HANDLERR=P120S&RK=" + rk,
        "/keiba/pc?HANDLERR=P150S", "/keiba/pc?HANDLERR=P160S&RK=" + rk, "/keiba/pc?HANDLERR=P170S&RK=" + rk,
        "/keiba/pc?HANDLERR=P200S", "/keiba/pc?HANDLERR=P201S", "/keiba/pc?HANDLERR=P203S",
        "/keiba/pc?HANDLERR=P300S", "/keiba/pc?HANDLERR=P302S", "/keiba/pc?HANDLERR=P130S",
        "/keiba/pc?HANDLERR=P600S", "/keiba/pc?HANDLERR=P603S", "/keiba/pc?HANDLERR=PM01S",
        "/keiba/pc?HANDLERR=P400S"};
    // The odds page is fetched once for each listed kind value, the same kinds the determinism
    // test uses.
    for (int kind : {1, 3, 5, 6, 7, 8, 9})
        targets.push_back("/keiba/pc?HANDLERR=P121S&DAY=1&JYO=" + m.code + "&RACER=1&KINDINFOR=" + std::to_string(kind));
    for (const std::string& t : targets) {
        sim::Response r = c.Get(t);
        EXPECT_EQ(r.contentType, "text/html; charset=Shift_JIS") << t;
        EXPECT_TRUE(cp932::isValid(r.body)) << t;
        std::string page = cp932::toUtf8(r.body);
        EXPECT_TRUE(Contains(page, "<title>OVAT4 インターネット投票</title>")) << t;
        for (const char* marker : {"エラー", "サービスしておりません", "ページを表示できません"})
            EXPECT_FALSE(Contains(page, marker)) << t << " " << marker;
        EXPECT_TRUE(Contains(page, "</html>")) << t;
        if (t != "/keiba/pc") {
            EXPECT_FALSE(SignInPage(page)) << t;
        }
    }
}

// Joins a fixed list of pages into one string for a given seed and clock. Two services with the
// same seed must give identical bytes, and different seeds must give different ones. The port is
// set to the same value on both services.
TEST(Determinism, SameSeedAndClockGiveTheSameBytes) {
    auto pages = [](int seed) {
        sim::Service s(With({"--seed", std::to_string(seed), "--meetings", "3"}, "10:12"));
        s.SetPort(4321);
        Client c(s);
        c.SignIn();
        const sim::Meeting& m = s.day().meetings[1];
        std::string all;
        for (std::string t : std::vector<std::string>{"P100S", "P110S&DAY=1&JYO=" + m.code, "P150S", "P160S&RK=1" + m.code + "02",
                              "P170S&RK=1" + m.code + "01", "P201S", "P302S",
                              "P202S&DAY=1&JYO=" + m.code + "&RACER=3&SHIKI=9"})
            all += c.Get("/keiba/pc?HANDLERR=" + t).body;
        for (int kind : {1, 3, 5, 6, 7, 8, 9})
            all += c.Get("/keiba/pc?HANDLERR=P121S&DAY=1&JYO=" + m.code + "&RACER=4&KINDINFOR=" +
                         std::to_string(kind) + "&UMANUM=2").body;
        return all;
    };
    EXPECT_EQ(pages(11), pages(11));
    EXPECT_NE(pages(11), pages(12));
}

TEST(Odds, DriftBetweenSnapshotsAndStayFinalAfterPost) {
    sim::Service s(With({}));
    const sim::Meeting& m = s.day().meetings.front();
    const sim::Race& r = m.races[5];
    // Gives the win odds of the first meeting's sixth race at a given minute. r.post is counted in
    // the same minutes, as the offsets show.
    auto at = [&](int minute) { return sim::OddsAt(r, s.day().plan.seed, sim::RaceTag(1, m.code, r.no), minute).win; };
    // Before the post, odds one minute apart must differ. From the post on they no longer change
    // and are marked final.
    EXPECT_NE(at(r.post - 20), at(r.post - 19));
    EXPECT_EQ(at(r.post), at(r.post + 30));
    EXPECT_TRUE(sim::OddsAt(r, s.day().plan.seed, sim::RaceTag(1, m.code, r.no), r.post).final);
}

// Checks thirty seeds and every race in each. The payouts of types 1, 6, 8 and 9 must equal the
// final odds times 100, and each type 2 payout must lie between its low and high odds times 100.
// Every race must have between 5 and 16 runners.
TEST(Payouts, AgreeWithTheFinalOdds) {
    for (int seed = 1; seed <= 30; ++seed) {
        sim::Service s(With({"--seed", std::to_string(seed), "--meetings", "4"}));
        for (const sim::Meeting& m : s.day().meetings)
            for (const sim::Race& r : m.races) {
                sim::Odds o = sim::OddsAt(r, s.day().plan.seed, sim::RaceTag(m.day, m.code, r.no), r.post);
                ASSERT_FALSE(r.pay[1].empty());
                // Odds times 100, rounded, give the payout in yen, so odds of 3.45 give 345.
                for (const sim::Payout& p : r.pay[1]) EXPECT_EQ(p.yen, std::lround(o.win[static_cast<size_t>(p.nums[0])] * 100));
                for (const sim::Payout& p : r.pay[2]) {
                    EXPECT_GE(p.yen, std::lround(o.placeLo[static_cast<size_t>(p.nums[0])] * 100));
                    EXPECT_LE(p.yen, std::lround(o.placeHi[static_cast<size_t>(p.nums[0])] * 100));
                }
                for (const sim::Payout& p : r.pay[6]) EXPECT_EQ(p.yen, std::lround(o.umaE[sim::Odds::I2(p.nums[0], p.nums[1])] * 100));
                for (const sim::Payout& p : r.pay[8]) EXPECT_EQ(p.yen, std::lround(o.Trio(p.nums[0], p.nums[1], p.nums[2]) * 100));
                for (const sim::Payout& p : r.pay[9])
                    EXPECT_EQ(p.yen, std::lround(o.tri[sim::Odds::I3(p.nums[0], p.nums[1], p.nums[2])] * 100));
                // Slot counts of the result and payout files.
                const size_t slots[] = {0, 3, 5, 3, 3, 6, 6, 10, 4, 12};
                // Each type's payout count must stay within its slot count. Index 0 of the slot
                // table is unused.
                for (int t = 1; t <= 9; ++t) EXPECT_LE(r.pay[static_cast<size_t>(t)].size(), slots[t]);
                EXPECT_GE(r.Runners(), 5);
                EXPECT_LE(r.Runners(), 16);
            }
    }
}

}  // namespace
