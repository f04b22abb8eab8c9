/*
 * Loads Quorin's settings from two files and writes back its own. Settings_Load reads the shared
 * Tessaro.ini through the INI reader for folders, the unscrambled account and the line speed. It
 * then reads Quorin.ini through QuorinLines, a line scanner, for the option numbers, page-fetch
 * options and browser mode. Messages about passed-over lines from both files collect in one list.
 * Settings_Save rebuilds Quorin.ini in a fixed order and replaces the file, so every key Load
 * searches for must be written as "key=value".
 */
#include "shared/settings/quorin_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "shared/settings/home.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"

namespace 設定 {
namespace {

constexpr size_t kQuorinMaxLines = 100;

// Quorin's reader of its own file: the first 100 lines, each remembered as
// its text after the first "=". A key is the last of lines 2..100 that
// contain the key and "=".
class QuorinLines {
  public:
    // The views in lines_ point into bytes_, which this object owns. An unreadable file leaves
    // both empty, so every key reads as missing.
    QuorinLines(const std::string& path, std::vector<std::string>& skipped) {
        std::optional<std::string> bytes = records::ReadWholeFile(path);
        if (!bytes) return;
        bytes_ = std::move(*bytes);
        std::vector<std::string_view> lines = records::SplitLines(bytes_);
        if (lines.size() > kQuorinMaxLines) {
            skipped.push_back(std::string(kQuorinIni) + ": " +
                              std::to_string(lines.size() - kQuorinMaxLines) +
                              " lines after line 100 not read");
            lines.resize(kQuorinMaxLines);
        }
        lines_ = std::move(lines);
    }

    // A missing key gives 0. A present key gives WholeNumber of its text, so an empty value also
    // gives 0.
    int Number(std::string_view key) const {
        const std::optional<std::string_view> value = Text(key);
        return value ? WholeNumber(*value) : 0;
    }

    std::optional<std::string_view> Text(std::string_view key) const {
        const std::string wanted = std::string(key) + "=";
        std::optional<std::string_view> value;
        // Starts at index 1, passing over the first line. Each later match overwrites the earlier
        // one, so the last match wins. The test is a substring search, so any line containing
        // "OdzTime=" answers "OdzTime".
        for (size_t i = 1; i < lines_.size(); ++i) {
            if (lines_[i].find(wanted) == std::string_view::npos) continue;
            std::string_view line = lines_[i];
            // Takes the text after the line's first "=", which is the key's own "=" unless another
            // "=" comes before the key on that line.
            value = line.substr(line.find('=') + 1);
        }
        return value;
    }

