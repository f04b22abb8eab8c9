// The note-bet window and the payout list window offscreen, on a betting
// day of the stand-in service as Tessaro leaves it on disk: the day's bet
// report equals the service's ledger, the payout list shows every race as
// the payout files hold it, bad input is shown and nothing is lost, bet
// files are opened, saved and printed, the payout table goes to the print
// preview; both windows open from the main window. With
// OVAT_ACCOUNTING_SCREENSHOTS set, their pictures go into that folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "navigator/accounting/note_report.h"
#include "navigator/bets/bet_list.h"
#include "navigator/main/startup.h"
#include "navigator/ui/notes/note_bet_window.h"
#include "navigator/ui/payouts/payout_list_window.h"
#include "navigator/ui/printing/print_preview.h"
#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "tests/navigator/sim_bet_day.h"
#include "tests/navigator/ui/tessaro_window.h"
#include "tests/shared/test_files.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_fit.h"

namespace fs = std::filesystem;
using notes_ui::NoteBetWindow;
using payouts_ui::PayoutListWindow;

namespace {

// setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is emitted
// here for the window's handlers to run as they would on a click.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    std::istringstream in(text.toStdString());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Only a whole line that matches exactly counts.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Grouped figures with "円", padded on the left to 12 by Sjis_PadLeft, as the report's amount
// column shows them.
std::string yen(long long n) {
    return 受渡::Sjis_PadLeft(bets::Grouped(n) + "円", 12);
}

std::string sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// The day of racesim (2024-01-02, two meetings of six races) with its
// payout lists, a receipt a race in the bet log and the balance of account
// (1) read that day; the clock on the day after.
class AccountingWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is fixed at 10:00 on the day after the betting day.
        clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 3, 10, 0); });
        home_ = dir_.path().string() + "/";
        settings_.OdzDir = home_ + "Odz/";
        settings_.LogDir = home_ + "Log/";
        settings_.BetDir = home_ + "Bet/";
        fs::create_directories(settings_.BetDir);
        // The settings skeleton is written before any window reads it.
        ASSERT_TRUE(設定::Settings_WriteSkeleton(設定::TessaroIniPath(home_), "1.0"));
        day_ = racesim::MakeDay();
        ASSERT_TRUE(racesim::WriteDay(day_, settings_.OdzDir, home_));
        ASSERT_TRUE(betday::WritePayLists(day_, settings_.OdzDir));
        // Writes the bet log and keeps the ledger's figures that the report tests expect.
        voted_ = betday::VoteAndLog(day_, settings_.LogDir);
        std::vector<std::string> skipped;
        schedule_.Load(home_ + std::string(schedule::kOvatinfo), {}, skipped);
        // Account 0's bank file, with a balance of 500000. Its write time is set to 17:00 on the
        // betting day, so the report treats it as read that day.
        const std::string bank = records::BankFilePath(home_, 0);
        testfiles::Write(bank, records::BankLineFromCells({"銀行預金金額 *1", "500000",
                                                           "当日購入金額", "3000", "購入限度額",
                                                           "200000"}) +
                                   "\r\n");
        fs::last_write_time(bank, std::chrono::file_clock::from_sys(
                                      clock_::MakeLocal(2024, 1, 2, 17, 0)));
    }
    // Destroys the windows, then processes events so that deferred deletes run, before the clock
    // goes back to real time.
    void TearDown() override {
        note_.reset();
        pay_.reset();
        QCoreApplication::processEvents();
        clock_::SetNow({});
    }

    NoteBetWindow& note() {
        if (!note_) {
            note_ = std::make_unique<NoteBetWindow>(settings_, schedule_, home_);
            // Errors and warnings are collected instead of shown. openFile logs its title, folder
            // and filters and returns chosen_. choosePrinter returns no printer while pdf_ is
            // empty, as a cancelled dialog would.
            note_->dialogs.error = [this](const QString& t) { errors_ << t; };
            note_->dialogs.warning = [this](const QString& t) { errors_ << t; };
            note_->dialogs.openFile = [this](const QString& title, const QString& folder,
                                             const QString& filters) {
                openCalls_ << title + "|" + folder + "|" + filters;
                return chosen_;
            };
            note_->dialogs.choosePrinter = [this]() -> std::unique_ptr<QPrinter> {
                ++printerAsked_;
                return pdf_.empty() ? nullptr : testsupport::PdfPrinter(pdf_);
            };
            note_->show();
            QApplication::processEvents();
        }
        return *note_;
    }
    PayoutListWindow& pay() {
        if (!pay_) {
            pay_ = std::make_unique<PayoutListWindow>(settings_, home_);
            pay_->show();
            QApplication::processEvents();
        }
        return *pay_;
    }
    // The text a cell of the payout grid shows (row 0: the headings).
    QString cell(int row, int column) {
        // Row 0 is the headings; any other row r is model row r − 1.
        QAbstractItemModel* m = pay().Grid()->model();
        if (row == 0) return m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        return m->index(row - 1, column).data().toString();
    }
    std::string logPath() const { return settings_.LogDir + voted_.logName; }

    testsupport::TempFolder dir_;
    std::string home_;
    設定::Settings settings_;
    schedule::MeetingSchedule schedule_;
    sim::Day day_;
    betday::VotedDay voted_;
    std::unique_ptr<NoteBetWindow> note_;
    std::unique_ptr<PayoutListWindow> pay_;
    QStringList errors_, openCalls_;
    QString chosen_;
    fs::path pdf_;
    int printerAsked_ = 0;
};

}  // namespace

