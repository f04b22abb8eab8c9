// The print preview's rules without a window: choices and their captions,
// the window size, fitting a picture and laying a long grid out on pages.
#include <gtest/gtest.h>

#include "navigator/printing/print_layout.h"
#include "shared/settings/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace 印刷;

TEST(PrintLayout, APictureFillsTheWidthOrTheHeightByItsRatio) {
    // Twice as wide as high on an area higher than wide: full width, half height.
    EXPECT_EQ(FitPicture({2000, 1000}, {8000, 11000}), (Size{8000, 4000}));
    // Higher than the area's ratio: full height.
    EXPECT_EQ(FitPicture({1000, 4000}, {8000, 11000}), (Size{2750, 11000}));
    EXPECT_EQ(FitPicture({0, 100}, {8000, 11000}), (Size{0, 0}));
}

TEST(PrintLayout, PreviewWindowFollowsThePictureUpToItsLargestSize) {
    EXPECT_EQ(PreviewWindowSize({5000, 3000}), (Size{5130, 3940}));
    EXPECT_EQ(PreviewWindowSize({9500, 3000}), (Size{9600, 7000}));
    EXPECT_EQ(PreviewWindowSize({1000, 6100}), (Size{9600, 7000}));
}

TEST(PrintLayout, MarginsPlaceThePictureAndTheTitleBelowIt) {
    PrintChoices c;
    ASSERT_TRUE(c.Set(Choice::Left, 2));
    ASSERT_TRUE(c.Set(Choice::Top, 1));
    const std::vector<PagePlan> pages = LayOut({2000, 1000}, {}, {11000, 16000}, c, 200);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].x, 1134);
    EXPECT_EQ(pages[0].y, 567);
    // The area after the margins: 9866 wide; the picture takes its width.
    EXPECT_DOUBLE_EQ(pages[0].printed.width, 9866);
    EXPECT_DOUBLE_EQ(pages[0].titleTop, 567 + 9866 / 2.0 + kTitleGap);
}

TEST(PrintLayout, SeparatorsCannotBeChosenAndLeaveTheZoomAlone) {
    PrintChoices c;
    EXPECT_FALSE(c.Set(Choice::Zoom, 1));
    EXPECT_FALSE(c.Set(Choice::Zoom, 5));
    EXPECT_FALSE(c.Set(Choice::Paper, 5));
    EXPECT_EQ(c.zoom, 0);
    struct Case {
        int position;
        std::optional<int> percent;
        std::string caption;
    } cases[] = {{0, 100, "100%"}, {1, std::nullopt, ""},     {2, 200, "200%"},
                 {3, 150, "150%"}, {4, 120, "120%"},          {5, std::nullopt, ""},
                 {6, 90, " 90%"},  {7, 70, " 70%"},           {8, 50, " 50%"}};
    for (const Case& k : cases) {
        c.zoom = k.position;  // as read from the settings file
        EXPECT_EQ(c.ZoomPercent(), k.percent) << k.position;
        EXPECT_EQ(PanelText(c, Choice::Zoom), k.caption) << k.position;
    }
}

TEST(PrintLayout, PanelsShowTheChosenItems) {
    PrintChoices c;
    c.Set(Choice::Colour, 1);
    c.Set(Choice::Orientation, 1);
    c.Set(Choice::Zoom, 7);
    c.Set(Choice::Paper, 3);
    c.Set(Choice::Left, 4);
    c.Set(Choice::Top, 5);
    const std::array<std::string, 6> expected = {"モノクロ", "横", " 70%", "Ｂ４", "左　4cm", "上　5cm"};
    EXPECT_EQ(PanelTexts(c), expected);
}

TEST(PrintLayout, TheSixChoicesRoundTripThroughTheSettingsFile) {
    testsupport::TempFolder tmp;
    const std::string ini = 設定::TessaroIniPath(tmp.path().string() + "/");
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, "1.0"));
    EXPECT_EQ(PanelTexts(LoadChoices(ini)), PanelTexts(PrintChoices{}));  // all 0
    PrintChoices c;
    c.colour = 1;
    c.orientation = 1;
    c.zoom = 8;
    c.paper = 4;
    c.left = 3;
    c.top = 2;
    ASSERT_TRUE(StoreChoices(ini, c));
    const PrintChoices back = LoadChoices(ini);
    for (Choice k : kChoices) EXPECT_EQ(back.Get(k), c.Get(k));
    設定::Settings s;
    設定::Settings_LoadPrinter(s, ini);
    EXPECT_EQ(s.PrnZoom, 8);
    EXPECT_EQ(s.PrnCurrentX, 3);
}

TEST(PrintLayout, ALongGridGoesOverPagesWithItsHeadingOnEach) {
    // 100 rows of 300 twips under a heading of 400; a page of 10000 x 15000.
    std::vector<double> heights(101, 300);
    heights[0] = 400;
    const Size picture{6000, 400 + 100 * 300.0};
    const std::vector<PagePlan> pages = LayOut(picture, heights, {10000, 15000}, {}, 300);
    ASSERT_GT(pages.size(), 1u);
    // Own size (it is narrower than the page), every row once, in order.
    int next = 1;
    for (const PagePlan& p : pages) {
        EXPECT_DOUBLE_EQ(p.scale, 1);
        EXPECT_EQ(p.firstRow, next);
        EXPECT_LE(p.printed.height + kTitleGap + 300, 15000);
        next = p.lastRow + 1;
    }
    EXPECT_EQ(next, 101);
    // Rows per page: (15000 - 284 - 300 - 400) / 300 = 46.
    EXPECT_EQ(pages[0].lastRow, 46);
    // At 50% twice as many rows go on a page.
    PrintChoices half;
    half.Set(Choice::Zoom, 8);
    EXPECT_EQ(LayOut(picture, heights, {10000, 15000}, half, 300)[0].lastRow, 94);
    // A short grid fills the page width on one page.
    const std::vector<double> short3(heights.begin(), heights.begin() + 4);
    const std::vector<PagePlan> one = LayOut({6000, 1300}, short3, {10000, 15000}, {}, 300);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].lastRow, 3);
    EXPECT_DOUBLE_EQ(one[0].printed.width, 10000);
}

}  // namespace
