/*
 * Renders the member pages: the top page with its day tabs and venues, the inquiry menu, the
 * balance with its receipts, the deposit and settlement instruction steps, the bet history, the
 * change list and the transfer pages. Each builds its body from the Account, Ledger and Day it is
 * given and wraps it with Document, so every one carries the member menu. Deposit and settlement
 * each take three pages: an entry page posting P601S or P604S, a confirm page that carries the
 * amount, the mail choice and a token in hidden inputs and asks for the PIN before posting P602S
 * or P605S, and a result page.
 */
#include "sim/pages.h"

#include "shared/race/naming.h"

namespace sim {
namespace {

// Escapes both the label and the value.
std::string Row(std::string_view label, std::string_view value) {
    return "<tr><td>" + Esc(label) + "</td><td>" + Esc(value) + "</td></tr>\n";
}

// The current minute as Hhmm text, followed by "現在".
std::string Stamp(const PageContext& c) { return Hhmm(c.Minute()) + "現在"; }

}  // namespace

// Only day 1 gets the bare name; any other day value adds the date in parentheses.
std::string VenueLabel(const Meeting& m) {
    return m.day == 1 ? m.venue : m.venue + m.date.Paren();
}

// dayGroup picks which tab is plain text and which meetings are listed; the second tab exists only
// when some meeting is on day 2, so a dayGroup of 2 without such meetings lists no venues.
std::string TopPage(const PageContext& c, int dayGroup) {
    const Day& day = *c.day;
    std::string b = "<div class=\"section02\">\n<p>" + Stamp(c) + "</p>\n<ul>\n";
    bool hasNext = false;
    for (const Meeting& m : day.meetings) hasNext = hasNext || m.day == 2;
    for (int g = 1; g <= (hasNext ? 2 : 1); ++g) {
        // Tab 1 is the plan's date, tab 2 the day after it.
        Date d = g == 1 ? day.plan.date : day.plan.date.Next();
        if (g == dayGroup)
            b += "<li>" + d.Tab() + "</li>\n";
        else
            b += "<li><a href=\"" + c.Href("HANDLERR=P100S&DAY=" + std::to_string(g)) + "\">" +
                 d.Tab() + "</a></li>\n";
    }
    b += "</ul>\n</div>\n<div class=\"section03\">\n<ul>\n";
    // Each venue link carries the meeting's day and code in a P110S query.
    for (const Meeting& m : day.meetings) {
        if (m.day != dayGroup) continue;
        b += "<li><a href=\"" +
             c.Href("HANDLERR=P110S&DAY=" + std::to_string(m.day) + "&JYO=" + m.code) + "\">" +
             Esc(m.venue) + "</a></li>\n";
    }
    b += "</ul>\n</div>\n";
    return Document(c, "インターネット投票 開催要領", b);
}

std::string InquiryMenuPage(const PageContext& c) {
    std::string b = "<ul class=\"inquiry\">\n<li><a href=\"" + c.Href("HANDLERR=P302S") +
                    "\">残高／受付番号照会</a></li>\n</ul>\n";
    return Document(c, "照会メニュー", b);
}

std::string BalancePage(const PageContext& c, const Account& a, const Ledger& ledger) {
    // The figures come straight from the account; below them comes one row per receipt of this
    // account id, in ledger order.
    std::string b = "<p>" + Stamp(c) + "</p>\n<table class=\"tbl_bank\">\n";
    b += Row("銀行預金金額 *1", Grouped(a.bank));
    b += Row("当日購入金額", Grouped(a.bought));
    b += Row("当日払戻／返還金額", Grouped(a.paid));
    b += Row("振替予定金額 *2", Grouped(a.transferDue));
    b += Row("購入限度額", Grouped(a.limit));
    b += Row("購入可能件数", std::to_string(a.betsLeft));
    b += "</table>\n<p>*1 ネットバンクの預金残高です。 *2 精算指示により振り替える金額です。</p>\n";
    b += "<table class=\"tbl_receipts\">\n<tr><th>受付番号</th><th>受付時刻</th><th>件数</th><th>金額</th></tr>\n";
    for (const Receipt& r : ledger.receipts) {
        if (r.account != a.setup.id) continue;
        char no[8];
        // Zero-pads to four digits, so 7 becomes "0007"; the same text is both the number shown
        // and the UKETUKENOR value, and larger numbers widen up to the seven characters the buffer
        // holds.
        std::snprintf(no, sizeof no, "%04d", r.no);
        // r.at is in seconds; dividing by 60 and casting drops the seconds, so 3659 shows as
        // minute 60.
        b += "<tr><td><a href=\"" + c.Href(std::string("HANDLERR=P303S&UKETUKENOR=") + no) + "\">" +
             std::string(no) + "</a></td><td>" + Hhmm(static_cast<int>(r.at / 60)) +
             "</td><td>" + std::to_string(r.bets.size()) + "</td><td>" + Yen(r.total) + "</td></tr>\n";
    }
    b += "</table>\n";
    return Document(c, "残高／受付番号照会", b);
}

namespace {

// The first page of an instruction: the figure it starts from and the mail
// choice (first "MAILR" mails the result, the second, checked, does not).
std::string InstructionPage(const PageContext& c, const char* form, const char* next, std::string_view figure,
                            std::string_view amountField) {
    // The figure text comes before the form; with an empty amountField, as on the settlement page,
    // the form carries only HANDLERR and the MAILR choice.
    return std::string(figure) + FormStart(c, form) + Hidden("HANDLERR", next) + std::string(amountField) +
           "<p><input type=\"radio\" name=\"MAILR\" value=\"1\">結果をメールで通知する\n"
           "<input type=\"radio\" name=\"MAILR\" value=\"0\" checked>通知しない</p>\n"
           "<input type=\"submit\" value=\"次へ\">\n</form>\n";
}

// A form that asks for the PIN ("MEMBERPASSR") and posts `handler`.
std::string PinForm(const PageContext& c, const char* form, const char* handler, const char* button) {
    // The PIN field starts empty on every render.
    return FormStart(c, form) + Hidden("HANDLERR", handler) +
           "暗証番号 <input type=\"password\" name=\"MEMBERPASSR\" value=\"\">\n<input type=\"submit\" value=\"" +
           button + "\">\n</form>\n";
}

// The caller builds the rows with Row; only the heading and the sentence naming the amount are
// added here.
std::string InstructionResult(const PageContext& c, const char* heading, const char* what, long amount,
                              const std::string& rows) {
    return Document(c, heading,
                    "<p>" + Yen(amount) + "の" + what + "を受け付けました。</p>\n<table class=\"tbl_bank\">\n" + rows +
                        "</table>\n");
}

}  // namespace

// Any message goes above the deposit figure; the typed amount is posted as ENTERR to P601S.
std::string DepositPage(const PageContext& c, const Account& a, std::string_view message) {
    return Document(c, "入金指示",
                    Message(message) + InstructionPage(c, "nyukinForm", "P601S", "<p>銀行預金金額 " + Yen(a.bank) + "</p>\n",
                                                       "入金額 <input type=\"text\" name=\"ENTERR\" value=\"\">円\n"));
}

// Sends the amount as plain decimal text, the mail choice as received and the token on to P602S,
// with P601S as BEFOREHANDLERR; the PIN is typed here, beside the PWDOMITCHK box.
std::string DepositConfirmPage(const PageContext& c, long amount, std::string_view mail,
                               std::string_view token) {
    // The instruction's key is the fifth input.
    return Document(c, "入金指示確認",
                    "<p>入金額 " + Yen(amount) + "</p>\n" + FormStart(c, "nyukinForm") + Hidden("HANDLERR", "P602S") +
                        Hidden("BEFOREHANDLERR", "P601S") + Hidden("ENTERR", std::to_string(amount)) +
                        Hidden("MAILR", mail) + Hidden("NYUKINKEYR", token) +
                        "暗証番号 <input type=\"password\" name=\"MEMBERPASSR\" value=\"\">\n"
                        "<input type=\"checkbox\" name=\"PWDOMITCHK\" value=\"1\">次回から暗証番号の入力を省略する\n"
                        "<input type=\"submit\" value=\"入金指示する\">\n</form>\n");
}

// After a deposit the result shows the purchase limit first, then the bank deposit.
std::string DepositResultPage(const PageContext& c, const Account& a, long amount) {
    return InstructionResult(c, "入金指示結果", "入金指示", amount,
                             Row("購入限度額", Grouped(a.limit)) + Row("銀行預金金額", Grouped(a.bank)));
}

// No amount field: the page shows a.limit as the settleable figure and posts only the mail choice
// to P604S.
std::string SettlementPage(const PageContext& c, const Account& a) {
    return Document(c, "精算指示",
                    InstructionPage(c, "seisanForm", "P604S", "<p>精算可能額 " + Yen(a.limit) + "</p>\n", ""));
}

// Unlike the deposit confirm page, the token comes before MAILR and the PIN field is named
// PASSWORDR, not MEMBERPASSR.
std::string SettlementConfirmPage(const PageContext& c, long amount, std::string_view mail,
                                  std::string_view token) {
    // The instruction's key is the fourth input.
    return Document(c, "精算指示確認",
                    "<p>精算金額 " + Yen(amount) + "</p>\n" + FormStart(c, "seisanForm") + Hidden("HANDLERR", "P605S") +
                        Hidden("BEFOREHANDLERR", "P604S") + Hidden("ENTERR", std::to_string(amount)) +
                        Hidden("SEISANKEYR", token) + Hidden("MAILR", mail) +
                        "暗証番号 <input type=\"password\" name=\"PASSWORDR\" value=\"\">\n"
                        "<input type=\"submit\" value=\"精算指示する\">\n</form>\n");
}

// After a settlement the result shows the transfer due first, then the purchase limit.
std::string SettlementResultPage(const PageContext& c, const Account& a, long amount) {
    return InstructionResult(c, "精算指示結果", "精算指示", amount,
                             Row("振替予定金額", Grouped(a.transferDue)) + Row("購入限度額", Grouped(a.limit)));
}

// The PIN form posts PM00S; any message goes above it.
std::string MyPageSignIn(const PageContext& c, std::string_view message) {
    return Document(c, "Myページログイン", Message(message) + PinForm(c, "MYPAGE", "PM00S", "Myページへ"));
}

// Lists only accepted bets of this account, in ledger order; the stake is units times 100 yen, so
// 3 units show 300, and a payout appears only once the bet is settled.
std::string MyPage(const PageContext& c, const Account& a, const Ledger& ledger) {
    std::string b = "<p>購入限度額 " + Yen(a.limit) + "　購入可能件数 " + std::to_string(a.betsLeft) +
                    "件</p>\n<table class=\"tbl_history\">\n"
                    "<tr><th>受付番号</th><th>場名</th><th>レース</th><th>式別</th><th>馬/組番</th>"
                    "<th>投票金額</th><th>払戻</th></tr>\n";
    for (const Bet& bet : ledger.bets) {
        if (bet.account != a.setup.id || !bet.accepted) continue;
        // Find can give null for a day and code the plan does not hold; the venue cell is then
        // empty.
        const Meeting* m = c.day->Find(bet.req.day, bet.req.code);
        char no[8];
        std::snprintf(no, sizeof no, "%04d", bet.receipt);
        b += "<tr><td>" + std::string(no) + "</td><td>" + Esc(m ? VenueLabel(*m) : "") + "</td><td>" +
             std::to_string(bet.req.race) + "R</td><td>" +
             std::string(race::BetType::Name(bet.req.type)) + "</td><td>" +
             Esc(SelectionText(bet.req)) + "</td><td>" + Yen(bet.req.units * 100) + "</td><td>" +
             (bet.settled ? Yen(bet.payout) : std::string("未確定")) + "</td></tr>\n";
    }
    b += "</table>\n";
    return Document(c, "Myページ", b);
}

// Goes through every horse of every race of every meeting and lists those OutAt the current
// minute, with scratchKind as the change text.
std::string ChangeListPage(const PageContext& c) {
    std::string b = "<p>" + Stamp(c) + "</p>\n<table class=\"tbl_change\">\n"
                    "<tr><th>場名</th><th>レース</th><th>馬番</th><th>馬名</th><th>内容</th></tr>\n";
    for (const Meeting& m : c.day->meetings)
        for (const Race& r : m.races)
            for (const Horse& h : r.horses)
                if (h.OutAt(c.Minute()))
                    b += "<tr><td>" + Esc(VenueLabel(m)) + "</td><td>" + std::to_string(r.no) +
                         "R</td><td>" + std::to_string(h.no) + "</td><td>" + Esc(h.name) +
                         "</td><td>" + Esc(h.scratchKind) + "</td></tr>\n";
    b += "</table>\n";
    return Document(c, "変更情報一覧", b);
}

// The PIN form posts P401S; any message precedes it.
std::string TransferPage(const PageContext& c, std::string_view message) {
    return Document(c, "口座振替", Message(message) + PinForm(c, "FURIKAE", "P401S", "口座振替の状況"));
}

// Shows only the transfer due and the bank deposit, read from the account.
std::string TransferInfoPage(const PageContext& c, const Account& a) {
    std::string b = "<table class=\"tbl_bank\">\n" + Row("振替予定金額", Grouped(a.transferDue)) +
                    Row("銀行預金金額", Grouped(a.bank)) + "</table>\n";
    return Document(c, "口座振替の状況", b);
}

}  // namespace sim
