// The dialog "初期設定" offscreen: sign-in values never shown, typed values
// read back by Tessaro's and Quorin's loaders, the options that take
// effect at once, what "OK" stores and "ｷｬﾝｾﾙ" leaves, the folders, the
// browser mode, and a damaged or unreadable "Tessaro.ini".
#include "navigator/ui/dialogs/settings_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "shared/settings/ini.h"
#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "tests/navigator/ui/panel_test_support.h"
#include "tests/support/temp_folder.h"

using namespace navigator;
using paneltest::BoxAnswer;
using paneltest::Child;

namespace {

// Sample sign-in values in the order InetId, PatId, PatNumber, JnbPatNumber.
// expectNoCredentialShown searches every text of the dialog for each of them.
const 設定::Account kAccounts[3] = {
    {"UserOne", "11112222", "Pin4321", "Secret77"},
    {"second9", "33334444", "Pin8765", "Bank5pass"},
    {"Third3x", "55556666", "Pin2468", "Zeta42net"},
};

class SettingsDialogTest : public ::testing::Test {
  protected:
    // The four default folders exist, so a folder left unset resolves to one of them, for example
    // folder_ + "Lzh/".
    SettingsDialogTest() {
        folder_ = temp_.path().string() + "/";
        ini_ = 設定::TessaroIniPath(folder_);
        for (const char* sub : {"Odz", "Lzh", "Bet", "Log"})
            std::filesystem::create_directories(folder_ + sub);
    }
    // Clearing settings_ first keeps values from an earlier load or from the dialog from surviving
    // into the next load.
    void load() {
        settings_ = {};
        設定::Settings_Load(settings_, folder_, "1.0.0");
    }
    void withAccounts() {
        load();
        // Stores the three accounts into the settings file; the second load puts them into
        // settings_.
        for (int a = 0; a < 3; ++a) 設定::Settings_StoreAccount(ini_, a, kAccounts[a]);
        load();
    }
    void open() {
        // The dialog works on settings_ itself: the tests read changes there after both OK and
        // cancel.
        dialog_ = std::make_unique<SettingsDialog>(settings_, ini_);
        dialog_->show();
    }
    template <class T>
    T* get(const char* name) {
        return Child<T>(dialog_.get(), name);
    }
    void ok() { get<QPushButton>("okButton")->click(); }
    std::string stored(const char* section, const char* key) const {
        return API::Ini_Read(ini_, section, key);
    }
    // No sign-in value, as stored or as Tessaro uses it, in any text.
    void expectNoCredentialShown() {
        // The lowered "userone" is also searched for, since the main loader gives InetId back in
        // lower case.
        const QString all = paneltest::AllTexts(dialog_.get()).join(QChar('\n'));
        for (const auto& acc : kAccounts)
            for (const std::string& v :
                 {acc.InetId, acc.PatId, acc.PatNumber, acc.JnbPatNumber, std::string("userone")})
                EXPECT_FALSE(all.contains(QString::fromStdString(v), Qt::CaseInsensitive)) << v;
    }

    testsupport::TempFolder temp_;
    std::string folder_, ini_;
    設定::Settings settings_;
    std::unique_ptr<SettingsDialog> dialog_;
};

TEST_F(SettingsDialogTest, SignInValuesAreNeverShown) {
    withAccounts();
    open();
    EXPECT_EQ(dialog_->windowTitle(), "初期設定");
    // Each tab is made current in turn, so the texts of every page are searched.
    for (int tab = 0; tab < 3; ++tab) {
        get<QTabWidget>("settingsTabs")->setCurrentIndex(tab);
        expectNoCredentialShown();
    }
    // A stored PIN is not loaded into its field: the field stays empty and only the placeholder
    // tells that a value is set.
    auto* pin = get<QLineEdit>("account1_2");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin->text(), "");
    EXPECT_EQ(pin->placeholderText(), "設定済み");
    EXPECT_EQ(get<QLineEdit>("account0_0")->echoMode(), QLineEdit::Password);
    // The mask button leaves this field hidden, because it never holds the stored value.
    get<QPushButton>("maskButton")->click();
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(get<QLabel>("noticeLabel")->text().isEmpty());
    expectNoCredentialShown();
}

