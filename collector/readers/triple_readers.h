#pragma once
// The trio ("三連複") and trifecta ("三連単") odds of a race. The service shows
// them one first horse at a time, so a reading walks one page per horse: the
// page the driver loaded for horse 1, then the same bet-type page with
// "&UMANUM=" and the horse number for the others. The readers never load a
// page themselves: the caller hands them a function that does.
//
// A snapshot is appended only when every page was there and gave all its
// combinations; the trifecta reader then also renews the race's line of the
// meeting's ".den3" (the combinations in the order of the ".tan3" entries).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/readers/odds_page.h"
#include "collector/readers/read_result.h"
#include "webclient/document/document.h"

namespace collector {

// The page of first horse `horse` (2 .. head count). An unloaded document
// (`!Loaded()`) when the page could not be loaded or the run was stopped:
// the reading then ends without saving.
using HorsePage = std::function<web::Document(int horse)>;
// Progress texts ("大井  01R 三連複 3").
using Progress = std::function<void(const std::string&)>;

// The address of first horse `horse`'s page: the bet-type page as the driver
// loaded it, "&UMANUM=" and the number.
std::string HorsePageAddress(std::string_view betTypePage, int horse);

class GetFuk3 {
  public:
    ReadResult Get_Fuk3(const web::Document& firstPage, const OddsTarget& target,
                        const HorsePage& pages, const Progress& progress = {});
    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }
    int PagesRead() const { return pagesRead_; }

  private:
    OddsHeader header_;
    int tosu_ = 0;
    int pagesRead_ = 0;
};

class GetTan3 {
  public:
    ReadResult Get_Tan3(const web::Document& firstPage, const OddsTarget& target,
                        const HorsePage& pages, const Progress& progress = {});
    const OddsHeader& Header() const { return header_; }
    int Tosu() const { return tosu_; }
    int PagesRead() const { return pagesRead_; }
    // The meeting's ".den3" file of the last reading.
    const std::string& Den3File() const { return den3_; }

  private:
    OddsHeader header_;
    int tosu_ = 0;
    int pagesRead_ = 0;
    std::string den3_;
};

}  // namespace collector
