#pragma once
// The page reader of every reader kind: the information kinds 1..9
// (collector/schedule) and the payout list (kPayoutKind). A collection run
// and the offline page checker hand a page to its reader through here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/readers/odds_page.h"
#include "collector/readers/read_result.h"
#include "collector/readers/triple_readers.h"
#include "webclient/document/document.h"

namespace collector {

// What the reader of a kind did with its page, with what a caller may need
// beside the file.
struct KindReading {
    ReadResult result;
    int tosu = 0;            // race card: the head count of the card written
    int race = 0;            // the race the page is of, when its reader found one
    std::string den3;        // trifecta: the meeting's ".den3" file
    std::vector<int> races;  // payout list: the races the page gave in full
};

// Reads `page` with the reader of `kind` and saves below
// `target.oddsFolder` (race cards, results and payout lists too). The
// triple kinds walk the pages of their other first horses through `horses`.
// A kind without a reader gives a page that is not the reader's.
KindReading ReadKind(int kind, const web::Document& page, const OddsTarget& target,
                     const HorsePage& horses = {}, const Progress& progress = {});

// The service's own page shown in place of the one asked for: an error
// page, "not in service", the sign-in page of an ended session, a page the
// browser could not show; "" for any other page. `html` is the page's HTML;
// `page` gives its document, asked for only when the HTML does not tell.
std::string ServicePageProblem(std::string_view html, const std::function<web::Document()>& page);

}  // namespace collector