TEST_F(SettingsDialogTest, TypedAccountReachesTessaroAndQuorin) {
    withAccounts();
    // An obsolete key and a wide permission are set beforehand, so the save is shown to drop the
    // key and narrow the file to 0600.
    API::Ini_Write(ini_, "Private", "PAT-NUMBER_1", "ｱｲｳ");
    ::chmod(ini_.c_str(), 0644);
    open();
    QTest::keyClicks(get<QLineEdit>("account0_0"), "NewUser");
    // Full-width digits are sent as key events carrying text, and they are stored as "9901".
    for (QChar c : QStringLiteral("９９０１")) {  // full width, as an input method gives them
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(get<QLineEdit>("account0_2"), &press);
    }
    // Typing only blanks keeps account 1's stored PatId, which is checked later as "33334444".
    QTest::keyClicks(get<QLineEdit>("account1_1"), "  ");  // blanks keep the value
    // Clearing account 2 empties all of its values, as the checks on Accounts[2] show.
    get<QPushButton>("clearAccount2")->click();
    ok();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);

    // In use at once, as the file gives it back.
    EXPECT_EQ(settings_.Accounts[0].InetId, "newuser");
    EXPECT_EQ(settings_.Accounts[0].PatNumber, "9901");
    EXPECT_EQ(settings_.Accounts[0].PatId, "11112222");

    設定::QuorinSettings q;
    設定::Settings_Load(q, folder_);
    EXPECT_EQ(q.InetId, "NewUser");
    EXPECT_EQ(q.PatId, "11112222");
    EXPECT_EQ(q.PatNumber, "9901");
    load();
    EXPECT_EQ(settings_.Accounts[0].InetId, "newuser");
    EXPECT_EQ(settings_.Accounts[0].JnbPatNumber, "Secret77");
    EXPECT_EQ(settings_.Accounts[1].PatNumber, "Pin8765");
    EXPECT_EQ(settings_.Accounts[1].InetId, "second9");
    EXPECT_EQ(settings_.Accounts[1].PatId, "33334444");
    EXPECT_EQ(settings_.Accounts[2].InetId, "");
    EXPECT_EQ(settings_.Accounts[2].JnbPatNumber, "");

    // Stored scrambled, readable by the owner only, the obsolete key gone.
    const std::string bytes = paneltest::FileBytes(ini_);
    EXPECT_EQ(bytes.find("NewUser"), std::string::npos);
    EXPECT_EQ(bytes.find("9901"), std::string::npos);
    EXPECT_EQ(bytes.find("PAT-NUMBER_1"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(ini_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Changed options reach settings_ at once, yet cancel writes nothing. For example, NetSpeed 2
// gives a poll wait of 1000 ms.
TEST_F(SettingsDialogTest, OptionsTakeEffectAtOnceAndOnlyOkStores) {
    load();
    const std::string before = paneltest::FileBytes(ini_);
    open();
    get<QCheckBox>("betStartCheck")->setChecked(true);
    get<QComboBox>("bank1")->setCurrentIndex(5);  // 横浜銀行
    get<QRadioButton>("speed2")->click();
    get<QComboBox>("startTimeList")->setCurrentIndex(4);
    get<QCheckBox>("autoDeposit2")->setChecked(true);
    get<QPushButton>("cancelButton")->click();
    EXPECT_EQ(paneltest::FileBytes(ini_), before);
    EXPECT_EQ(settings_.BetStart, 1);
    EXPECT_EQ(settings_.BankName[1], 3);
    EXPECT_EQ(settings_.BankText[1], "横浜銀行");
    EXPECT_EQ(settings_.NetSpeed, 2);
    EXPECT_EQ(設定::PollWaitMs(settings_.NetSpeed), 1000);
    EXPECT_EQ(settings_.StartTime, 4);
    EXPECT_EQ(settings_.NetBank[2], 1);

    // Reopening shows the values held in settings_, not those in the file.
    open();
    EXPECT_TRUE(get<QCheckBox>("betStartCheck")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("speed2")->isChecked());
    EXPECT_EQ(get<QComboBox>("startTimeList")->currentText(), "20 分前");
    get<QComboBox>("bank1")->setCurrentIndex(5);
    get<QCheckBox>("uraTan3Check")->setChecked(true);
    ok();
    // Untouched bank 0 is still written, with its index 0 and default text.
    const std::pair<const char*, const char*> expected[] = {
        {"BankName1", "5"},        {"BankText1", "横浜銀行"}, {"NetSpeed", "2"},
        {"StartTime", "4"},        {"NetBank2", "1"},         {"BankName0", "0"},
        {"BankText0", "銀行種類"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(stored("Option", key), value) << key;
    EXPECT_EQ(stored("Bet Option", "BetStart"), "1");
    EXPECT_EQ(stored("Bet Option", "UraTan3"), "1");
    // Reloading proves that the stored values are read back by both loaders.
    load();
    EXPECT_EQ(settings_.BankName[1], 5);
    EXPECT_EQ(settings_.UraTan3, 1);
    設定::QuorinSettings q;
    設定::Settings_Load(q, folder_);
    EXPECT_EQ(q.NetSpeed, 2);
}

// Four folder fields cover the cases: an existing folder, blanks, a missing folder the user agrees
// to create, and a missing folder the user refuses.
TEST_F(SettingsDialogTest, FoldersAreCheckedOnOk) {
    load();
    const std::string existing = folder_ + "data/odds";
    const std::string created = folder_ + "new/bets";
    const std::string refused = folder_ + "never";
    std::filesystem::create_directories(existing);
    open();
    get<QLineEdit>("folder0")->setText(QString::fromStdString(existing));
    get<QLineEdit>("folder1")->setText("  ");
    get<QLineEdit>("folder2")->setText(QString::fromStdString(created));
    get<QLineEdit>("folder3")->setText(QString::fromStdString(refused));
    {
        // The boxes are answered in field order: Yes for folder2, No for folder3. The refused
        // folder is neither created nor stored.
        BoxAnswer answers({QMessageBox::Yes, QMessageBox::No});
        ok();
        ASSERT_EQ(answers.Texts().size(), 2);
        EXPECT_EQ(answers.Texts()[0].toStdString(),
                  created + "/フォルダが見つかりません\n" + created + "/フォルダを作成しますか");
    }
    // Accepted folders are stored with a trailing separator.
    EXPECT_EQ(stored("Dir Directory", "OdzDir"), existing + "/");
    EXPECT_EQ(stored("Dir Directory", "LzhDir"), "");
    EXPECT_EQ(stored("Dir Directory", "BetDir"), created + "/");
    EXPECT_EQ(stored("Dir Directory", "LogDir"), "");
    EXPECT_TRUE(std::filesystem::is_directory(created));
    EXPECT_FALSE(std::filesystem::exists(refused));
    // The running folders: an unset one is the default.
    EXPECT_EQ(settings_.OdzDir, existing + "/");
    EXPECT_EQ(settings_.LzhDir, folder_ + "Lzh/");
    EXPECT_EQ(settings_.LogDir, folder_ + "Log/");
    // A lone separator stores nothing either, without asking.
    open();
    // Reopening with only a separator in the folder field.
    get<QLineEdit>("folder0")->setText("\\");
    ok();
    EXPECT_EQ(stored("Dir Directory", "OdzDir"), "");
    設定::QuorinSettings q;
    設定::Settings_Load(q, folder_);
    EXPECT_EQ(q.OdzDir, "");
}

// The browser mode label starts as "err" before any mode is chosen. Each button writes its mode to
// the settings file at once.
TEST_F(SettingsDialogTest, BrowserModeIsKeptInTheSettingsFile) {
    withAccounts();
    open();
    auto* label = get<QLabel>("browserMode");
    EXPECT_EQ(label->text(), "err");
    get<QPushButton>("ie11Button")->click();
    EXPECT_EQ(label->text(), "現在：ＩＥ１１");
    EXPECT_EQ(stored("FEATURE_BROWSER_EMULATION", "Tessaro.exe"), "11000");
    const std::string once = paneltest::FileBytes(ini_);
    // Choosing the same mode again leaves the file byte for byte unchanged.
    get<QPushButton>("ie11Button")->click();
    EXPECT_EQ(paneltest::FileBytes(ini_), once);
    get<QPushButton>("ie7Button")->click();
    EXPECT_EQ(label->text(), "現在：ＩＥ７");
    // Cancel does not undo the mode; reopening still shows the last mode chosen.
    get<QPushButton>("cancelButton")->click();
    open();
    EXPECT_EQ(get<QLabel>("browserMode")->text(), "現在：ＩＥ７");
    // The readers of the file are not disturbed.
    設定::QuorinSettings q;
    // The second loader returns an empty result and still reads the account.
    EXPECT_TRUE(設定::Settings_Load(q, folder_).empty());
    EXPECT_EQ(q.InetId, "UserOne");
    load();
    EXPECT_EQ(settings_.Accounts[2].PatNumber, "Pin2468");
}

TEST_F(SettingsDialogTest, DamagedFileOpensWithWhatItCouldReadAndLosesNothing) {
    const std::string damaged =
        "[Tessaro]\r\nVersion=1.0.0\r\nthis line is broken\r\n[Option]\r\nNetSpeed=1\r\n"
        "=orphan\r\n\xff\xfe\r\n[Bet Option]\r\nBetOdds=1\r\n[Private]\r\nINET-ID=" +
        cp932::fromUtf8(設定::Scramble("UserOne")) + "\r\n";
    ASSERT_TRUE(records::ReplaceFile(ini_, damaged, 0600));
    load();
    open();
    EXPECT_FALSE(get<QLabel>("noticeLabel")->text().isEmpty());
    const QString problems = get<QPlainTextEdit>("problemList")->toPlainText();
    // Problems are reported by line number, while readable values such as NetSpeed and BetOdds
    // still take effect.
    EXPECT_TRUE(problems.contains("line 3")) << problems.toStdString();
    EXPECT_TRUE(problems.contains("line 6"));
    EXPECT_TRUE(get<QRadioButton>("speed1")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("betOddsCheck")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("betStartCheck")->isChecked());
    expectNoCredentialShown();
    get<QCheckBox>("sendMsgCheck")->setChecked(true);
    ok();
    const std::string after = paneltest::FileBytes(ini_);
    // Saving keeps lines it could not parse verbatim and only updates the keys it knows.
    EXPECT_NE(after.find("this line is broken\r\n"), std::string::npos);
    EXPECT_NE(after.find("\xff\xfe\r\n"), std::string::npos);
    EXPECT_EQ(stored("Option", "SendMsg"), "1");
    設定::QuorinSettings q;
    設定::Settings_Load(q, folder_);
    EXPECT_EQ(q.InetId, "UserOne");
    EXPECT_EQ(q.NetSpeed, 1);
}

TEST_F(SettingsDialogTest, UnreadableFileIsSaidAndKept) {
    // A folder at the file's path makes the file unreadable on load and unwritable on OK.
    std::filesystem::create_directories(ini_);  // a folder where the file should be
    load();
    open();
    EXPECT_TRUE(get<QPlainTextEdit>("problemList")->toPlainText().contains("を読めません"));
    get<QCheckBox>("betFileCheck")->setChecked(true);
    {
        // Exactly one box is expected, telling that saving failed.
        BoxAnswer answers({QMessageBox::Ok});
        ok();
        ASSERT_EQ(answers.Texts().size(), 1);
        EXPECT_TRUE(answers.Texts()[0].contains("保存できませんでした"));
    }
    // The folder is left in place, and the checked option still takes effect in settings_.
    EXPECT_TRUE(std::filesystem::is_directory(ini_));
    EXPECT_EQ(settings_.BetFile, 1);
}

}  // namespace
