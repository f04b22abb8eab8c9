#pragma once
// Quorin's settings: what it takes from Tessaro's "Tessaro.ini" (it never
// writes that file) and its own "Quorin.ini", written whole on exit.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {

inline constexpr std::string_view kQuorinIni = "Quorin.ini";

struct QuorinSettings {
    // From "Tessaro.ini": folders end in "/", or are empty when not set.
    std::string OdzDir, LzhDir;
    // Account (1), unscrambled, as stored (not lower-cased).
    std::string InetId, PatId, PatNumber;
    int NetSpeed = 0;
    // From "Quorin.ini".
    int OdzTime = 0, OdzStart = 0, OdzSave = 0, WebBrowser = 0, WindowState = 0;
    // The race file kinds to acquire, in RaceFileKind order (Tan .. Pay).
    std::array<int, 10> Kinds{};
    int frmMainTop = 0, frmMainLeft = 0;
    // The browser mode the buttons "ＩＥ ７ モード" / "ＩＥ 11 モード" set
    // (7000, 11000, as the text stored). There is no per-user registry here:
    // it is kept in "Quorin.ini" after the fixed lines, as the line
    // "Quorin.exe=" under "[FEATURE_BROWSER_EMULATION]", written only once
    // set. Nothing when the file has no such line.
    std::optional<std::string> BrowserMode;

    // How the pages that are only read (odds, race cards, results, payout
    // lists) are fetched, "PageFetch": kFetchInBrowser (the default) in the
    // browser window, kFetchByHttp by plain HTTP with the browser's session.
    int PageFetch = 0;
    // Requests in flight at once by plain HTTP, "PageFetchInFlight": 1 or 2.
    int PageFetchInFlight = kDefaultFetchInFlight;
    // Pages the readers refused are kept ("KeepRefused" = 1) in
    // KeptPagesDir, which holds at most "KeepRefusedBytes" bytes (the
    // oldest pages go first).
    int KeepRefused = 0;
    long long KeepRefusedBytes = kDefaultKeptBytes;
    // "<program folder>/RefusedPages/" once loaded; not stored.
    std::string KeptPagesDir;

    static constexpr int kFetchInBrowser = 0;
    static constexpr int kFetchByHttp = 1;
    static constexpr int kDefaultFetchInFlight = 2;
    static constexpr long long kDefaultKeptBytes = 20LL * 1024 * 1024;
};

// The folder of kept pages below the program folder.
inline constexpr std::string_view kKeptPagesFolder = "RefusedPages";

inline constexpr std::string_view kBrowserModeSection = "FEATURE_BROWSER_EMULATION";
inline constexpr std::string_view kBrowserModeKey = "Quorin.exe";

// Reads Quorin's keys of "Tessaro.ini", then "Quorin.ini", both of the
// program folder. Returns what was passed over, one message each.
std::vector<std::string> Settings_Load(QuorinSettings& s, std::string_view programFolder);

// Writes "Quorin.ini" whole, in its fixed order of lines, then the way of
// fetching pages when it differs from the defaults, then the browser mode
// when it is set. False on failure
// (the old file then stays as it was).
bool Settings_Save(const QuorinSettings& s, std::string_view programFolder,
                   std::string_view version);

// Quorin's folder rule: no default; a value of only "\" is empty; any other
// value gets its trailing separator.
std::string QuorinFolder(std::string_view stored);

}  // namespace 設定
