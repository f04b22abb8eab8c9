// Tessaro's menus and toolbars through the real window: every caption in
// its place, every item answers (none does nothing silently), the service
// commands against the stand-in service with no credential in any text the
// window shows, the help and the notes files, the information box, and bad
// input (a damaged or unreadable "Tessaro.ini", an unreadable bet file, bet
// files with bad lines) told to the user without losing anything.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStatusBar>
#include <set>

#include "navigator/ui/panels/bet_panel.h"
#include "shared/records/bank_file.h"
#include "tests/navigator/ui/tessaro_window.h"

using namespace navigator;
using namespace tessarotest;

namespace {

// Every text a person can see or point at in the application's widgets,
// menus, toolbars, lists and models, and in the messages the window gave.
std::vector<std::string> everyText() {
    QStringList out;
    auto fromModel = [&](const QAbstractItemModel* m) {
        if (m == nullptr) return;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::StatusTipRole})
                    out << m->index(r, c).data(role).toString();
    };
    for (QWidget* w : QApplication::allWidgets()) {
        out << w->windowTitle() << w->toolTip() << w->statusTip() << w->whatsThis()
            << w->accessibleName();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text() << e->placeholderText();
        if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
        if (auto* t = qobject_cast<QTextBrowser*>(w)) out << t->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) fromModel(c->model());
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) fromModel(v->model());
        for (QAction* a : w->actions()) out << a->text() << a->toolTip() << a->statusTip();
    }
    std::vector<std::string> texts;
    for (const QString& t : out)
        if (!t.isEmpty()) texts.push_back(t.toStdString());
    return texts;
}

// The actions of a menu and its submenus, in order.
void actionsOf(QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu() != nullptr)
            actionsOf(a->menu(), out);
        else
            out.push_back(a);
    }
}

}  // namespace

TEST_F(TessaroWindow, MenusAndToolbarsInTheirPlaces) {
    open();
    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"ファイル(&F)", "ログイン(&L)", "予約(&T)", "実行(&R)", "編集(&E)",
                                "オプション(&O)", "地方競馬(&N)", "設定(&S)", "ヘルプ(&H)",
                                "閉じる(&X)"}));
    auto captions = [&](const char* name) {
        std::vector<QAction*> actions;
        actionsOf(menu(name), actions);
        QStringList out;
        for (QAction* a : actions) out << a->text();
        return out;
    };
    EXPECT_EQ(captions("ファイル(&F)"),
              (QStringList{"BET形式", "CSV形式", "BET形式", "CSV形式", "保存（BET形式）", "オッズ",
                           "BET", "CSV", "LOG", "年度別フォルダオッズファイル移動", "終了"}));
    EXPECT_EQ(captions("ログイン(&L)"),
              (QStringList{"開催要領", "投票入力", "照会", "口座振替", "入金指示", "精算指示",
                           "Myページ", "変更情報一覧", "ログアウト"}));
    EXPECT_EQ(captions("予約(&T)"),
              (QStringList{"一括投票", "強制投票", "１０秒後開始", "予約取消"}));
    EXPECT_EQ(captions("実行(&R)"),
              (QStringList{"送出", "投票内容確認", "強制投票", "一括投票", "テストモード"}));
    EXPECT_EQ(captions("オプション(&O)"),
              (QStringList{"オッズビュア", "ノートベット", "発走時刻", "リプレイ", "開催情報取得",
                           "本年オッズ保存", "開催オッズ保存", "オッズ取込", "ネットバンク入金指示",
                           "ネットバンク精算指示"}));
    EXPECT_EQ(captions("地方競馬(&N)"),
              (QStringList{"レース中継", "OVAT4公式サイト", "出馬表（前５走）", "録画放送",
                           "NAR サイト", "ライブ中継", "ホッカイドウ競馬"}));
    EXPECT_EQ(captions("設定(&S)"),
              (QStringList{"投票設定", "初期設定", "設定ファイル", "OVATログイン設定"}));
    EXPECT_EQ(captions("ヘルプ(&H)"),
              (QStringList{"目次", "補足ファイル（投票）", "補足ファイル（オッズ）"}));

    QStringList tips;
    std::vector<QToolBar*> bars;
    for (QToolBar* b : window->findChildren<QToolBar*>())
        if (b->objectName().startsWith("toolbar")) bars.push_back(b);
    std::sort(bars.begin(), bars.end(),
              [](QToolBar* a, QToolBar* b) { return a->objectName() < b->objectName(); });
    ASSERT_EQ(bars.size(), 7u);
    for (QToolBar* b : bars)
        for (QAction* a : b->actions()) {
            tips << a->toolTip();
            EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        }
    EXPECT_EQ(tips, (QStringList{"新規", "保存", "追加", "開く", "ログイン", "投票入力", "照会",
                                 "オッズビュア", "払戻一覧", "ノートべっと", "開催情報取得",
                                 "開催オッズ保存", "発走時刻", "一括投票", "一括投票（仕事中）",
                                 "指定口座投票", "情報", "ヘルプ", "閉じる"}));
}

