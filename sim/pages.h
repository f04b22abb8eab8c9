#pragma once
// The service's pages, as UTF-8 HTML (the service converts them to CP932).
// Every page here is a pure function of the day, the clock and the state it
// is given, so the same seed and clock give the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "sim/day.h"
#include "sim/ledger.h"
#include "sim/odds.h"

namespace sim {

struct PageContext {
    const Day* day = nullptr;
    std::string base;  // the entry address, http://127.0.0.1:PORT/keiba/pc
    double now = 0;    // second of the day

    int Minute() const;
    // The entry address with a query, escaped for an HTML attribute.
    std::string Href(std::string_view query) const;
    // The same, unescaped (inside scripts).
    std::string Url(std::string_view query) const;
};

// HTML text escaping (& < > ").
std::string Esc(std::string_view text);
// "  1R" style race key used in short addresses: day, venue code, race (2 digits).
std::string RaceKey(int day, std::string_view code, int race);
bool ParseRaceKey(std::string_view key, int& day, std::string& code, int& race);

// Pieces of the service's forms.
std::string Hidden(std::string_view name, std::string_view value);
// "<form name=... method=post action=entry>".
std::string FormStart(const PageContext& c, std::string_view name);
// A message line, or nothing for an empty message.
std::string Message(std::string_view text);

// A whole page: head, the "Menu" form with the heading (the first div) and
// the member menu when `menu` is set, then `body`.
std::string Document(const PageContext& c, std::string_view heading, std::string_view body,
                     bool menu = true);

// Sign-in and the pages around it.
std::string SignInPage(const PageContext& c, std::string_view message = {});
std::string ErrorPage(const PageContext& c, std::string_view message);
std::string NotInServicePage(const PageContext& c);
std::string ConsentPage(const PageContext& c);
std::string MailNoticePage(const PageContext& c);

// Member pages.
std::string TopPage(const PageContext& c, int day);
std::string InquiryMenuPage(const PageContext& c);
std::string BalancePage(const PageContext& c, const Account& a, const Ledger& ledger);
std::string DepositPage(const PageContext& c, const Account& a, std::string_view message = {});
std::string DepositConfirmPage(const PageContext& c, long amount, std::string_view mail,
                               std::string_view token);
std::string DepositResultPage(const PageContext& c, const Account& a, long amount);
std::string SettlementPage(const PageContext& c, const Account& a);
std::string SettlementConfirmPage(const PageContext& c, long amount, std::string_view mail,
                                  std::string_view token);
std::string SettlementResultPage(const PageContext& c, const Account& a, long amount);
std::string MyPageSignIn(const PageContext& c, std::string_view message = {});
std::string MyPage(const PageContext& c, const Account& a, const Ledger& ledger);
std::string ChangeListPage(const PageContext& c);
std::string TransferPage(const PageContext& c, std::string_view message = {});
std::string TransferInfoPage(const PageContext& c, const Account& a);

// Race pages.
std::string MeetingPage(const PageContext& c, const Meeting& m);
std::string OddsFramesetPage(const PageContext& c, const Meeting& m, const Race& r);
// kind: 1 win/place, 3 bracket, 5 quinella, 6 exacta, 7 wide, 8 trio, 9 trifecta;
// first: the first horse of the trio and trifecta pages. "" for a kind the
// race does not offer.
std::string OddsPage(const PageContext& c, const Meeting& m, const Race& r, int kind, int first);
std::string RaceCardPage(const PageContext& c, const Meeting& m, const Race& r);
std::string ResultPage(const PageContext& c, const Meeting& m, const Race& r);
std::string PayoutListPage(const PageContext& c, const Meeting& m);

// Vote entry and voting.
std::string VoteFramesetPage(const PageContext& c);
std::string VoteLeftPage(const PageContext& c);
std::string VoteCenterPage(const PageContext& c, const Meeting* m, const Race* r, int type);
std::string VoteRightPage(const PageContext& c);
struct Confirmation {
    std::vector<BetRequest> bets;
    long total = 0;
    std::string token, check;
    int receipt = -1;  // index of the receipt once voted
};
std::string VoteConfirmPage(const PageContext& c, const Confirmation& conf);
std::string VoteResultPage(const PageContext& c, const Ledger& ledger, const Receipt* receipt,
                           std::string_view error);
// The receipt inquiry of one receipt of the member (P303S): the same
// receipt tables as the vote result page; a message for an unknown number.
std::string ReceiptInquiryPage(const PageContext& c, const Ledger& ledger, const Receipt* receipt);

// Venue text of a meeting on the pages: the name, or for the next day's
// meetings the name and "(mm/dd)".
std::string VenueLabel(const Meeting& m);

}  // namespace sim
