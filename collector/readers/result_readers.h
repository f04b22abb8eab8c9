#pragma once
// The result page ("競走成績") of a race and the payout list ("払戻一覧") of a
// meeting: the race's ".sei" and the meeting's ".pay", each replaced whole.
#include <string>
#include <vector>

#include "collector/readers/read_result.h"
#include "shared/records/payouts.h"
#include "webclient/document/document.h"

namespace collector {

class GetSei {
  public:
    // Writes the result once the page shows the result rows and its payouts.
    ReadResult Get_Sei(const web::Document& page, const std::string& oddsFolder);
    // The result as read by the last call (also when it was not saved).
    const records::SeiResult& Sei() const { return sei_; }

  private:
    records::SeiResult sei_;
};

class GetPay {
  public:
    // Writes the meeting's 12 payout lines: the races the page lists with
    // all their payout tables; a race it does not list keeps the line saved
    // before (a blank line when there is none).
    ReadResult Get_Pay(const web::Document& page, const std::string& oddsFolder);
    // The races the last page gave in full.
    const std::vector<int>& Races() const { return races_; }

  private:
    std::vector<int> races_;
};

}  // namespace collector