// Every item that works without the service answers the user: a message,
// a status text, a dialog, a file or the list. Those of later versions say
// so.
namespace {
// The windows on the screen (a command may open one).
std::set<QWidget*> visibleWindows() {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out.insert(w);
    return out;
}
}  // namespace

TEST_F(TessaroWindow, EveryItemAnswers) {
    openSample();
    const std::set<QString> service = {
        "開催要領",        "投票入力",         "照会",         "口座振替",   "入金指示",
        "精算指示",        "Myページ",         "変更情報一覧", "ログアウト", "レース中継",
        "OVAT4公式サイト", "出馬表（前５走）", "録画放送",     "NAR サイト", "ライブ中継",
        "開催情報取得",    "OVATログイン設定", "終了"};
    std::vector<QAction*> actions;
    for (QAction* m : window->menuBar()->actions())
        if (m->menu() != nullptr) actionsOf(m->menu(), actions);
    for (QAction* a : actions) {
        if (service.count(a->text()) > 0) continue;
        // A list with a checked row to work on, a file to open, and a clean
        // slate of answers.
        chosen = betFolder() + "in.bet";
        window->OpenBets(0, 0);
        window->List().Row(1).checked = true;
        window->Model().Refresh();
        infos.clear(), errors.clear(), warnings.clear(), questions.clear(), opened.clear();
        openCalls.clear(), ranDialogs.clear();
        for (int p = 1; p <= 7; ++p) window->SetPanel(p, "");
        auto state = [&] {
            std::vector<std::string> s;
            for (int p = 1; p <= 7; ++p) s.push_back(panel(p));
            for (const auto& r : window->List().Rows()) {
                s.insert(s.end(), r.cells.begin(), r.cells.end());
                s.push_back(r.checked ? "checked" : "");
            }
            return s;
        };
        const auto before = state();
        const auto windowsBefore = visibleWindows();
        a->trigger();
        const bool answered = !infos.empty() || !errors.empty() || !questions.empty() ||
                              !opened.empty() || !openCalls.empty() || !ranDialogs.empty() ||
                              state() != before || visibleWindows() != windowsBefore ||
                              desktop::FindHelp(desktop::HelpBook::Tessaro) != nullptr;
        EXPECT_TRUE(answered) << a->text().toStdString();
        desktop::CloseHelp(desktop::HelpBook::Tessaro);
    }
    // "予約取消" stops the sending.
    driver->SetSendStop(false);
    item(menu("予約(&T)"), "予約取消")->trigger();
    EXPECT_TRUE(driver->SendStop());
    EXPECT_EQ(panel(5), "投票中止");
    // "一括投票（仕事中）" runs minimised, "一括投票" not.
    toolbarAction("一括投票（仕事中）")->trigger();
    EXPECT_TRUE(window->Commands().runMinimised);
    toolbarAction("一括投票")->trigger();
    EXPECT_FALSE(window->Commands().runMinimised);
}

