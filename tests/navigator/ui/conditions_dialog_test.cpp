// The dialog "投票設定" offscreen: the digit wheels with the range and
// amount buttons, what takes effect at once, what "OK" stores (read back
// by the settings loader and the odds conditions) and what "ｷｬﾝｾﾙ" keeps.
#include "navigator/ui/dialogs/conditions_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "navigator/bets/bet_odds.h"
#include "shared/settings/ini.h"
#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "tests/navigator/ui/panel_test_support.h"
#include "tests/support/temp_folder.h"

using namespace navigator;
using paneltest::Child;

namespace {

// Drives the conditions dialog offscreen against a settings file in a fresh temporary folder. The
// fixture loads settings first and only then builds the dialog over them and the ini path, so the
// dialog starts from the loaded values. Tests set digit wheels, line edits, check boxes and combo
// boxes by object name, then press buttons. Some edits change the shared Settings object at once,
// but only "OK" writes the ini. The written file is then checked key by key, reloaded through
// Settings_Load and turned into odds conditions; "ｷｬﾝｾﾙ" must leave the file byte-identical.
class ConditionsDialogTest : public ::testing::Test {
  protected:
    ConditionsDialogTest() {
        folder_ = temp_.path().string() + "/";
        ini_ = 設定::TessaroIniPath(folder_);
        // The temporary folder starts without an ini, so these settings are the loader's defaults;
        // expectations such as oddsMin3 reading "1.0" depend on that.
        設定::Settings_Load(settings_, folder_, "1.0.0");
        dialog_ = std::make_unique<ConditionsDialog>(settings_, ini_);
    }
    template <class T>
    T* get(const char* name) {
        return Child<T>(dialog_.get(), name);
    }
    // Wheels from the hundred thousands down to the tenths.
    void wheels(const std::array<int, 7>& digits) {
        // Widget names run backwards: digits[0] goes to wheel6 and digits[6] to wheel0, and each
        // row index equals its digit. For example, {0,0,0,0,0,5,5} sets wheel1 and wheel0 to 5,
        // which reads 5.5 because wheel0 holds the tenths.
        for (int i = 0; i < 7; ++i)
            get<QListWidget>(("wheel" + std::to_string(6 - i)).c_str())
                ->setCurrentRow(digits[static_cast<size_t>(i)]);
    }
    std::string stored(const char* section, const char* key) const {
        // Reads straight from the file on disk, so it sees only what the dialog has written, never
        // the in-memory settings.
        return API::Ini_Read(ini_, section, key);
    }

