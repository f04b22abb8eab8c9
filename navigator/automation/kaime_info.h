#pragma once
// KaimeInfo: the receipt of a vote, read from the page the browser window
// shows (the vote's result page, or the receipt inquiry), appended to the
// bet log of the receipt's day with the log's append-only writer. A new
// object for every receipt.
#include <string>

#include "navigator/accounting/bet_log.h"
#include "webclient/document/document.h"

namespace web {
class PageDriver;
}

namespace automation {

struct InfoOutcome {
    accounting::Receipt receipt;
    bool shown = false;             // the page showed a receipt
    accounting::AppendResult log;   // what the log writer did (ok false when not written)
};

class KaimeInfo {
  public:
    KaimeInfo(web::PageDriver& driver, std::string logFolder);
    // Reads the receipt of the browser window's page for the account (0..2,
    // the account whose PIN voted) and appends it to the day's log. A page
    // that shows no receipt (no receipt number and no bet) is not logged:
    // what such a vote bought is read from the service's receipt inquiry.
    InfoOutcome Bet_Info(int account);

  private:
    web::PageDriver& driver_;
    std::string logFolder_;
};

// The same on a page already read.
InfoOutcome LogReceipt(const web::Document& page, int account, const std::string& logFolder);

}  // namespace automation