TEST_F(TessaroWindow, HelpNotesSettingsFileAndInformation) {
    open();
    // "目次": the help window on its contents page, once.
    item(menu("ヘルプ(&H)"), "目次")->trigger();
    desktop::HelpWindow* help = desktop::FindHelp(desktop::HelpBook::Tessaro);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Tessaro HELP");
    EXPECT_NE(help->Browser()->toPlainText().indexOf("Tessaro ヘルプ"), -1);
    toolbarAction("ヘルプ")->trigger();
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->windowTitle() == "Tessaro HELP" && w->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    // Every link of every page leads to a page that is there.
    QStringList pages = {help->Browser()->source().toLocalFile()};
    for (int i = 0; i < pages.size(); ++i) {
        help->Browser()->setSource(QUrl::fromLocalFile(pages[i]));
        const QString html = help->Browser()->toHtml();
        QRegularExpression link("href=\"([^\"#:]+\\.html)\"");
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target =
                QFileInfo(QFileInfo(pages[i]).dir(), m.next().captured(1)).canonicalFilePath();
            EXPECT_FALSE(target.isEmpty()) << pages[i].toStdString() << " links to a missing page";
            if (!target.isEmpty() && !pages.contains(target)) pages << target;
        }
    }
    EXPECT_GE(pages.size(), 12);
    // Closing the main window closes the help.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop::FindHelp(desktop::HelpBook::Tessaro), nullptr);
    window.reset();
    open();

    // Quorin's book opens the same way; pages that are not there are told.
    ASSERT_TRUE(desktop::ShowHelp(desktop::HelpBook::Quorin).isEmpty());
    desktop::HelpWindow* quorin = desktop::FindHelp(desktop::HelpBook::Quorin);
    ASSERT_NE(quorin, nullptr);
    EXPECT_EQ(quorin->windowTitle(), "Quorin HELP");
    EXPECT_NE(quorin->Browser()->toPlainText().indexOf("Quorin ヘルプ"), -1);
    desktop::CloseHelp(desktop::HelpBook::Quorin);
    const QString helpFolder = desktop::HelpFolder();
    desktop::SetHelpFolder(QString::fromStdString(home() + "nohelp"));
    EXPECT_TRUE(
        desktop::ShowHelp(desktop::HelpBook::Quorin).startsWith("ヘルプのページが見つかりません"));
    toolbarAction("ヘルプ")->trigger();
    desktop::SetHelpFolder(helpFolder);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ヘルプのページが見つかりません"), std::string::npos);
    errors.clear();

    // The notes files: a message when missing, the desktop's program else.
    item(menu("ヘルプ(&H)"), "補足ファイル（投票）")->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], home() + "Tessaro補足.txt が見つかりません");
    writeFile(home() + "Quorin補足.txt", "notes");
    item(menu("ヘルプ(&H)"), "補足ファイル（オッズ）")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], home() + "Quorin補足.txt");
    item(menu("設定(&S)"), "設定ファイル")->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], ini());

    // "情報": the current account's balance file, account (1) in yen.
    records::OvatBank bank;
    ASSERT_TRUE(
        bank.Get_Bank(0, home(), "残高／受付番号照会",
                      {"銀行預金金額 *1", "1234567", "当日購入金額", "3000", "当日払戻／返還金額",
                       "4500", "購入限度額", "", "購入可能件数", "12"}));
    toolbarAction("情報")->trigger();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].substr(0, infos[0].find("\n\n")),
              "\n銀行預金金額\t1,234,567円\n当日購入金額\t3,000円\n当日払戻／返還金額\t4,500円"
              "\n購入限度額\t100,000円\n購入可能件数\t12BET");
    EXPECT_NE(infos[0].find("\n\nTessaro ver " + std::string(設定::kVersion) + "\n"),
              std::string::npos);
    // Account (2) has no balance file: only the title.
    child<QListWidget>("accountList")->setCurrentRow(1);
    toolbarAction("情報")->trigger();
    EXPECT_EQ(infos[1].find("\n\nTessaro ver "), 0u);
}

