// Quorin's settings of the way pages are fetched and of the pages kept:
// written after the fixed lines only when they differ from the defaults,
// read back, and values out of range taken to their range.
#include <gtest/gtest.h>

#include "shared/settings/home.h"
#include "shared/settings/quorin_settings.h"
#include "tests/shared/test_files.h"

using namespace testfiles;
using 設定::QuorinSettings;

namespace {

// With every setting left at its default, the saved file holds no Page Fetch text at all, and
// loading it gives back the defaults: fetch in the browser, 2 in flight, refused pages not kept,
// and the kept-pages folder under the program folder with a trailing slash.
TEST(QuorinIni, TheWayOfFetchingFollowsTheFixedLinesWhenSet) {
    TempDir dir;
    QuorinSettings s;
    ASSERT_TRUE(設定::Settings_Save(s, dir.path(), "2.0.1"));
    EXPECT_EQ(Read(dir / "Quorin.ini").find("Page Fetch"), std::string::npos);
    QuorinSettings r;
    設定::Settings_Load(r, dir.path());
    EXPECT_EQ(r.PageFetch, QuorinSettings::kFetchInBrowser);
    EXPECT_EQ(r.PageFetchInFlight, 2);
    EXPECT_EQ(r.KeepRefused, 0);
    EXPECT_EQ(r.KeepRefusedBytes, QuorinSettings::kDefaultKeptBytes);
    EXPECT_EQ(r.KeptPagesDir, 設定::ProgramFile(dir.path(), "RefusedPages") + "/");

    s.PageFetch = QuorinSettings::kFetchByHttp;
    s.PageFetchInFlight = 1;
    s.KeepRefused = 1;
    s.KeepRefusedBytes = 3'000'000'000LL;
    s.BrowserMode = "11000";
    ASSERT_TRUE(設定::Settings_Save(s, dir.path(), "2.0.1"));
    const std::string file = Read(dir / "Quorin.ini");
    // The changed values form a [Page Fetch] section placed right after the frmMainLeft=0 line and
    // before [FEATURE_BROWSER_EMULATION]; 3000000000 is beyond a 32-bit int, so the byte limit
    // must be written and read back as a long long.
    EXPECT_NE(file.find("frmMainLeft=0\r\n[Page Fetch]\r\nPageFetch=1\r\nPageFetchInFlight=1\r\n"
                        "KeepRefused=1\r\nKeepRefusedBytes=3000000000\r\n"
                        "[FEATURE_BROWSER_EMULATION]\r\n"),
              std::string::npos)
        << file;
    設定::Settings_Load(r, dir.path());
    EXPECT_EQ(r.PageFetch, QuorinSettings::kFetchByHttp);
    EXPECT_EQ(r.PageFetchInFlight, 1);
    EXPECT_EQ(r.KeepRefused, 1);
    EXPECT_EQ(r.KeepRefusedBytes, 3'000'000'000LL);
    EXPECT_EQ(r.BrowserMode, "11000");
}

TEST(QuorinIni, FetchValuesOutOfRangeAreTakenToTheirRange) {
    struct Case {
        const char* lines;
        int fetch, inFlight, keep;
        long long bytes;
    };
    // Traced: PageFetch 7 becomes 0, in-flight 9 becomes 2, 0 or an empty value becomes 1,
    // KeepRefused 5 becomes 1, bytes -3 become 0, 12.6 becomes 13, and "x" becomes 0; a case with
    // no PageFetch or KeepRefused line reads them as 0.
    const Case cases[] = {
        {"PageFetch=7\r\nPageFetchInFlight=9\r\nKeepRefused=5\r\nKeepRefusedBytes=-3\r\n", 0, 2, 1,
         0},
        {"PageFetch=1\r\nPageFetchInFlight=0\r\nKeepRefusedBytes=12.6\r\n", 1, 1, 0, 13},
        {"PageFetchInFlight=\r\nKeepRefusedBytes=x\r\n", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Write(dir / "Quorin.ini", std::string("[Quorin]\r\n") + c.lines);
        QuorinSettings r;
        設定::Settings_Load(r, dir.path());
        EXPECT_EQ(r.PageFetch, c.fetch) << c.lines;
        EXPECT_EQ(r.PageFetchInFlight, c.inFlight) << c.lines;
        EXPECT_EQ(r.KeepRefused, c.keep) << c.lines;
        EXPECT_EQ(r.KeepRefusedBytes, c.bytes) << c.lines;
    }
}

}  // namespace