  private:
    std::string bytes_;
    std::vector<std::string_view> lines_;
};

// A size in bytes: the leading number, rounded, 0 .. 1e15.
long long ByteCount(std::string_view text) {
    // Example: a leading number of -5 gives 0, 2e15 gives 1e15, and 1048576.4 gives 1048576.
    return std::llround(std::clamp(受渡::LeadingNumber(text), 0.0, 1e15));
}

}  // namespace

// FolderValue trims and turns backslashes into the separator, so a stored "\" becomes a lone
// separator and counts as unset.
std::string QuorinFolder(std::string_view stored) {
    std::string v = FolderValue(stored);
    if (v.empty() || v == std::string(1, race::kSep)) return {};
    Directory作成::EnsureTrailingSeparator(v);
    return v;
}

std::vector<std::string> Settings_Load(QuorinSettings& s, std::string_view programFolder) {
    std::vector<std::string> skipped;
    // The INI reader's skipped messages start the list. QuorinLines appends Quorin.ini's cut-line
    // message to the same vector.
    const API::IniDocument ini = API::IniDocument::Load(TessaroIniPath(programFolder));
    skipped = ini.Skipped();
    s.OdzDir = QuorinFolder(ini.Read("Dir Directory", "OdzDir"));
    s.LzhDir = QuorinFolder(ini.Read("Dir Directory", "LzhDir"));
    s.InetId = Unscramble(ini.Read("Private", kInetId));
    s.PatId = Unscramble(ini.Read("Private", kPatId));
    s.PatNumber = Unscramble(ini.Read("Private", kPatNumber));
    s.NetSpeed = WholeNumber(ini.Read("Option", "NetSpeed"));

    // Kind numbers start at 1, so kind k lands in Kinds[k-1]. A missing key leaves 0.
    const QuorinLines q(ProgramFile(programFolder, kQuorinIni), skipped);
    for (int k = 1; k <= race::RaceFileKind::Count; ++k)
        s.Kinds[static_cast<size_t>(k - 1)] = q.Number(race::RaceFileKind::Info(k)->settingKey);
    s.OdzTime = q.Number("OdzTime");
    s.OdzStart = q.Number("OdzStart");
    s.OdzSave = q.Number("OdzSave");
    s.WebBrowser = q.Number("WebBrowser");
    s.WindowState = q.Number("WindowState");
    s.frmMainTop = q.Number("frmMainTop");
    s.frmMainLeft = q.Number("frmMainLeft");
    // Only exactly 1 selects HTTP. For example, 2 or a missing key falls back to the browser.
    s.PageFetch = q.Number("PageFetch") == QuorinSettings::kFetchByHttp
                      ? QuorinSettings::kFetchByHttp
                      : QuorinSettings::kFetchInBrowser;
    // Clamping applies only when the key exists. "0" gives 1, "5" gives 2, and an absent key gives
    // the default 2.
    s.PageFetchInFlight =
        q.Text("PageFetchInFlight")
            ? std::clamp(q.Number("PageFetchInFlight"), 1, QuorinSettings::kDefaultFetchInFlight)
            : QuorinSettings::kDefaultFetchInFlight;
    // Any nonzero value is stored as 1, so Save writes back only 0 or 1.
    s.KeepRefused = q.Number("KeepRefused") != 0 ? 1 : 0;
    s.KeepRefusedBytes = QuorinSettings::kDefaultKeptBytes;
    // An absent key keeps the 20 MiB default. A present key goes through ByteCount, so "0" gives a
    // limit of 0.
    if (const std::optional<std::string_view> cap = q.Text("KeepRefusedBytes"))
        s.KeepRefusedBytes = ByteCount(*cap);
    // Built from the program folder on every load; it is never read from the file.
    s.KeptPagesDir = ProgramFile(programFolder, kKeptPagesFolder) + "/";
    // Cleared first so that loading into a used record drops a mode the file no longer has.
    s.BrowserMode.reset();
    if (const std::optional<std::string_view> mode = q.Text(kBrowserModeKey))
        s.BrowserMode = cp932::toUtf8(sjis::trim(*mode));
    return skipped;
}

bool Settings_Save(const QuorinSettings& s, std::string_view programFolder,
                   std::string_view version) {
    std::string out;
    // Every line ends in CR LF, including the last one.
    auto line = [&out](std::string_view text) {
        out += text;
        out += records::kCrLf;
    };
    // Takes a long. KeepRefusedBytes is written separately below with its own to_string, so its
    // long long value is not narrowed.
    auto number = [&line](std::string_view k, long v) {
        line(std::string(k) + "=" + std::to_string(v));
    };
    line("[Quorin]");
    line("Version=" + cp932::fromUtf8(version));
    line("[Dir Directory]");
    // A fixed line without "=", so QuorinLines never takes it for a key.
    line("Tessaro.ini File Input");
    line("[Option]");
    number("OdzTime", s.OdzTime);
    number("OdzStart", s.OdzStart);
    number("OdzSave", s.OdzSave);
    number("WebBrowser", s.WebBrowser);
    number("WindowState", s.WindowState);
    // Kinds are written as 0 or 1 whatever nonzero value they hold.
    for (int k = 1; k <= race::RaceFileKind::Count; ++k)
        number(race::RaceFileKind::Info(k)->settingKey,
               s.Kinds[static_cast<size_t>(k - 1)] ? 1 : 0);
    line("[Preview Window]");
    number("frmMainTop", s.frmMainTop);
    number("frmMainLeft", s.frmMainLeft);
    // The section is written only when at least one of the four values differs from a
    // default-constructed record. For example, PageFetch=1 alone writes all four keys. When it is
    // left out, Load yields the same defaults.
    const QuorinSettings defaults;
    if (s.PageFetch != defaults.PageFetch || s.PageFetchInFlight != defaults.PageFetchInFlight ||
        s.KeepRefused != defaults.KeepRefused || s.KeepRefusedBytes != defaults.KeepRefusedBytes) {
        line("[Page Fetch]");
        number("PageFetch", s.PageFetch);
        number("PageFetchInFlight", s.PageFetchInFlight);
        number("KeepRefused", s.KeepRefused);
        line("KeepRefusedBytes=" + std::to_string(s.KeepRefusedBytes));
    }
    if (s.BrowserMode) {
        line("[" + std::string(kBrowserModeSection) + "]");
        line(std::string(kBrowserModeKey) + "=" + cp932::fromUtf8(*s.BrowserMode));
    }
    // The whole text replaces the file. The result is the only report of failure.
    return records::ReplaceFile(ProgramFile(programFolder, kQuorinIni), out);
}

}  // namespace 設定
