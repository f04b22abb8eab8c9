#pragma once
// What the submission reads on the service's vote pages and what it posts
// there: the entry frameset's marker and lists, the "Center" frame's
// numbers, the list post of the "Right" frame, the confirmation page and
// the posted vote, the receipt of the result page, and the receipt inquiry
// that tells afterwards what the service took. Plain functions of a
// `Document`; no browser here.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "webclient/document/document.h"

namespace automation {

// ----- Texts of the pages -----
inline constexpr std::string_view kEntryMarker = "レース・式別プルダウン表示用script部分呼び出しSTART";
inline constexpr std::string_view kConfirmHeading = "投票内容確認";
inline constexpr std::string_view kVoteDone = "投票完了";
inline constexpr std::string_view kVoteError = "投票エラー";
inline constexpr std::string_view kToConfirmButton = "投票内容確認へ";
inline constexpr std::string_view kVoteButton = "投票する";
inline constexpr std::string_view kInquiryHeading = "残高／受付番号照会";
inline constexpr std::string_view kReceiptHeading = "受付内容照会";

// Bodies posted to the entry address.
inline constexpr std::string_view kEntryBody = "HANDLERR=P200S";    // the vote entry page
inline constexpr std::string_view kSignOutBody = "HANDLERR=P002S";  // sign out
inline constexpr std::string_view kEntryHandler = "P200S";

// The class names of the inputs a bet leaves in the "Right" frame, one
// group per bet ending with "SUMMONEY".
inline constexpr std::array<std::string_view, 10> kBetFieldClasses = {
    "PLACE", "RACEDAY", "JOCD", "RACE", "SHIKI", "MULTIFLG", "HOUSHIKI", "UMAKUMISTR", "MONEY",
    "SUMMONEY"};

// ----- The entry frameset -----

// The position (from 1; 0 is the list's placeholder) of the option of the
// selection list `name` whose text is `text`; 0 when there is none.
int OptionPosition(const web::Document& frame, std::string_view name, std::string_view text);

// One number of the "Center" frame: a check box "c1" or a radio button
// "r1".."r3", its number, and whether it is disabled (a scratched horse, an
// empty bracket).
struct CenterItem {
    std::string name;
    int number = 0;
    bool disabled = false;
};
std::vector<CenterItem> CenterItems(const web::Document& center);

// The number of bets in the service's list of the "Right" frame.
int ListedBets(const web::Document& right);

// The list post built from the "Right" frame: every input whose class name
// (upper-cased) is one of kBetFieldClasses as "CLASS_i=value&", i counting
// the bets from 0 (it goes up after each "SUMMONEY"), then
// "TOTALBETMONEY=", "HANDLERR=" and "RETURNHDLR=" with the values of the
// like-named fields of form "Bet_List", joined by "&". Values as the page
// gives them.
std::string ListPostBody(const web::Document& right);

// ----- Confirmation and vote -----

// The vote's total as posted: "#,#00" with every "," as "%2C"
// (12300 -> "12%2C300", 5 -> "05").
std::string TotalText(long long yen);

// The service's confirmation page is not shown: the location name is the
// service's ("インターネット投票"), the page has div elements and its first
// one does not say "投票内容確認".
bool NotConfirmation(const web::Document& page, std::string_view locationName);

// The posted vote from form "BET_CHECK" of the confirmation page:
// "MEMBERPASSR=" the PIN, "TOTALMONEYR=" the total in yen, "RETURNHDLR=",
// "HANDLERR=" as the form has them, "TOTALBETMONEY=" the TotalText,
// "BETTYPER=1", "PARAMSESSIONIDR=", "PARAMBETCOUNTR=" as the form has them,
// and, from the form's second input on, the first whose name contains
// "PVH" as name=value.
std::string VoteBody(const web::Document& confirm, std::string_view pin, long long total);

// ----- Receipts -----

// The receipt of a vote result page (or of the receipt inquiry) as the bet
// log takes it: the cells under "受付番号", "受付日時", "購入限度額" (when it
// ends with "円", as a plain number), "購入可能件数" (when it ends with "件"),
// the bets of the "tbl_01" table with their marks and seven cells, and the
// total of the "tbl_04" table (the third element after "投票"). A page
// without these gives an empty receipt.
accounting::Receipt ReadReceipt(const web::Document& page, int account);
// A receipt the page really showed: a receipt number or a bet.
bool HasReceipt(const accounting::Receipt& receipt);

// "2024/01/02 10:35:12" (or any text of year, month, day, hour and minute
// in that order; "午後" moves a morning hour on by 12) as "yyyymmddhhmm";
// "" when the text is not a date and time.
std::string ReceiptTime(std::string_view text);

// A receipt the inquiry lists: its number as shown and the number of bets.
struct ListedReceipt {
    std::string number;
    int bets = 0;
};
// The receipts listed on the balance and receipt inquiry page (each a link
// to the receipt inquiry "P303S"); empty for any other page.
std::vector<ListedReceipt> ReadReceiptList(const web::Document& page);
// The post that opens the receipt of a number.
std::string ReceiptInquiryBody(std::string_view number);

}  // namespace automation
