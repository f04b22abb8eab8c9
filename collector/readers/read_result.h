#pragma once
// What a page reader did with the page it was given. A reader writes its
// file only from a whole page: anything else leaves every saved file as it
// was and says why.
#include <string>

namespace collector {

enum class ReadStatus {
    Saved,        // the file was written (a snapshot appended, a card replaced)
    NotThePage,   // not the page the reader reads: an error page, another kind,
                  // no venue or race on it
    NoTimeStamp,  // an odds page without "現在" or "最終オッズ" (sales not open)
    Incomplete,   // an entry, a horse page or a payout table is missing
    NotYet,       // a result page without the result or its payouts yet
    WriteFailed,  // the page was whole but the file could not be written
};

struct ReadResult {
    ReadStatus status = ReadStatus::NotThePage;
    std::string file;    // the file written, or the one the page belongs to
    std::string detail;  // what was missing or wrong

    bool Saved() const { return status == ReadStatus::Saved; }
    // A short text for the progress panel ("保存", "ページ違い: …").
    std::string Text() const;
};

ReadResult Result(ReadStatus status, std::string file = {}, std::string detail = {});

}  // namespace collector
