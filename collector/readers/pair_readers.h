#pragma once
// The pair odds pages of a race: quinella ("馬複"), wide ("ワイド") and exacta
// ("馬単"). Each reading appends one snapshot to the race's ".uma", ".wide"
// or ".tan2" file when every pair of the head count is on the page.
#include "collector/readers/odds_page.h"
#include "collector/readers/read_result.h"
#include "webclient/document/document.h"

namespace collector {

class GetUma {
  public:
    ReadResult Get_Uma(const web::Document& page, const OddsTarget& target);
    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }

  private:
    OddsHeader header_;
    int tosu_ = 0;
};

class GetWide {
  public:
    ReadResult Get_Wide(const web::Document& page, const OddsTarget& target);
    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }

  private:
    OddsHeader header_;
    int tosu_ = 0;
};

class GetTan2 {
  public:
    ReadResult Get_Tan2(const web::Document& page, const OddsTarget& target);
    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }

  private:
    OddsHeader header_;
    int tosu_ = 0;
};

}  // namespace collector