    // Declared first, so it is destroyed last, after the dialog and the settings that use its
    // folder.
    testsupport::TempFolder temp_;
    std::string folder_, ini_;
    設定::Settings settings_;
    std::unique_ptr<ConditionsDialog> dialog_;
};

TEST_F(ConditionsDialogTest, WheelsAndOkStoreTheConditions) {
    EXPECT_EQ(dialog_->windowTitle(), "投票設定");
    // The row shown equals the digit and the wheel number sets its weight: wheel0 row 3 is " 0.3"
    // and wheel4 row 7 is " 7,000".
    EXPECT_EQ(get<QListWidget>("wheel0")->item(3)->text(), " 0.3");
    EXPECT_EQ(get<QListWidget>("wheel4")->item(7)->text(), " 7,000");
    EXPECT_EQ(get<QPushButton>("low3")->toolTip(), "枠複");
    EXPECT_EQ(get<QLineEdit>("oddsMin3")->text(), "1.0");
    EXPECT_EQ(get<QLineEdit>("oddsMax3")->text(), "999999.9");

    wheels({0, 0, 0, 0, 0, 5, 5});
    // 5.5 from the wheels becomes the lower bound of range 3.
    get<QPushButton>("low3")->click();
    // Sets wheel2 to 1, wheel1 to 2 and wheel0 to 0, giving 12.0 for the upper bound.
    wheels({0, 0, 0, 0, 1, 2, 0});
    get<QPushButton>("high3")->click();
    wheels({0, 0, 0, 0, 0, 0, 9});  // 0.9: below 1, no change
    get<QPushButton>("low4")->click();
    EXPECT_EQ(get<QLineEdit>("oddsMin3")->text(), "5.5");
    EXPECT_EQ(get<QLineEdit>("oddsMax3")->text(), "12.0");
    EXPECT_EQ(get<QLineEdit>("oddsMin4")->text(), "1.0");
    get<QCheckBox>("oddsSiki3")->setChecked(true);
    // Out-of-range text is typed in directly; after "OK" the file holds "1.0" for this field and
    // "999999.9" for both the 2000000 and the 0 typed below.
    get<QLineEdit>("oddsMin1")->setText("0.5");
    get<QLineEdit>("oddsMax2")->setText("2000000");
    get<QLineEdit>("oddsMax5")->setText("0");

    // The amount buttons take the hundreds and above: 12,300 yen.
    wheels({0, 1, 2, 3, 4, 5, 6});
    // The wheel settings above are wheel5 1, wheel4 2 and wheel3 3, which make 12,300. The loss
    // button writes both the line edit and settings_.MoneyMin at once, before any "OK".
    get<QPushButton>("lossButton")->click();
    EXPECT_EQ(get<QLineEdit>("moneyMin")->text(), "12300");
    EXPECT_EQ(settings_.MoneyMin, 12300);
    wheels({0, 0, 0, 0, 9, 9, 9});  // all four 0: nothing
    get<QPushButton>("profitButton")->click();
    // With the hundreds and higher wheels all at zero, the profit button leaves moneyMax as it
    // was.
    EXPECT_EQ(get<QLineEdit>("moneyMax")->text(), "0");
    get<QLineEdit>("moneyMax")->setText("50000");

    // Check boxes and the time lists at once.
    get<QCheckBox>("minCheck")->setChecked(true);
    get<QCheckBox>("newOdds")->setChecked(true);
    get<QCheckBox>("odzGetCheck")->setChecked(true);
    get<QComboBox>("odzGetHour")->setCurrentIndex(6);
    get<QComboBox>("odzGetMinute")->setCurrentIndex(7);
    // These three took effect in settings_ at once; hour index 6 and minute index 7 compose
    // "1530".
    EXPECT_EQ(settings_.MinCheck, 1);
    EXPECT_EQ(settings_.NewOdds, 1);
    EXPECT_EQ(settings_.OdzGetTime, "1530");
    // The ini still lacks OddsSiki3 even though its box is checked, so check boxes of the ranges
    // wait for "OK".
    EXPECT_EQ(stored("Bet OddsSiki", "OddsSiki3"), "");

    get<QPushButton>("okButton")->click();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // Expected file contents after "OK"; the clamped values typed earlier show up here in their
    // stored form.
    const std::pair<const char*, const char*> expected[] = {
        {"OddsSiki3", "1"},    {"OddsMin3", "5.5"},      {"OddsMax3", "12.0"},
        {"OddsMin1", "1.0"},   {"OddsMax2", "999999.9"}, {"OddsMax5", "999999.9"},
        {"MoneyMin", "12300"}, {"MoneyMax", "50000"},    {"MinCheck", "1"},
        {"MaxCheck", "0"},     {"NewOdds", "1"},         {"OdzGetCheck", "1"},
        {"OdzGetHour", "6"},   {"OdzGetMinute", "7"},    {"OdzGetTime", "1530"},
    };
    for (const auto& [key, value] : expected) {
        const std::string k = key;
        // The key prefix picks the section, and every key without an odds prefix falls to "Bet
        // Money". For example, "OddsMax5" goes to "Bet OddsMax" and "OdzGetTime" goes to "Bet
        // Money".
        const char* section = k.starts_with("OddsSiki")  ? "Bet OddsSiki"
                              : k.starts_with("OddsMin") ? "Bet OddsMin"
                              : k.starts_with("OddsMax") ? "Bet OddsMax"
                                                         : "Bet Money";
        EXPECT_EQ(stored(section, key), value) << key;
    }

    // Read back as the next start reads them, and used as odds conditions.
    設定::Settings again;
    // A second Settings loaded from the same folder shows what a new start would read.
    設定::Settings_Load(again, folder_, "1.0.0");
    // The arrays are zero-based, so index 2 belongs to the widgets numbered 3.
    EXPECT_EQ(again.OddsSiki[2], 1);
    EXPECT_EQ(again.MoneyMin, 12300);
    EXPECT_EQ(again.OdzGetTime, "1530");
    const bets::OddsConditions c = bets::OddsConditionsOf(again);
    EXPECT_EQ(c.time, "1530");
    // Both bounds are inclusive: 5.5 and 12.0 pass, while 5.4 and 12.1 just outside fail.
    EXPECT_TRUE(bets::InRange("5.5", c.ranges[2]));
    EXPECT_TRUE(bets::InRange("12.0", c.ranges[2]));
    EXPECT_FALSE(bets::InRange("12.1", c.ranges[2]));
    EXPECT_FALSE(bets::InRange("5.4", c.ranges[2]));
    // Quorin still reads the file as it did.
    設定::QuorinSettings q;
    // The Quorin loader reading the same folder is expected to return an empty result.
    EXPECT_TRUE(設定::Settings_Load(q, folder_).empty());
}

TEST_F(ConditionsDialogTest, CancelKeepsWhatTookEffectAndLeavesTheFile) {
    // Snapshot of the file before any change, compared byte for byte after cancelling.
    const std::string before = paneltest::FileBytes(ini_);
    get<QCheckBox>("babaStop")->setChecked(true);
    get<QComboBox>("odzGetHour")->setCurrentIndex(3);  // 12 o'clock, no minute
    get<QLineEdit>("oddsMin1")->setText("3.0");
    get<QCheckBox>("oddsSiki1")->setChecked(true);
    get<QPushButton>("cancelButton")->click();
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(paneltest::FileBytes(ini_), before);
    EXPECT_EQ(settings_.BabaStop, 1);
    // The hour change took effect at once even though the dialog was cancelled.
    EXPECT_EQ(settings_.OdzGetHour, 3);
    // With no minute chosen, OdzGetTime keeps "2100" rather than being recomposed from the new
    // hour.
    EXPECT_EQ(settings_.OdzGetTime, "2100");
    // The text typed into oddsMin1 and the oddsSiki1 check never reached settings_; these apply
    // only on "OK".
    EXPECT_EQ(settings_.OddsMin[0], 1);
    EXPECT_EQ(settings_.OddsSiki[0], 0);
}

}  // namespace
