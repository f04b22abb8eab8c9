// Printing to PDF files: a long grid over several pages with every cell
// in the text of the file (read back with pdftotext), a text, and the
// preview window offscreen with its menus, panels and settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "navigator/ui/printing/grid_printer.h"
#include "navigator/ui/printing/print_preview.h"
#include "shared/settings/settings.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace 印刷;

using testsupport::Folded;
using testsupport::PdfPages;
using testsupport::PdfPrinter;
using testsupport::PdfText;

// A race-card-like table: `rows` rows of five columns, shaded and aligned.
std::unique_ptr<QStandardItemModel> Table(int rows) {
    // Builds the rows × 5 model the print tests use. The odds of row index r are 1.5 + r with one
    // decimal, so the 1-based row 3 shows "3.5" and row 150 shows "150.5"; the grid test rebuilds
    // that text as row + 0.5. Every third row (r = 0, 3, 6 …) gets a shaded rank cell, and every
    // rank cell has an 8-point font, so one printed row mixes fonts, alignments and backgrounds.
    auto m = std::make_unique<QStandardItemModel>(rows, 5);
    m->setHorizontalHeaderLabels({"馬番", "馬名", "騎手", "単勝", "人気"});
    for (int r = 0; r < rows; ++r) {
        const QString n = QString::number(r + 1);
        m->setItem(r, 0, new QStandardItem(n));
        m->setItem(r, 1, new QStandardItem("ｻｸﾗﾛｰｽﾞ" + n));
        m->setItem(r, 2, new QStandardItem("的場文男"));
        auto* odds = new QStandardItem(QString::number(1.5 + r, 'f', 1));
        odds->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        m->setItem(r, 3, odds);
        auto* rank = new QStandardItem("R" + n);
        if (r % 3 == 0) rank->setBackground(QColor(255, 192, 192));
        QFont small;
        small.setPointSizeF(8);
        rank->setFont(small);
        m->setItem(r, 4, rank);
    }
    return m;
}

// Gives each test a fresh temporary folder; file(name) is the path of an output PDF inside it.
struct PrintTest : ::testing::Test {
    fs::path file(const std::string& name) const { return tmp.path() / name; }
    testsupport::TempFolder tmp;
};

// 150 rows cannot fit on one page. The test checks that the page count PrintGrid reports matches
// the count in the file, and that each row's five cells appear together in the extracted text.
TEST_F(PrintTest, ALongGridPrintsOverPagesWithEveryCellInTheFile) {
    const auto model = Table(150);
    const fs::path pdf = file("grid.pdf");
    auto printer = PdfPrinter(pdf);
    ApplyChoices(*printer, {});
    const PrintResult r = PrintGrid(*printer, *model, "大井 11R 東京大賞典 出馬表", {});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(r.pages, 1);
    EXPECT_EQ(PdfPages(pdf), r.pages);

    const std::string text = PdfText(pdf);
    for (int row = 1; row <= 150; ++row) {
        const std::string n = std::to_string(row);
        // The expected row joins the five cells with single spaces and is folded before the
        // search. For row 3 that is "3 ｻｸﾗﾛｰｽﾞ3 … 3.5 R3".
        const std::string cells = Folded(n + " ｻｸﾗﾛｰｽﾞ" + n + " 的場文男 " +
                                         QString::number(row + 0.5, 'f', 1).toStdString() + " R" + n);
        EXPECT_NE(text.find(cells), std::string::npos) << cells;
    }
    // Reading one page at a time shows that the heading row and the title are printed on every
    // page, not only on the first.
    for (int page = 1; page <= r.pages; ++page) {
        const std::string t = PdfText(pdf, page);
        EXPECT_NE(t.find(Folded("馬番 馬名 騎手 単勝 人気")), std::string::npos) << "heading on page " << page;
        EXPECT_NE(t.find(Folded("大井 11R 東京大賞典 出馬表")), std::string::npos) << page;
    }
}

// Eight rows fit on one page. The landscape check prints the same 150 rows twice and expects the
// landscape file to need more pages than the portrait one.
TEST_F(PrintTest, AShortGridIsOnePageAndLandscapeHoldsFewerRows) {
    const auto model = Table(8);
    const fs::path one = file("short.pdf");
    auto printer = PdfPrinter(one);
    ApplyChoices(*printer, {});
    EXPECT_EQ(PrintGrid(*printer, *model, "短い表", {}).pages, 1);
    EXPECT_EQ(PdfPages(one), 1);
    EXPECT_NE(PdfText(one).find(Folded("ｻｸﾗﾛｰｽﾞ8")), std::string::npos);

    const auto longer = Table(150);
    PrintChoices landscape;
    // Orientation choice 1 is the landscape one. The same PrintChoices go to ApplyChoices for
    // printer b and to PrintGrid, so the printer and the layout agree.
    landscape.Set(Choice::Orientation, 1);
    auto a = PdfPrinter(file("portrait.pdf")), b = PdfPrinter(file("landscape.pdf"));
    ApplyChoices(*a, {});
    ApplyChoices(*b, landscape);
    EXPECT_GT(PrintGrid(*b, *longer, "", landscape).pages, PrintGrid(*a, *longer, "", {}).pages);
}