// Sign-in, the meeting information and the service pages against the
// stand-in service; afterwards no text of any window holds a sign-in value.
TEST_F(TessaroWindow, NoCredentialInAnyTextAfterASignIn) {
    const std::vector<std::string> secret = {"zqxuser7", "98765432", "7391", "8264"};
    webtest::SimSite site({"--account", "zqxuser7:98765432:7391:8264"});
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini(), 設定::kVersion));
    ASSERT_TRUE(
        設定::Settings_StoreAccount(ini(), 2, {secret[0], secret[1], secret[2], secret[3]}));
    ASSERT_TRUE(API::Ini_Write(ini(), "Option", "PatNumber", "2"));
    open(&site);
    child<QLineEdit>("depositAmount2")->setText("0");
    toolbarAction("開催情報取得")->trigger();
    EXPECT_GT(window->Data().schedule.Count(), 0) << window->Client().LastReport().problem;
    EXPECT_GT(child<QListWidget>("meetingList")->count(), 0);
    toolbarAction("照会")->trigger();
    item(menu("設定(&S)"), "OVATログイン設定")->trigger();
    toolbarAction("情報")->trigger();
    child<QListWidget>("meetingList")->setCurrentRow(0);

    std::vector<std::string> texts = everyText();
    for (const auto* list : {&infos, &errors, &warnings, &questions})
        texts.insert(texts.end(), list->begin(), list->end());
    for (const std::string& step : window->Client().LastReport().steps) texts.push_back(step);
    texts.push_back(window->Client().LastReport().problem);
    ASSERT_GT(texts.size(), 100u);
    for (const std::string& t : texts)
        for (const std::string& s : secret)
            EXPECT_EQ(t.find(s), std::string::npos) << "\"" << t << "\" shows a sign-in value";
    // The file holds them scrambled only.
    const std::string file = readFile(ini());
    for (const std::string& s : secret) EXPECT_EQ(file.find(s), std::string::npos);
}

