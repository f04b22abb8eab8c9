#pragma once
// The race card page ("出馬表") of a race: the race's ".den" file, replaced
// whole. The file is named by the venue and the date the page shows.
#include <string>

#include "collector/readers/read_result.h"
#include "shared/records/race_card.h"
#include "webclient/document/document.h"

namespace collector {

// Bracket of horse h among n runners, by the association's rule (8
// brackets; the later brackets take the extra horses).
int DenBracket(int h, int n);

class GetDen {
  public:
    // Reads the card and replaces the race's ".den" below `oddsFolder`.
    ReadResult Get_Den(const web::Document& page, const std::string& oddsFolder);
    // The head count (highest horse number) of the last card written; 0
    // before. A page that is not saved leaves it as it was.
    int Tosu() const { return tosu_; }
    // The card as read by the last call (also when it was not saved).
    const records::DenCard& Card() const { return card_; }

  private:
    int tosu_ = 0;
    records::DenCard card_;
};

}  // namespace collector
