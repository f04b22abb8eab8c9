#pragma once
// Reading the service's meeting overview (開催要領) and meeting pages into
// the lines of "Ovatinfo.txt" (layout in shared/schedule/ovatinfo.h). Plain
// functions of a `Document`; the walk over the pages is OvatInfo
// (webclient/signin/ovat_info.h).
#include <string>
#include <vector>

#include "webclient/document/document.h"

namespace web {

// The overview: its text names the meeting guide and it has the day tabs
// (class "section02").
bool IsMeetingOverview(const Document& page);

// The address of the other sales day: the last link inside a list item of
// a "section02" block whose text names a month and a day ("1月3日(水)");
// "" when there is none.
std::string OtherDayAddress(const Document& page);

// The address of the first meeting of the shown day: the first link of the
// first list item of the first "section03" block; "" when it has none.
std::string FirstMeetingAddress(const Document& page);

// The addresses of the other meetings of the day on a meeting page: every
// link of every list item of the first "section03" block, in order.
std::vector<std::string> MeetingAddresses(const Document& page);

// What one run of the reader carries from page to page.
struct MeetingInfoRun {
    int serial = 0;                      // meeting pages read so far
    std::string timeStamp;               // the last "hh:mm現在" seen, without "現在"
    std::vector<std::string> spanLinks;  // links of the "section02" spans, all pages
    std::vector<std::string> lines;      // CP932 lines of 500 bytes, in order
    // Rows that did not make a line of the file's length, for the user;
    // they are not written.
    std::vector<std::string> skipped;
};

// Reads one meeting page of day group 1 or 2 (counting it as the next
// meeting) and adds one line per complete race row.
void ReadMeetingPage(const Document& page, int dayGroup, MeetingInfoRun& run);

// The race name as the file keeps it: a name of more than 60 bytes is cut
// to its first 30 characters (and, were that still longer, to its first 58
// bytes, whole characters only); UTF-8 in, UTF-8 out.
std::string RaceNameForFile(const std::string& name);

}  // namespace web