TEST_F(AccountingWindows, TheDaysReportEqualsTheServicesLedger) {
    NoteBetWindow& w = note();
    EXPECT_EQ(w.windowTitle(), "ノートベット");
    EXPECT_EQ(w.Panel(1), "24年1月2日(火)");  // the day of the schedule
    EXPECT_EQ(w.DayList()->currentText(), "2024/01/04");
    EXPECT_EQ(w.LogYear()->value(), 2024);
    ASSERT_EQ(w.LogFiles()->count(), 1);
    EXPECT_EQ(w.LogFiles()->itemText(0), "20240102.log");
    const std::string logBefore = testfiles::Read(logPath());

    choose(w.LogFiles(), 0);
    // 13 items: the all-bets view plus one receipt per race of two meetings with six races each.
    ASSERT_EQ(w.Receipts()->count(), 13);
    EXPECT_EQ(w.Receipts()->itemText(0), "全投票内容");
    EXPECT_EQ(w.Receipts()->itemText(1), "受付01/02 09:00");
    choose(w.Receipts(), 0);
    const std::vector<std::string> lines = linesOf(w.TextBox()->toPlainText());
    // Every amount starts at byte 46: " 累計購入額" is 11 bytes + 35 spaces, " 購入" is 5 + 41, and "
    // 銀行ロック残高 PAT 1" is 21 + 25.
    EXPECT_TRUE(has(lines, " 累計購入額" + sp(35) + yen(voted_.total.purchase)));
    EXPECT_TRUE(has(lines, " 累計払戻金" + sp(35) + yen(voted_.total.payout)));
    EXPECT_TRUE(has(lines, " 累計返還額" + sp(35) + yen(voted_.total.refund)));
    EXPECT_TRUE(has(lines, " 収支計算高" + sp(35) + yen(voted_.total.PL())));
    // Account (1)'s balance was read that day.
    EXPECT_TRUE(has(lines, " 銀行ロック残高 PAT 1" + sp(25) + 受渡::Sjis_PadLeft("500,000円", 12)));
    // The whole-day view names the day's report; for a single receipt the name gets a three-digit
    // receipt number, as with receipt 12 below.
    EXPECT_EQ(w.Panel(2).toStdString(), settings_.LogDir + "LG20240102.txt");
    EXPECT_TRUE(w.NotesList()->isHidden());

    // Receipt by receipt, as the ledger settled it.
    for (int k = 1; k <= 12; ++k) {
        // Item k is receipt k − 1 of voted_.receipts, because item 0 is the all-bets view and both
        // lists follow vote order.
        choose(w.Receipts(), k);
        const betday::Money& m = voted_.receipts[static_cast<size_t>(k - 1)];
        const std::vector<std::string> l = linesOf(w.TextBox()->toPlainText());
        EXPECT_TRUE(has(l, " 購入" + sp(41) + yen(m.purchase))) << k;
        EXPECT_TRUE(has(l, " 払戻" + sp(41) + yen(m.payout))) << k;
        EXPECT_TRUE(has(l, " 返還" + sp(41) + yen(m.refund))) << k;
        EXPECT_TRUE(has(l, " 利益" + sp(41) + yen(m.PL()))) << k;
    }
    EXPECT_TRUE(w.Panel(2).endsWith("LG20240102012.txt"));

    // "履歴保存" writes the report shown; the log is only read.
    w.Button("履歴保存")->click();
    const std::string saved = testfiles::Read(settings_.LogDir + "LG20240102012.txt");
    EXPECT_TRUE(accounting::IsReportFile(saved));
    EXPECT_EQ(cp932::toUtf8(saved),
              w.TextBox()->toPlainText().replace("\n", "\r\n").toStdString());
    EXPECT_EQ(testfiles::Read(logPath()), logBefore);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

TEST_F(AccountingWindows, BadInputIsShownSkippedWithAReasonAndNothingIsLost) {
    testfiles::Write(logPath(), testfiles::Read(logPath()) + "a damaged line\r\n");
    const std::string meeting = day_.meetings[1].venue + day_.plan.date.Yyyymmdd();
    // Removes the second meeting's payout file, whose name is venue plus date plus ".pay" in the
    // year folder.
    fs::remove(settings_.OdzDir + "2024/" + meeting + ".pay");
    const std::string logBefore = testfiles::Read(logPath());
    // Someone else's file where the day's report would go.
    const std::string report = settings_.LogDir + "LG20240102.txt";
    // A file that is not a report already sits where the report would be saved. Both save buttons
    // must refuse with an error and leave it and the log untouched.
    testfiles::Write(report, "my own notes\r\n");

    NoteBetWindow& w = note();
    choose(w.LogFiles(), 0);
    EXPECT_EQ(w.Receipts()->count(), 13);  // the damaged line is no receipt
    ASSERT_FALSE(w.NotesList()->isHidden());
    EXPECT_NE(w.NotesList()->item(0)->text().indexOf("line 13"), -1);
    choose(w.Receipts(), 0);
    QStringList notes;
    for (int i = 0; i < w.NotesList()->count(); ++i) notes << w.NotesList()->item(i)->text();
    EXPECT_NE(notes.join("\n").indexOf(QString::fromStdString(meeting) + ".pay is not there"), -1)
        << notes.join("\n").toStdString();
    // The meeting's bets show no outcome; the other meeting's still do.
    const QString text = w.TextBox()->toPlainText();
    // A payout line still appears, from the first meeting, whose payout file is there.
    EXPECT_NE(text.indexOf(" 払戻 "), -1);

    w.Button("履歴保存")->click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0].toStdString(), "報告書ではないファイルには書き込みません: " + report);
    w.Button("上書保存")->click();
    EXPECT_EQ(errors_.size(), 2);
    EXPECT_EQ(testfiles::Read(report), "my own notes\r\n");
    EXPECT_EQ(testfiles::Read(logPath()), logBefore);

    // The payout list: the missing meeting is not listed; a file that goes
    // after listing leaves the table as it was.
    PayoutListWindow& p = pay();
    // Two entries: the heading item and the one meeting that is left.
    ASSERT_EQ(p.Files()->count(), 2);
    choose(p.Files(), 1);
    const QString shown = cell(1, 2);
    EXPECT_FALSE(shown.isEmpty());
    // The file goes away after the list was made, and choosing it again keeps the grid as it was.
    fs::remove(settings_.OdzDir + "2024/" + p.Files()->itemText(1).toStdString() + ".pay");
    choose(p.Files(), 1);
    EXPECT_EQ(cell(1, 2), shown);
}