// 120 lines are more than one page. Finding the last line in the file shows that nothing at the
// end is dropped.
TEST_F(PrintTest, ATextPrintsLineByLine) {
    QString text;
    for (int i = 1; i <= 120; ++i) text += QString("%1 行目 大井 11R 馬連 3-5 1,000円\n").arg(i);
    const fs::path pdf = file("text.pdf");
    auto printer = PdfPrinter(pdf);
    ApplyChoices(*printer, {});
    const PrintResult r = PrintText(*printer, text, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.pages, 1);
    EXPECT_EQ(PdfPages(pdf), r.pages);
    EXPECT_NE(PdfText(pdf).find(Folded("120 行目 大井 11R 馬連 3-5 1,000円")), std::string::npos);
}

// The output folder does not exist, so the printer cannot start. rfind(…, 0) == 0 checks that the
// error text begins with "Print Err 1 ".
TEST_F(PrintTest, APrinterThatCannotStartIsAWarning) {
    const auto model = Table(3);
    auto printer = PdfPrinter(tmp.path() / "missing-folder" / "x.pdf");
    const PrintResult r = PrintGrid(*printer, *model, "", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("Print Err 1 ", 0), 0u) << r.error;
}

// The window reads and writes its choices in the ini file, so the file's skeleton must exist
// first. The panels at 1, 3, 5 and 7 show the colour, zoom, left margin and title.
TEST_F(PrintTest, ThePreviewOpensShowsItsChoicesPrintsAndStoresThem) {
    const std::string ini = 設定::TessaroIniPath(tmp.path().string() + "/");
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, "1.0"));
    const auto model = Table(40);
    {
        PrintPreviewWindow w(ini);
        w.SetGrid(*model);
        w.SetTitle("大井 11R 出馬表");
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), "プリント");
        EXPECT_EQ(w.PanelText(1), "カラー");
        EXPECT_EQ(w.PanelText(3), "100%");
        EXPECT_EQ(w.PanelText(5), "左　0cm");
        EXPECT_EQ(w.PanelText(7), "大井 11R 出馬表");
        EXPECT_EQ(w.ChoiceAction(Choice::Zoom, 1), nullptr);  // a separator

        // Each triggered menu action updates its panel at once. Zoom choice 6 shows " 90%",
        // leading space included, and paper choice 2 shows "Ａ３".
        w.ChoiceAction(Choice::Colour, 1)->trigger();
        w.ChoiceAction(Choice::Zoom, 6)->trigger();
        w.ChoiceAction(Choice::Paper, 2)->trigger();
        w.ChoiceAction(Choice::Left, 2)->trigger();
        w.ChoiceAction(Choice::Top, 1)->trigger();
        EXPECT_EQ(w.PanelText(1), "モノクロ");
        EXPECT_EQ(w.PanelText(3), " 90%");
        EXPECT_EQ(w.PanelText(4), "Ａ３");
        EXPECT_EQ(w.PanelText(5), "左　2cm");
        EXPECT_EQ(w.PanelText(6), "上　1cm");

        // The warn hook and the printer factory replace the real dialog and printer. An empty
        // warning means success, and the 40 rows still fit on one page with the choices above.
        const fs::path pdf = file("preview.pdf");
        QString warned;
        w.SetWarn([&](const QString& t) { warned = t; });
        w.SetPrinterFactory([&] { return PdfPrinter(pdf); });
        w.PrintAction()->trigger();
        EXPECT_TRUE(warned.isEmpty()) << warned.toStdString();
        EXPECT_EQ(PdfPages(pdf), 1);
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(Folded("ｻｸﾗﾛｰｽﾞ40")), std::string::npos);
        EXPECT_NE(text.find(Folded("大井 11R 出馬表")), std::string::npos);

        // A factory whose folder does not exist makes printing fail, and the warning then carries
        // the "Print Err " prefix.
        w.SetPrinterFactory([&] { return PdfPrinter(tmp.path() / "no" / "x.pdf"); });
        w.PrintAction()->trigger();
        EXPECT_TRUE(warned.startsWith("Print Err ")) << warned.toStdString();

        w.CloseAction()->trigger();
        EXPECT_TRUE(w.Title().isEmpty());
    }
    // Once the block has ended and the window is gone, the ini file holds the menu indices chosen
    // above. Orientation was never changed, so it stays 0.
    設定::Settings s;
    設定::Settings_LoadPrinter(s, ini);
    EXPECT_EQ(s.PrnColor, 1);
    EXPECT_EQ(s.PrnZoom, 6);
    EXPECT_EQ(s.PrnPaperSize, 2);
    EXPECT_EQ(s.PrnCurrentX, 2);
    EXPECT_EQ(s.PrnCurrentY, 1);
    EXPECT_EQ(s.PrnOrientation, 0);
    // A new window on the same ini file opens with the stored zoom and top margin, without any
    // menu being touched.
    PrintPreviewWindow again(ini);  // opens with the stored choices
    EXPECT_EQ(again.PanelText(3), " 90%");
    EXPECT_EQ(again.PanelText(6), "上　1cm");
}

}  // namespace
