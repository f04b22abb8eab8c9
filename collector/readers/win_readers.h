#pragma once
// The win/place page ("単勝複勝") and the bracket page ("枠複枠単") of a race:
// each reading appends one snapshot to the race's ".tan" or ".wak" file.
#include <string>

#include "collector/readers/odds_page.h"
#include "collector/readers/read_result.h"
#include "webclient/document/document.h"

namespace collector {

class GetTan {
  public:
    // Reads the win/place page and appends the snapshot when every horse
    // 1..the highest number on the page is there with its odds.
    ReadResult Get_Tan(const web::Document& page, const OddsTarget& target);

    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }  // highest horse number read

  private:
    OddsHeader header_;
    int tosu_ = 0;
};

class GetWak {
  public:
    // Reads the bracket quinella and bracket exacta tables and appends the
    // snapshot when all 36 + 64 slots are there.
    ReadResult Get_Wak(const web::Document& page, const OddsTarget& target);

    const OddsHeader& Header() const { return header_; }

  private:
    OddsHeader header_;
};

}  // namespace collector
