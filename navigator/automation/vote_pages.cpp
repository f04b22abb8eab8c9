/*
 * Reads the service's vote pages and builds the bodies posted to them, as stateless functions of a
 * `Document`. OptionPosition, CenterItems and ListedBets inspect the entry frames. ListPostBody
 * and VoteBody join form values into the posted bodies. ReceiptTime, ReadReceipt and
 * ReadReceiptList parse the result and inquiry pages. ReadReceipt walks every table in document
 * order and carries the current label and cell position from one element to the next, so values
 * are taken only from cells that follow a known label.
 */
#include "navigator/automation/vote_pages.h"

#include <algorithm>
#include <cctype>

#include "navigator/accounting/money.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/text.h"
#include "webclient/driver/page_rules.h"
#include "webclient/pages/service_pages.h"

namespace automation {

using web::Document;
using web::Element;
using web::TrimText;

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// ----- Entry frameset -----

int OptionPosition(const Document& frame, std::string_view name, std::string_view text) {
    // Only the first element named `name` that is a select is looked at; it returns after scanning
    // that list's options, so a later list of the same name is never consulted.
    for (const Element& select : frame.ByName(name)) {
        if (!select.Is("select")) continue;
        const std::vector<web::Option> options = select.Options();
        // Index 0 is the placeholder and is skipped, so a placeholder whose text equals `text`
        // still gives 0.
        for (size_t i = 1; i < options.size(); ++i)
            if (options[i].text == text) return static_cast<int>(i);
        return 0;
    }
    return 0;
}

std::vector<CenterItem> CenterItems(const Document& center) {
    std::vector<CenterItem> items;
    for (const Element& input : center.ByTag("input")) {
        const std::string name = input.Name();
        // Only the check box c1 and the radio buttons r1..r3 count; the number is the leading
        // number of the input's value.
        if (name != "c1" && name != "r1" && name != "r2" && name != "r3") continue;
        items.push_back(
            {name, static_cast<int>(受渡::LeadingNumber(input.Value())), input.Disabled()});
    }
    return items;
}

int ListedBets(const Document& right) {
    int n = 0;
    for (const Element& input : right.ByTag("input"))
        if (web::UpperAscii(input.ClassName()) == "SUMMONEY") ++n;
    return n;
}

std::string ListPostBody(const Document& right) {
    std::string body;
    int bet = 0;
    for (const Element& input : right.ByTag("input")) {
        const std::string cls = input.ClassName();
        const std::string upper = web::UpperAscii(cls);
        // The class is matched upper-cased but written into the body as the page spells it.
        if (std::find(kBetFieldClasses.begin(), kBetFieldClasses.end(), upper) ==
            kBetFieldClasses.end())
            continue;
        // Fields get the index of their bet, e.g. PLACE_0 … SUMMONEY_0 and then PLACE_1. Each pair
        // ends with "&", so the fixed TOTALBETMONEY tail needs no separator of its own.
        body += cls + "_" + std::to_string(bet) + "=" + input.Value() + "&";
        // The index goes up only after SUMMONEY is written, so SUMMONEY carries its own bet's
        // index.
        if (upper == "SUMMONEY") ++bet;
    }
    const Element form = right.Form("Bet_List");
    body += "TOTALBETMONEY=" + form.Field("TOTALBETMONEY").Value();
    body += "&HANDLERR=" + form.Field("HANDLERR").Value();
    body += "&RETURNHDLR=" + form.Field("RETURNHDLR").Value();
    return body;
}

// ----- Confirmation and vote -----

std::string TotalText(long long yen) {
    // Grouped gives the comma-grouped figure (12300 -> "12,300"), and each comma is then written
    // as "%2C", giving "12%2C300".
    std::string grouped = bets::Grouped(yen, 2), text;
    for (char c : grouped) text += c == ',' ? std::string("%2C") : std::string(1, c);
    return text;
}

bool NotConfirmation(const Document& page, std::string_view locationName) {
    // Any location other than the service's gives false, so only the service's own pages can count
    // as a missing confirmation.
    if (!contains(locationName, web::kVotingLocation)) return false;
    const Element first = page.First("div");
    // A page with no div also gives false; only a first div lacking the confirmation heading
    // counts.
    return first && !contains(first.InnerText(), kConfirmHeading);
}

std::string VoteBody(const Document& confirm, std::string_view pin, long long total) {
    const Element form = confirm.Form("BET_CHECK");
    auto field = [&](std::string_view name) { return form.Field(name).Value(); };
    std::string extra;
    web::Elements inputs;
    for (const Element& f : form.Fields())
        if (f.Is("input")) inputs.push_back(f);
    // The search starts at the form's second input and stops at the first name containing "PVH".
    // When none is found, `extra` stays empty and the body ends with a bare "&".
    for (size_t i = 1; i < inputs.size() && extra.empty(); ++i)
        if (contains(inputs[i].Name(), "PVH")) extra = inputs[i].Name() + "=" + inputs[i].Value();
    // The PIN and the form values are inserted exactly as given, with no encoding.
    return "MEMBERPASSR=" + std::string(pin) + "&TOTALMONEYR=" + std::to_string(total) +
           "&RETURNHDLR=" + field("RETURNHDLR") + "&HANDLERR=" + field("HANDLERR") +
           "&TOTALBETMONEY=" + TotalText(total) + "&BETTYPER=1&PARAMSESSIONIDR=" +
           field("PARAMSESSIONIDR") + "&PARAMBETCOUNTR=" + field("PARAMBETCOUNTR") + "&" + extra;
}

// ----- Receipts -----

std::string ReceiptTime(std::string_view text) {
    std::vector<int> numbers;
    // Up to five digit runs are collected. For example, "2024/01/02 10:35:12" gives 2024, 1, 2, 10
    // and 35; the seconds are never read.
    for (size_t i = 0; i < text.size() && numbers.size() < 5;) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        long v = 0;
        size_t digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            v = digits < 9 ? v * 10 + (text[i] - '0') : v;
        numbers.push_back(digits < 9 ? static_cast<int>(v) : -1);
    }
    if (numbers.size() < 5) return "";
    int year = numbers[0], month = numbers[1], day = numbers[2], hour = numbers[3],
        minute = numbers[4];
    // Only hours below 12 move, so "午後12" stays 12.
    if (hour < 12 && contains(text, "午後")) hour += 12;
    // The day is checked only against 1..31 and not against the month.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return "";
    char buf[16];
    // After the range checks, every field has a fixed width, so the result is always 12 digits and
    // fits the buffer.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", year, month, day, hour, minute);
    return buf;
}

