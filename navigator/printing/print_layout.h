#pragma once
// The print preview's rules without a window: the six printing choices of
// "[Printer]" with their menu captions and status panels, the size of the
// preview window, and how a picture (or a grid picture of many rows) is
// laid out on printed pages. Lengths are twips (1/1440 inch).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings/settings.h"

namespace 印刷 {

inline constexpr long kTwipsPerCm = 567;
inline constexpr long kTitleGap = 284;  // between the picture and the title

// One menu of the preview: its caption and its items by position; an empty
// item is a separator, which cannot be chosen.
struct Menu {
    std::string_view caption;
    std::vector<std::string_view> items;
};
enum class Choice { Colour, Orientation, Zoom, Paper, Left, Top };
inline constexpr std::array<Choice, 6> kChoices = {Choice::Colour, Choice::Orientation,
                                                   Choice::Zoom,   Choice::Paper,
                                                   Choice::Left,   Choice::Top};
const Menu& MenuOf(Choice c);

enum class Paper { A4, B5, A3, B4, A5 };

// The printing choices as "[Printer]" stores them.
struct PrintChoices {
    int colour = 0, orientation = 0, zoom = 0, paper = 0, left = 0, top = 0;

    static PrintChoices From(const 設定::Settings& s);
    void To(設定::Settings& s) const;
    int Get(Choice c) const;
    // Takes menu position `position` of a menu; false (nothing changes)
    // for a separator or a position outside the menu.
    bool Set(Choice c, int position);

    bool Monochrome() const { return colour == 1; }
    bool Landscape() const { return orientation == 1; }
    // The zoom in percent; nothing for a separator or unknown position
    // (the printer's own zoom stays).
    std::optional<int> ZoomPercent() const;
    std::optional<Paper> PaperSize() const;
    long LeftTwips() const { return Clamp(left) * kTwipsPerCm; }
    long TopTwips() const { return Clamp(top) * kTwipsPerCm; }
    static int Clamp(int cm) { return cm < 0 ? 0 : cm > 5 ? 5 : cm; }
};

// Reads the six keys of "[Printer]" of the settings file; writes them back
// (when the preview closes). False when the file could not be written.
PrintChoices LoadChoices(const std::string& iniPath);
bool StoreChoices(const std::string& iniPath, const PrintChoices& c);

// Status panels 1 to 6: the chosen items' captions, "左　" + n + "cm",
// "上　" + n + "cm".
std::array<std::string, 6> PanelTexts(const PrintChoices& c);
std::string PanelText(const PrintChoices& c, Choice which);

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The preview window for a picture: picture + 130 by picture + 940, or
// 9600 x 7000 when either is larger.
Size PreviewWindowSize(Size picture);

// The picture scaled to fill the area: full width when its ratio is at
// least the area's, else full height.
Size FitPicture(Size picture, Size area);

// One printed page of a picture: rows `firstRow`..`lastRow` (0 is the
// heading row, repeated on every page of a grid) drawn from `origin` at
// `scale`, and the title at `titleTop`.
struct PagePlan {
    int firstRow = 0, lastRow = 0;  // data rows (1..); 0,0 for a picture without rows
    double x = 0, y = 0;           // top-left corner on the page
    double scale = 1;              // printed size / picture size
    Size printed;                  // printed size of what this page holds
    double titleTop = 0;
};

// Lays out a picture of `picture` size on pages of `page` printable size.
// `rowHeights` are the grid's row heights, heading first (empty for a
// picture that is no grid). The margins and the title line are taken off
// the page first. The picture fills the area (FitPicture) when it fits
// the page at its own size or smaller; a grid too long for that is printed
// at its own size (narrowed to the page width when wider) over as many
// pages as its rows need, the heading on each. The zoom scales the result.
std::vector<PagePlan> LayOut(Size picture, const std::vector<double>& rowHeights, Size page,
                             const PrintChoices& choices, double titleHeight);

}  // namespace 印刷