TEST_F(AccountingWindows, BetFilesAreOpenedSavedAndPrinted) {
    const std::string file = settings_.BetDir + "24010201.bet";
    testfiles::Write(file, cp932::fromUtf8("大井 11R 単勝 3 100\r\n"));
    NoteBetWindow& w = note();
    chosen_ = QString::fromStdString(file);
    static_cast<QToolButton*>(w.Button("開く"))->click();
    ASSERT_EQ(openCalls_.size(), 1);
    // The filters run from the chosen day (yymmdd), to its month, to every bet file, to all files.
    EXPECT_EQ(openCalls_[0].toStdString(),
              "ファイルを開く|" + settings_.BetDir +
                  "|当日ﾌｧｲﾙ (240102*.bet);;当月ﾌｧｲﾙ (2401*.bet);;全日ﾌｧｲﾙ (*.bet);;全てのﾌｧｲﾙ "
                  "(*.*)");
    EXPECT_EQ(w.TextBox()->toPlainText(), "大井 11R 単勝 3 100\n");
    EXPECT_EQ(w.Panel(2).toStdString(), file);

    // The line is appended without a line end, and the save writes CR LF between lines and none
    // after the last.
    w.TextBox()->setPlainText(w.TextBox()->toPlainText() + "川崎 1R 馬連 1-2 200");
    w.Button("上書保存")->click();
    EXPECT_EQ(testfiles::Read(file),
              cp932::fromUtf8("大井 11R 単勝 3 100\r\n川崎 1R 馬連 1-2 200"));

    // Saved as new on the day chosen, as a CSV file.
    choose(w.DayList(), 3);  // 2024/01/03
    // Kind 1 saves as CSV, under the day chosen plus a two-digit number.
    w.KindButton(1)->click();
    static_cast<QToolButton*>(w.Button("新規保存"))->click();
    EXPECT_EQ(w.Panel(2).toStdString(), settings_.BetDir + "24010301.csv");
    EXPECT_TRUE(fs::exists(settings_.BetDir + "24010301.csv"));

    // Printed: nothing without text, nothing when the printer dialog is
    // cancelled, else the text on paper.
    pdf_ = dir_.path() / "note.pdf";
    w.Button("プリント")->click();
    EXPECT_EQ(printerAsked_, 1);
    ASSERT_TRUE(fs::exists(pdf_));
    EXPECT_NE(testsupport::PdfText(pdf_).find(testsupport::Folded("川崎 1R 馬連 1-2 200")),
              std::string::npos);
    static_cast<QToolButton*>(w.Button("クリア"))->click();
    EXPECT_TRUE(w.TextBox()->toPlainText().isEmpty());
    EXPECT_TRUE(w.Panel(2).isEmpty());
    w.Button("プリント")->click();
    EXPECT_EQ(printerAsked_, 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();

    // Closing stores the window position in the settings file, so after the move NoteLeft is no
    // longer "0".
    w.move(300, 150);
    w.close();
    const std::string ini = 設定::TessaroIniPath(home_);
    EXPECT_NE(API::Ini_Read(ini, "Preview Window", "NoteLeft"), "0");
}

TEST_F(AccountingWindows, ThePayoutListShowsEveryRaceAsItsFileHoldsIt) {
    PayoutListWindow& p = pay();
    EXPECT_EQ(p.windowTitle(), "OVAT 払戻");
    EXPECT_EQ(p.Year()->value(), 2024);
    EXPECT_TRUE(p.ByDate()->isChecked());
    // The heading item plus one file per meeting.
    ASSERT_EQ(p.Files()->count(), 1 + static_cast<int>(day_.meetings.size()));
    EXPECT_EQ(p.Files()->itemText(0), "払戻一覧");
    for (int item = 1; item < p.Files()->count(); ++item) {
        choose(p.Files(), item);
        const std::string entry = p.Files()->itemText(item).toStdString();
        std::vector<std::string> skipped;
        // The payout file is read directly as the reference; the record for race n is at n − 1.
        const auto records = records::pPay::Pat_PayAll(settings_.OdzDir + "2024/" + entry, skipped);
        const sim::Meeting* m = nullptr;
        for (const sim::Meeting& x : day_.meetings)
            if (entry.starts_with(x.venue)) m = &x;
        ASSERT_NE(m, nullptr) << entry;
        // Each race uses three grid rows starting at 3n − 2: race 1 gets rows 1–3, race 6 rows
        // 16–18. 36 rows leave room for 12 races, however many are run.
        EXPECT_EQ(p.Grid()->model()->rowCount(), 36);
        for (const sim::Race& r : m->races) {
            const int first = 3 * r.no - 2;
            const records::pPay& rec = records[static_cast<size_t>(r.no - 1)];
            EXPECT_EQ(cell(first, 0).toInt(), r.no);
            // Every bet type's first slot as the service paid it.
            for (int type = 1; type <= 9; ++type) {
                // The combination column for each bet type; its amount is one column to the right,
                // and index 0 is unused. Type 7's further slots 4–6 sit in column 17, and the
                // refunds are in column 23.
                static constexpr int kColumn[10] = {0, 1, 3, 7, 9, 11, 13, 15, 19, 21};
                if (r.pay[static_cast<size_t>(type)].empty()) continue;
                EXPECT_EQ(cell(first, kColumn[type] + 1).toStdString(),
                          sim::Grouped(r.pay[static_cast<size_t>(type)][0].yen))
                    << entry << " " << r.no << " " << type;
                EXPECT_EQ(cell(first, kColumn[type]).toStdString(), rec.Combo(type, 1));
            }
            for (int i = 1; i <= 3; ++i) {
                EXPECT_EQ(cell(first + i - 1, 23).toStdString(), rec.Henkan(i));
                EXPECT_EQ(cell(first + i - 1, 17).toStdString(), rec.Combo(7, i + 3));
                // The model row is the cell row minus 1. Each even race shades all three of its
                // rows; odd races shade none.
                const QVariant back =
                    p.Grid()->model()->index(first + i - 2, 5).data(Qt::BackgroundRole);
                EXPECT_EQ(back.isValid(), r.no % 2 == 0) << r.no;
            }
        }
    }
    EXPECT_TRUE(p.NotesList()->isHidden());

    // "馬場別" orders the next list by venue.
    p.ByVenue()->click();
    p.ListButton()->click();
    EXPECT_EQ(p.Files()->currentIndex(), 0);
    p.Year()->stepDown();
    EXPECT_EQ(p.Files()->count(), 1);
}

TEST_F(AccountingWindows, ThePayoutTableGoesToThePreviewAndPrints) {
    PayoutListWindow& p = pay();
    choose(p.Files(), 1);
    const std::string entry = p.Files()->itemText(1).toStdString();
    p.PreviewButton()->click();
    印刷::PrintPreviewWindow* preview = p.Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // The preview carries the file's entry both as its title and in panel 7.
    EXPECT_EQ(preview->Title().toStdString(), entry);
    EXPECT_EQ(preview->PanelText(7).toStdString(), entry);

    const fs::path pdf = dir_.path() / "pay.pdf";
    QString warned;
    preview->SetWarn([&](const QString& t) { warned = t; });
    preview->SetPrinterFactory([&] { return testsupport::PdfPrinter(pdf); });
    preview->PrintAction()->trigger();
    EXPECT_TRUE(warned.isEmpty()) << warned.toStdString();
    const std::string text = testsupport::PdfText(pdf);
    EXPECT_NE(text.find(testsupport::Folded(entry)), std::string::npos);
    const sim::Meeting& m = entry.starts_with(day_.meetings[0].venue) ? day_.meetings[0]
                                                                       : day_.meetings[1];
    // The printed text must hold the first type-9 payout of the meeting's last race.
    EXPECT_NE(text.find(testsupport::Folded(sim::Grouped(m.races.back().pay[9][0].yen))),
              std::string::npos);
    // The preview goes with the window.
    p.close();
    // Deferred deletes run here, so a preview that closes with the window is gone afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.Preview(), nullptr);
}

TEST_F(AccountingWindows, TextsWholeInBothWindows) {
    NoteBetWindow& w = note();
    choose(w.LogFiles(), 0);
    choose(w.Receipts(), 1);
    // Every text cut off in either window is reported as a separate failure.
    for (const std::string& cut : testsupport::TextsNotWhole(w)) ADD_FAILURE() << "ノートベット: " << cut;
    PayoutListWindow& p = pay();
    choose(p.Files(), 1);
    QApplication::processEvents();
    for (const std::string& cut : testsupport::TextsNotWhole(p)) ADD_FAILURE() << "OVAT 払戻: " << cut;
}

// Pictures of both windows with the day loaded, for people to look at.
TEST_F(AccountingWindows, Pictures) {
    const char* keep = std::getenv("OVAT_ACCOUNTING_SCREENSHOTS");
    // Without the variable, the pictures go into the temporary home and are removed with it.
    const QString folder =
        QString::fromStdString(keep && *keep ? std::string(keep) : home_ + "shots");
    QDir().mkpath(folder);
    NoteBetWindow& w = note();
    choose(w.LogFiles(), 0);
    choose(w.Receipts(), 0);
    PayoutListWindow& p = pay();
    choose(p.Files(), 1);
    QApplication::processEvents();
    const QString notePng = QDir(folder).filePath("tessaro-notebet.png");
    const QString payPng = QDir(folder).filePath("tessaro-payouts.png");
    ASSERT_TRUE(w.grab().save(notePng));
    ASSERT_TRUE(p.grab().save(payPng));
    // More than 5000 bytes means each picture is more than an almost empty image.
    EXPECT_GT(QFileInfo(notePng).size(), 5000);
    EXPECT_GT(QFileInfo(payPng).size(), 5000);
}

// Both windows from the main window: one of each, closed with it.
using tessarotest::TessaroWindow;

TEST_F(TessaroWindow, OpensTheNoteBetAndPayoutListWindows) {
    open();
    // Counts the visible top-level windows with the title and fails if there are two or more.
    auto find = [](const char* title) {
        QWidget* found = nullptr;
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title)) {
                found = w;
                ++n;
            }
        EXPECT_LE(n, 1) << title;
        return found;
    };
    // Each window is asked for twice, by menu and by toolbar, and must still appear only once.
    item(menu("オプション(&O)"), "ノートベット")->trigger();
    toolbarAction("ノートべっと")->trigger();
    toolbarAction("払戻一覧")->trigger();
    toolbarAction("払戻一覧")->trigger();
    QApplication::processEvents();
    QPointer<QWidget> note = find("ノートベット");
    QPointer<QWidget> pay = find("OVAT 払戻");
    ASSERT_TRUE(note);
    ASSERT_TRUE(pay);
    EXPECT_TRUE(infos.empty());
    window->close();
    QApplication::processEvents();
    // QPointer turns null if the window was deleted, so either deletion or hiding passes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!note || !note->isVisible());
    EXPECT_TRUE(!pay || !pay->isVisible());
}
