/*
 * Reads a receipt from a page and appends it to the day's bet log. Bet_Info takes the browser
 * window's current page and passes it to LogReceipt, which writes to the log only when HasReceipt
 * says the page showed a receipt.
 */
#include "navigator/automation/kaime_info.h"

#include "navigator/automation/vote_pages.h"
#include "webclient/driver/page_driver.h"

namespace automation {

KaimeInfo::KaimeInfo(web::PageDriver& driver, std::string logFolder)
    : driver_(driver), logFolder_(std::move(logFolder)) {}

InfoOutcome KaimeInfo::Bet_Info(int account) {
    return LogReceipt(driver_.Page_Document(), account, logFolder_);
}

InfoOutcome LogReceipt(const web::Document& page, int account, const std::string& logFolder) {
    InfoOutcome o;
    o.receipt = ReadReceipt(page, account);
    o.shown = HasReceipt(o.receipt);
    if (o.shown) o.log = accounting::Log_Append(logFolder, o.receipt);
    return o;
}

}  // namespace automation