namespace {

// ReadReceipt refers to these by index: 0 number, 1 time, 2 limit, 3 bets left.
constexpr std::array<std::string_view, 4> kLabels = {"受付番号", "受付日時", "購入限度額",
                                                     "購入可能件数"};
// A heading cell clears the label, so column headings are never stored as values.
constexpr std::array<std::string_view, 8> kHeadings = {"受付結果", "番号", "場名", "レース",
                                                       "式別", "方式", "馬/組番", "投票金額"};
// In tbl_01 this cell ends the bet rows; in tbl_04 it starts the count toward the total.
constexpr std::string_view kVoteCell = "投票";

bool oneOf(std::string_view t, const auto& list) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

// A figure that ends with its unit, as a plain number ("1,000,000円" ->
// "1000000"); "" when it does not end so.
std::string figure(const std::string& t, std::string_view unit) {
    if (!t.ends_with(unit)) return "";
    const std::string number = t.substr(0, t.size() - unit.size());
    const std::optional<long long> v = accounting::YenOf(number);
    // When YenOf cannot read the figure, the trimmed text before the unit is kept as it stands.
    return v ? std::to_string(*v) : TrimText(number);
}

}  // namespace

accounting::Receipt ReadReceipt(const Document& page, int account) {
    accounting::Receipt r;
    r.account = account;
    std::string label;
    int position = 0;
    for (const Element& table : page.ByTag("table")) {
        const std::string cls = table.ClassName();
        if (cls == "tbl_01") {
            // A label sets `label`, and every later td overwrites that field until another label
            // or heading appears, so the last td under a label wins.
            for (const Element& e : table.All()) {
                const std::string t = TrimText(e.InnerText());
                if (oneOf(t, kLabels)) label = t;
                if (oneOf(t, kHeadings)) label.clear();
                if (!e.Is("td")) continue;
                if (label == kLabels[0])
                    r.number = 受渡::Sjis_PadLeft(t, 4);
                else if (label == kLabels[1])
                    r.time = ReceiptTime(t);
                else if (label == kLabels[2])
                    r.limit = figure(t, "円");
                else if (label == kLabels[3])
                    r.betsLeft = figure(t, "件");
                // A mark cell starts a new bet. Setting the label to the mark makes the following
                // td cells fill that bet from position 0.
                if (t == bets::kSent || t == bets::kNotToSend) {
                    r.bets.emplace_back();
                    r.bets.back().mark = t;
                    position = 0;
                    label = t;
                }
                if (label == bets::kSent || label == bets::kNotToSend) {
                    // The break leaves the whole tbl_01 walk at the vote cell, so nothing after it
                    // in that table is read.
                    if (t == kVoteCell) break;
                    accounting::LogBet& bet = r.bets.back();
                    // Position 0 is the mark cell itself; positions 1..7 map to these fields, and
                    // any later cells are ignored.
                    std::string* fields[] = {nullptr,     &bet.number, &bet.venue,
                                             &bet.race,   &bet.type,   &bet.method,
                                             &bet.selection, &bet.stake};
                    if (position >= 1 && position <= 7) *fields[position] = t;
                    ++position;
                }
            }
        } else if (cls == "tbl_04") {
            for (const Element& e : table.All()) {
                const std::string t = TrimText(e.InnerText());
                // Here every element counts, not only td. Position 0 is the vote cell itself, so
                // position 3 is the third element after it.
                if (t == kVoteCell) {
                    label = t;
                    position = 0;
                }
                if (label == kVoteCell) {
                    if (position == 3) r.total = t;
                    ++position;
                }
            }
        }
    }
    // A receipt number is right-aligned in its field; nothing shown, nothing kept.
    if (TrimText(r.number).empty()) r.number.clear();
    return r;
}

bool HasReceipt(const accounting::Receipt& receipt) {
    return !TrimText(receipt.number).empty() || !receipt.bets.empty();
}

std::vector<ListedReceipt> ReadReceiptList(const Document& page) {
    std::vector<ListedReceipt> list;
    // Any page without the inquiry heading gives an empty list.
    if (web::PageHeading(page).find(kInquiryHeading) == std::string::npos) return list;
    for (const Element& link : page.ByTag("a")) {
        if (link.Href().find("P303S") == std::string::npos) continue;
        ListedReceipt r;
        r.number = TrimText(link.InnerText());
        // The row of the link: number, time, bets, amount.
        Element row = link.Parent();
        while (row && !row.Is("tr")) row = row.Parent();
        const web::Elements cells = row ? row.Cells() : web::Elements{};
        if (cells.size() >= 3) r.bets = static_cast<int>(受渡::LeadingNumber(cells[2].InnerText()));
        // Links whose text is blank are dropped, whatever their row says.
        if (!r.number.empty()) list.push_back(r);
    }
    return list;
}

std::string ReceiptInquiryBody(std::string_view number) {
    std::string digits;
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return "HANDLERR=P303S&UKETUKENOR=" + digits;
}

}  // namespace automation