TEST_F(TessaroWindow, DamagedSettingsFileIsToldAndKept) {
    const std::string damaged =
        "[Tessaro]\r\nVersion=0.0.1\r\nthis line has no equals sign\r\n"
        "[Bet Option]\r\nBetTime=7\r\n\x81\x7f\xff garbage\r\n"
        "[Bet Money]\r\nMoney=abc\r\n";
    writeFile(ini(), damaged);
    open();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Tessaro.ini の読めない行を飛ばしました"), std::string::npos);
    EXPECT_NE(warnings[0].find("line 3"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("line 6"), std::string::npos) << warnings[0];
    EXPECT_EQ(child<QComboBox>("leadTime")->currentText(), "07 分前")
        << "what could be read is used";
    EXPECT_EQ(window->Data().settings.Money, 100);
    window->close();
    const std::string after = readFile(ini());
    for (const char* kept : {"this line has no equals sign", "\x81\x7f\xff garbage"})
        EXPECT_NE(after.find(kept), std::string::npos) << "nothing of the file is lost";
    EXPECT_NE(after.find("Version=" + std::string(設定::kVersion)), std::string::npos);
}

TEST_F(TessaroWindow, UnreadableSettingsFileIsLeftAlone) {
    std::filesystem::create_directories(ini());  // a folder where the file should be
    open();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Tessaro.ini を読み込めません"), std::string::npos);
    EXPECT_EQ(window->Data().settings.Money, 100);
    child<QComboBox>("leadTime")->setCurrentIndex(3);
    window->close();
    EXPECT_TRUE(errors.empty()) << "told once, at the start";
    EXPECT_TRUE(std::filesystem::is_directory(ini()));
}

TEST_F(TessaroWindow, BadBetFilesAreToldLineByLine) {
    const auto before = openSample();

    // A file that cannot be read: the list stays, the reason is shown.
    std::filesystem::create_directories(betFolder() + "folder.bet");
    openWith("追加", betFolder() + "folder.bet");
    ASSERT_EQ(noteSummaries.size(), 1u);
    EXPECT_EQ(noteSummaries[0], "folder.bet を読み込めません。リストは変わっていません。");
    ASSERT_EQ(noteRows.size(), 1u);
    EXPECT_EQ(noteRows[0].handling, "読み込めません");
    EXPECT_EQ(noteRows[0].reason, "the file cannot be read");
    EXPECT_EQ(cellsOf(window->List()), before);
    writeFile(betFolder() + "utf8.bet", "大井 11R 馬単 1-2 500\r\n");
    openWith("開く", betFolder() + "utf8.bet");
    EXPECT_NE(noteRows[0].reason.find("UTF-8"), std::string::npos);
    EXPECT_EQ(cellsOf(window->List()), before) << "a new list that gives nothing replaces nothing";

    // Bad lines: the good ones load, every bad one is listed with its line.
    writeBets(betFolder() + "mixed.bet", {"大井 11R 馬単 1-2 500", "大阪 11R 馬単 1-2 500",
                                          "大井 11R 馬単 1-2 50", "大井 11R 三連複 1-2-3 300"});
    openWith("開く", betFolder() + "mixed.bet");
    EXPECT_EQ(window->Model().rowCount(), 2);
    ASSERT_EQ(noteRows.size(), 2u);
    EXPECT_EQ(noteRows[0].line, "2");
    EXPECT_EQ(noteRows[0].handling, "読み込まず");
    EXPECT_NE(noteRows[0].reason.find("unknown venue"), std::string::npos);
    EXPECT_EQ(noteRows[0].text, "大阪 11R 馬単 1-2 500");
    EXPECT_EQ(noteRows[1].line, "3");
    EXPECT_NE(noteRows[1].reason.find("below 100"), std::string::npos);
    EXPECT_EQ(noteSummaries.back(),
              "mixed.bet: 2 件の買目を読み込みました。読み込めなかった行が 2 行あります。");

    // The list as the user reads it.
    FileNotesDialog box(noteSummaries.back(), noteRows, window.get());
    EXPECT_EQ(box.Summary()->text().toStdString(), noteSummaries.back());
    ASSERT_EQ(box.Table()->rowCount(), 2);
    EXPECT_EQ(box.Table()->horizontalHeaderItem(2)->text(), "理由");
    EXPECT_EQ(box.Table()->item(1, 0)->text(), "3");
    EXPECT_EQ(box.Table()->item(1, 3)->text(), "大井 11R 馬単 1-2 50");
}

// The bet panel in the window: its rows go into the window's list and total,
// the edit menu's panel items reach it, and the two dialogs of "設定(&S)"
// change the settings in use and the file.
TEST_F(TessaroWindow, PanelAndDialogsWorkOnTheWindowsList) {
    openSample();
    BetPanel& betPanel = window->Panel();
    ASSERT_EQ(betPanel.window(), window.get());
    // "リストへ" without a row says so; with one it fills the panel, and the
    // panel's "リスト追加" adds to the window's list with its total.
    item(menu("編集(&E)"), "リストへ")->trigger();
    ASSERT_EQ(infos.size(), 1u);
    window->View().setCurrentIndex(window->Model().index(6, 0));
    item(menu("編集(&E)"), "リストへ")->trigger();
    child<QPushButton>("addButton")->click();
    ASSERT_EQ(window->Model().rowCount(), kBetRows + 1);
    EXPECT_EQ(window->Model().index(kBetRows, 0).data().toString(), "大井");
    EXPECT_EQ(window->Model().index(kBetRows, 2).data().toString(), "単勝");
    EXPECT_EQ(window->Model().index(kBetRows, 3).data().toString(), "5");
    EXPECT_EQ(panel(4), "   8枚     4,100円");
    // "平均投資計算": "MoneySum" (10000) over the checked rows.
    item(menu("編集(&E)"), "全選択")->trigger();
    item(menu("編集(&E)"), "平均投資計算")->trigger();
    EXPECT_EQ(window->Model().index(0, 7).data().toString(), "1200");
    EXPECT_EQ(panel(4), "   8枚     9,600円");

    // "投票設定": the odds range of 単勝 on, stored by "OK".
    onDialog = [](QDialog& d) {
        d.findChild<QCheckBox*>("oddsSiki1")->setChecked(true);
        d.accept();
    };
    item(menu("設定(&S)"), "投票設定")->trigger();
    EXPECT_EQ(ranDialogs, std::vector<std::string>{"投票設定"});
    EXPECT_EQ(window->Data().settings.OddsSiki[0], 1);
    EXPECT_EQ(iniValue("Bet OddsSiki", "OddsSiki1"), "1");

    // "初期設定": a bank for account (2), shown in the deposit panel.
    for (const char* f : {"Odz", "Lzh", "Bet", "Log"})
        std::filesystem::create_directories(home() + f);
    onDialog = [](QDialog& d) {
        d.findChild<QComboBox*>("bank1")->setCurrentIndex(5);  // 横浜銀行
        d.accept();
    };
    item(menu("設定(&S)"), "初期設定")->trigger();
    EXPECT_EQ(ranDialogs.back(), "初期設定");
    EXPECT_EQ(iniValue("Option", "BankName1"), "5");
    EXPECT_EQ(child<QPushButton>("deposit1")->text(), "指定銀行")
        << "index 3 in use until a restart";
    restart();
    EXPECT_EQ(child<QPushButton>("deposit1")->text(), "横浜銀行");
    EXPECT_EQ(items(child<QListWidget>("accountList"))[1], "横浜銀行");
}
