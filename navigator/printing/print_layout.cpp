/*
 * Keeps the print preview's six choices as menu positions and derives captions, status texts,
 * printer values and page plans from them. PrintChoices moves to and from the settings or the
 * "[Printer]" keys of an ini file. Set goes through caption, so an empty item blocks the change.
 * LayOut takes the margins and zoom from the choices and splits a picture, or a grid's rows, into
 * pages that share one scale.
 */
#include "navigator/printing/print_layout.h"

#include <algorithm>

#include "shared/settings/ini.h"

namespace 印刷 {
namespace {

const Menu kColour{"色(&C)", {"カラー", "モノクロ"}};
const Menu kOrientation{"方向(&D)", {"縦", "横"}};
const Menu kZoom{"拡大縮小(&Z)", {"100%", "", "200%", "150%", "120%", "", " 90%", " 70%", " 50%"}};
const Menu kPaper{"用紙(&S)", {"Ａ４", "Ｂ５", "Ａ３", "Ｂ４", "Ａ５"}};
const Menu kLeft{"横位置(&L)",
                 {"左側　0cm", "左側　1cm", "左側　2cm", "左側　3cm", "左側　4cm", "左側　5cm"}};
const Menu kTop{"縦位置(&T)",
                {"上部　0cm", "上部　1cm", "上部　2cm", "上部　3cm", "上部　4cm", "上部　5cm"}};
// Parallel to kZoom's items, with 0 at the two separators: position 3 gives 150 and position 5
// gives no zoom.
constexpr int kZoomPercent[] = {100, 0, 200, 150, 120, 0, 90, 70, 50};

// Shared by Get and Set; a value outside the enum falls back to the colour member.
int* field(PrintChoices& p, Choice c) {
    switch (c) {
        case Choice::Colour: return &p.colour;
        case Choice::Orientation: return &p.orientation;
        case Choice::Zoom: return &p.zoom;
        case Choice::Paper: return &p.paper;
        case Choice::Left: return &p.left;
        case Choice::Top: return &p.top;
    }
    return &p.colour;
}

// Empty outside the menu as well as for a separator, so Set refuses either.
std::string_view caption(Choice c, int position) {
    const Menu& m = MenuOf(c);
    if (position < 0 || position >= static_cast<int>(m.items.size())) return {};
    return m.items[static_cast<size_t>(position)];
}

}  // namespace

const Menu& MenuOf(Choice c) {
    switch (c) {
        case Choice::Colour: return kColour;
        case Choice::Orientation: return kOrientation;
        case Choice::Zoom: return kZoom;
        case Choice::Paper: return kPaper;
        case Choice::Left: return kLeft;
        case Choice::Top: return kTop;
    }
    return kColour;
}

PrintChoices PrintChoices::From(const 設定::Settings& s) {
    PrintChoices p;
    p.colour = s.PrnColor;
    p.orientation = s.PrnOrientation;
    p.zoom = s.PrnZoom;
    p.paper = s.PrnPaperSize;
    p.left = static_cast<int>(s.PrnCurrentX);
    p.top = static_cast<int>(s.PrnCurrentY);
    return p;
}

void PrintChoices::To(設定::Settings& s) const {
    s.PrnColor = colour;
    s.PrnOrientation = orientation;
    s.PrnZoom = zoom;
    s.PrnPaperSize = paper;
    s.PrnCurrentX = left;
    s.PrnCurrentY = top;
}

int PrintChoices::Get(Choice c) const { return *field(const_cast<PrintChoices&>(*this), c); }

bool PrintChoices::Set(Choice c, int position) {
    if (caption(c, position).empty()) return false;
    *field(*this, c) = position;
    return true;
}

// Zoom 3 gives 150; zoom 1 or 9 gives nothing, which leaves the printer's own zoom.
std::optional<int> PrintChoices::ZoomPercent() const {
    if (zoom < 0 || zoom >= static_cast<int>(std::size(kZoomPercent))) return std::nullopt;
    const int z = kZoomPercent[zoom];
    return z == 0 ? std::nullopt : std::optional<int>(z);
}

std::optional<Paper> PrintChoices::PaperSize() const {
    if (paper < 0 || paper > 4) return std::nullopt;
    return static_cast<Paper>(paper);
}

PrintChoices LoadChoices(const std::string& iniPath) {
    設定::Settings s;
    設定::Settings_LoadPrinter(s, iniPath);
    return PrintChoices::From(s);
}

bool StoreChoices(const std::string& iniPath, const PrintChoices& c) {
    bool ok = true;
    const std::pair<std::string_view, int> keys[] = {
        {"PrnZoom", c.zoom},          {"PrnColor", c.colour},   {"PrnPaperSize", c.paper},
        {"PrnOrientation", c.orientation}, {"PrnCurrentX", c.left}, {"PrnCurrentY", c.top}};
    // The write stands left of `&& ok`, so one failed key does not skip the keys after it.
    for (const auto& [key, value] : keys)
        ok = API::Ini_Write(iniPath, "Printer", key, std::to_string(value)) && ok;
    return ok;
}

std::string PanelText(const PrintChoices& c, Choice which) {
    switch (which) {
        case Choice::Left: return "左　" + std::to_string(PrintChoices::Clamp(c.left)) + "cm";
        case Choice::Top: return "上　" + std::to_string(PrintChoices::Clamp(c.top)) + "cm";
        default: return std::string(caption(which, c.Get(which)));
    }
}

std::array<std::string, 6> PanelTexts(const PrintChoices& c) {
    std::array<std::string, 6> texts;
    for (size_t i = 0; i < kChoices.size(); ++i) texts[i] = PanelText(c, kChoices[i]);
    return texts;
}

Size PreviewWindowSize(Size picture) {
    // Both sides fall back together: a picture 9500 wide gives 9600 x 7000 whatever its height,
    // and 8000 x 5000 gives 8130 x 5940.
    if (picture.width + 130 > 9600 || picture.height + 940 > 7000) return {9600, 7000};
    return {picture.width + 130, picture.height + 940};
}

Size FitPicture(Size picture, Size area) {
    if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0)
        return {0, 0};
    // A 2000 x 1000 picture (ratio 2) in a 4000 x 3000 area (ratio 1.33) fills the width and comes
    // out 4000 x 2000.
    const double r = picture.width / picture.height;
    if (r >= area.width / area.height) return {area.width, area.width / r};
    return {area.height * r, area.height};
}

