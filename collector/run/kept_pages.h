#pragma once
// Pages the collector's readers refused, kept for a person to check with
// the page checker (ovat-web read-page) when the service changes a page:
// the bytes as they were received, one file a page, named by the race (or
// meeting), the kind and the time it was fetched. The folder is held to a
// size cap; the oldest pages go first.
#include <string>
#include <string_view>

#include "shared/race/clock.h"

namespace collector {

// "大井20240102S01_tan3_20240102100512.html": the race name (the meeting
// key for a meeting's page), the kind's file extension without its dot and
// the time of day it was fetched, to the second.
std::string KeptPageName(std::string_view raceOrMeeting, std::string_view kindExt,
                         clock_::TimePoint at);

// Writes `bytes` as `name` into `folder` (made when missing; a name already
// there gets "-2", "-3", ...), then drops the oldest pages of the folder
// while it holds more than `capBytes`. The path written; "" when nothing
// was written (a page alone bigger than the cap is not kept).
std::string KeepPage(const std::string& folder, long long capBytes, const std::string& name,
                     std::string_view bytes);

// Drops the oldest pages (by time written, then name) of `folder` until the
// pages left hold at most `capBytes`. Other files and folders are left alone.
void TrimKeptPages(const std::string& folder, long long capBytes);

}  // namespace collector
