/*
 * Builds names for kept pages and writes their bytes into a folder held under a byte cap. KeepPage
 * refuses a page bigger than the cap, picks a free name by adding a "-n" suffix, and writes
 * through records::ReplaceFile. It then calls TrimKeptPages, which totals the folder's ".html"
 * files and removes them oldest first until the total fits.
 */
#include "collector/run/kept_pages.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include "shared/records/record_file.h"

namespace collector {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kPageExt = ".html";
}  // namespace

std::string KeptPageName(std::string_view raceOrMeeting, std::string_view kindExt,
                         clock_::TimePoint at) {
    // One leading dot is dropped, so ".tan3" and "tan3" give the same name.
    if (!kindExt.empty() && kindExt.front() == '.') kindExt.remove_prefix(1);
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // The count is brought into 0..59 even when negative: -5 % 60 is -5, +60 gives 55, and % 60
    // leaves 55.
    const int second = static_cast<int>(((seconds % 60) + 60) % 60);
    std::string ss = std::to_string(second);
    // YyyymmddHhmm stops at the minute, so the seconds are appended, padded to two digits (5
    // becomes "05").
    if (ss.size() < 2) ss.insert(0, "0");
    return std::string(raceOrMeeting) + "_" + std::string(kindExt) + "_" +
           clock_::YyyymmddHhmm(at) + ss + std::string(kPageExt);
}

std::string KeepPage(const std::string& folder, long long capBytes, const std::string& name,
                     std::string_view bytes) {
    // A page bigger than the cap could never be trimmed under it, so nothing is written and ""
    // comes back.
    if (static_cast<long long>(bytes.size()) > capBytes) return "";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path stem = fs::path(folder) / fs::path(name).stem();
    fs::path path = fs::path(folder) / name;
    // When "x.html" exists, the loop tries "x-2.html", then "x-3.html", and so on until a name is
    // free.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = stem.string() + "-" + std::to_string(n) + std::string(kPageExt);
    if (!records::ReplaceFile(path.string(), bytes)) return "";
    // The trim runs after the write, so the new page counts toward the total.
    TrimKeptPages(folder, capBytes);
    return path.string();
}

void TrimKeptPages(const std::string& folder, long long capBytes) {
    struct Page {
        fs::file_time_type written;
        std::string name;
        long long size;
    };
    std::vector<Page> pages;
    long long total = 0;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        // Only regular ".html" files are counted or removed, and a file whose size cannot be read
        // is skipped.
        if (!e.is_regular_file(ec) || e.path().extension() != kPageExt) continue;
        const auto size = static_cast<long long>(e.file_size(ec));
        if (ec) continue;
        pages.push_back({e.last_write_time(ec), e.path().filename().string(), size});
        total += size;
    }
    // Sorted oldest first by write time; the name breaks ties so the removal order is fixed.
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        return std::tie(a.written, a.name) < std::tie(b.written, b.name);
    });
    for (const Page& p : pages) {
        if (total <= capBytes) break;
        // The total drops only when the removal succeeds, so a file that stays makes the loop go
        // on to the next-oldest page.
        if (fs::remove(fs::path(folder) / p.name, ec)) total -= p.size;
    }
}

}  // namespace collector