std::vector<PagePlan> LayOut(Size picture, const std::vector<double>& rowHeights, Size page,
                             const PrintChoices& choices, double titleHeight) {
    std::vector<PagePlan> pages;
    if (picture.width <= 0 || picture.height <= 0) return pages;
    const double x = choices.LeftTwips(), y = choices.TopTwips();
    // At least 1 twip on each side, so the divisions below stay finite.
    const Size area{std::max(1.0, page.width - x),
                    std::max(1.0, page.height - y - kTitleGap - titleHeight)};
    const double zoom = choices.ZoomPercent().value_or(100) / 100.0;
    const double toWidth = area.width / picture.width;
    // The picture's own size, or narrowed to the page width; it is never enlarged.
    const double natural = std::min(1.0, toWidth);
    const int rows = rowHeights.empty() ? 0 : static_cast<int>(rowHeights.size()) - 1;

    auto add = [&](int first, int last, double scale, double height) {
        PagePlan p;
        p.firstRow = first;
        p.lastRow = last;
        p.x = x;
        p.y = y;
        p.scale = scale;
        p.printed = {picture.width * scale, height * scale};
        p.titleTop = y + p.printed.height + kTitleGap;
        pages.push_back(p);
    };

    // A picture without rows, a single data row, or a grid that fits at its natural scale gets one
    // page filling the area; here the zoom can only shrink it.
    if (rows <= 1 || picture.height * natural <= area.height) {
        const double fit = FitPicture(picture, area).width / picture.width;
        add(rows > 0 ? 1 : 0, rows, fit * std::min(zoom, 1.0), picture.height);
        return pages;
    }
    // One scale holds for every page; a zoom can enlarge the grid, but never past the page width.
    const double scale = std::min(natural * zoom, toWidth);
    const double heading = rowHeights[0];
    int first = 1;
    double height = heading;
    for (int r = 1; r <= rows; ++r) {
        const double h = rowHeights[static_cast<size_t>(r)];
        // A row that would overflow closes the page, but only once the page holds a row, so an
        // over-tall row still gets its own page. Take heading 300, rows of 500, scale 1 and area
        // 1400: rows 1–2 make 1300, row 3 would make 1800, so row 3 opens page two at 800.
        if (r > first && (height + h) * scale > area.height) {
            add(first, r - 1, scale, height);
            first = r;
            height = heading;
        }
        height += h;
    }
    add(first, rows, scale, height);
    return pages;
}

}  // namespace 印刷
