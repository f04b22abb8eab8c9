/*
 * Builds the three-tab "初期設定" window over a SettingsForm that holds the values of the settings
 * record. Folder edits are read back only when 参照 is used or in accept(). Account boxes pass each
 * typed value to Type(). The bank, deposit, speed, start-time and switch controls write into the
 * form and emit settingChanged as they change. accept() copies the folders in, lets Ok() put
 * yes/no questions through a message box, and warns about anything it could not save. Problems the
 * form found in the settings file are listed under the tabs when the dialog is built.
 */
#include "navigator/ui/dialogs/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "navigator/main/settings_form.h"
#include "navigator/ui/panels/form_widgets.h"
#include "shared/settings/browser_mode.h"

namespace navigator {

namespace {

// Used as the mask button's tooltip and, on click, as the text of the notice label. The button
// itself never reveals an account value.
constexpr const char* kNotShown =
    "利用者ID・加入者番号・暗証番号・パスワードは画面に表示しません。"
    "変更するときだけ入力してください（空欄のままなら今の値を使います）。";

}  // namespace

// folders[i] is the edit for kFolderFields[i], and accounts[a][f] is field f of account a,
// labelled kAccountLabels[f]. notice is the label under the tabs, which the file-problem text and
// the mask button share.
struct SettingsDialog::Widgets {
    QTabWidget* tabs = nullptr;
    std::array<QLineEdit*, 4> folders{};
    std::array<std::array<QLineEdit*, 4>, 3> accounts{};
    std::array<QComboBox*, 3> banks{};
    QLabel* mode = nullptr;
    QLabel* notice = nullptr;
};

// The window flags ask for a fixed-size dialog with only a title bar and a close button.
SettingsDialog::SettingsDialog(設定::Settings& settings, std::string settingsFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(std::make_unique<SettingsForm>(settings, std::move(settingsFile))),
      w_(std::make_unique<Widgets>()) {
    setWindowTitle(QStringLiteral("初期設定"));
    setObjectName("settingsDialog");
    setModal(true);
    build();
    // This must follow build(), which installs the top layout.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::build() {
    auto* top = new QVBoxLayout(this);
    w_->tabs = new QTabWidget;
    w_->tabs->setObjectName("settingsTabs");
    top->addWidget(w_->tabs);

    // ----- Folders -----
    auto* folderTab = new QWidget;
    auto* fl = new QVBoxLayout(folderTab);
    for (int i = 0; i < 4; ++i) {
        const FolderField& field = kFolderFields[static_cast<size_t>(i)];
        auto* frame = new QGroupBox(q(field.caption));
        auto* row = new QHBoxLayout(frame);
        auto* box = new QLineEdit(q(form_->folders[static_cast<size_t>(i)]));
        box->setObjectName(QStringLiteral("folder%1").arg(i));
        box->setMinimumWidth(360);
        auto* browse = new QPushButton(QStringLiteral("参照"));
        browse->setObjectName(QStringLiteral("browse%1").arg(i));
        row->addWidget(box);
        row->addWidget(browse);
        fl->addWidget(frame);
        w_->folders[static_cast<size_t>(i)] = box;
        // BrowseStart is read before the edit's text is copied into the form, so the folder dialog
        // opens at the form's earlier value, not at text typed since. chosen is empty when the
        // folder dialog is cancelled, and it is still passed to FolderChosen. The edit is then
        // reloaded from the form.
        connect(browse, &QPushButton::clicked, this, [this, i, box] {
            const FolderField& f = kFolderFields[static_cast<size_t>(i)];
            const QString chosen =
                QFileDialog::getExistingDirectory(this, q(f.browseTitle), q(form_->BrowseStart(i)));
            form_->folders[static_cast<size_t>(i)] = box->text().toStdString();
            form_->FolderChosen(i, chosen.toStdString());
            box->setText(q(form_->folders[static_cast<size_t>(i)]));
        });
    }
    fl->addStretch(1);
    w_->tabs->addTab(folderTab, QStringLiteral(" フォルダ"));

    // ----- Accounts -----
    auto* accountTab = new QWidget;
    auto* al = new QVBoxLayout(accountTab);
    auto* columns = new QHBoxLayout;
    al->addLayout(columns);
    // There are three account columns with four fields each, and object names count from 0, for
    // example "account2_3".
    for (int a = 0; a < 3; ++a) {
        auto* column = new QVBoxLayout;
        const QString number = QStringLiteral(" (%1)").arg(a + 1);
        for (int f = 0; f < 4; ++f) {
            auto* frame = new QGroupBox(q(kAccountLabels[static_cast<size_t>(f)]) + number);
            auto* fv = new QVBoxLayout(frame);
            auto* box = new QLineEdit;
            box->setObjectName(QStringLiteral("account%1_%2").arg(a).arg(f));
            // Each box starts empty. Its placeholder only says whether the form holds a value for
            // that field.
            box->setEchoMode(QLineEdit::Password);
            box->setPlaceholderText(form_->HasValue(a, f) ? QStringLiteral("設定済み")
                                                          : QStringLiteral("未設定"));
            fv->addWidget(box);
            w_->accounts[static_cast<size_t>(a)][static_cast<size_t>(f)] = box;
            // textEdited fires only on user edits, so the box->clear() done by the clear button
            // never sends empty text to Type.
            connect(box, &QLineEdit::textEdited, this,
                    [this, a, f](const QString& text) { form_->Type(a, f, text.toStdString()); });
            // The auto-deposit box and the bank list follow the fourth field only, so each account
            // gets one of each.
            if (f == 3) {
                auto* deposit = new QCheckBox(QStringLiteral("自動入金"));
                deposit->setObjectName(QStringLiteral("autoDeposit%1").arg(a));
                deposit->setChecked(form_->AutoDeposit(a));
                fv->addWidget(deposit);
                auto* bank = new QComboBox;
                bank->setObjectName(QStringLiteral("bank%1").arg(a));
                for (std::string_view item : kBankItems) bank->addItem(q(item));
                // The starting bank is set before the connect, so filling the list does not call
                // ChooseBank.
                bank->setCurrentIndex(form_->BankPosition(a));
                fv->addWidget(bank);
                w_->banks[static_cast<size_t>(a)] = bank;
                connect(bank, &QComboBox::currentIndexChanged, this, [this, a](int i) {
                    form_->ChooseBank(a, i);
                    Q_EMIT settingChanged();
                });
                connect(deposit, &QCheckBox::toggled, this, [this, a](bool on) {
                    form_->SetAutoDeposit(a, on);
                    Q_EMIT settingChanged();
                });
            }
            column->addWidget(frame);
        }
        auto* clear = new QPushButton(QStringLiteral("口座%1の値を消去").arg(a + 1));
        clear->setObjectName(QStringLiteral("clearAccount%1").arg(a));
        // ClearAccount is left to the form. This handler only empties the boxes and relabels them,
        // and emits no settingChanged.
        connect(clear, &QPushButton::clicked, this, [this, a] {
            form_->ClearAccount(a);
            for (QLineEdit* box : w_->accounts[static_cast<size_t>(a)]) {
                box->clear();
                box->setPlaceholderText(QStringLiteral("消去します（OKで保存）"));
            }
        });
        column->addWidget(clear);
        columns->addLayout(column);
    }
    auto* mask = new QPushButton(QStringLiteral("表示/非表示"));
    mask->setObjectName("maskButton");
    mask->setToolTip(q(kNotShown));
    connect(mask, &QPushButton::clicked, this, [this] { w_->notice->setText(q(kNotShown)); });
    al->addWidget(mask, 0, Qt::AlignLeft);
    w_->tabs->addTab(accountTab, QStringLiteral(" ＯＶＡＴ"));

    // ----- Options -----
    auto* optionTab = new QWidget;
    auto* ol = new QGridLayout(optionTab);
    auto* speedFrame =
        new QGroupBox(QStringLiteral("回線速度（スクリプトエラーが出る場合は低速にしてください）"));
    auto* sl = new QHBoxLayout(speedFrame);
    // The button group is parented to the dialog. Button ids 0 to 2 are the kSpeedItems indexes,
    // which are compared with form_->Speed().
    auto* speeds = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(q(kSpeedItems[static_cast<size_t>(i)]));
        r->setObjectName(QStringLiteral("speed%1").arg(i));
        r->setToolTip(q(kSpeedTips[static_cast<size_t>(i)]));
        r->setChecked(form_->Speed() == i);
        speeds->addButton(r, i);
        sl->addWidget(r);
    }
    // idClicked fires only on user clicks, so the setChecked calls above are not reported.
    connect(speeds, &QButtonGroup::idClicked, this, [this](int id) {
        form_->SetNetSpeed(id);
        Q_EMIT settingChanged();
    });
    ol->addWidget(speedFrame, 0, 0, 1, 2);

    // This follows the same pattern as the conditions dialog: each check box starts from the
    // form's switch, and every toggle writes into the form and emits settingChanged.
    auto switchBox = [this](const QString& text, const char* name, SettingSwitch which) {
        return SwitchBox(text, name, form_->Switch(which), this, [this, which](bool on) {
            form_->SetSwitch(which, on);
            Q_EMIT settingChanged();
        });
    };

    auto* startFrame = new QGroupBox(QStringLiteral("発走時間"));
    auto* stl = new QHBoxLayout(startFrame);
    stl->addWidget(switchBox(QStringLiteral("表示する"), "startCheck", SettingSwitch::Start));
    auto* lead = new QComboBox;
    lead->setObjectName("startTimeList");
    for (const std::string& item : LeadTimeItems()) lead->addItem(q(item));
    // The starting index is set before the connect, so only user choices reach SetStartTime.
    lead->setCurrentIndex(form_->StartTime());
    connect(lead, &QComboBox::currentIndexChanged, this, [this](int i) {
        form_->SetStartTime(i);
        Q_EMIT settingChanged();
    });
    stl->addWidget(lead);
    ol->addWidget(startFrame, 1, 0);

    auto* betFrame = new QGroupBox(QStringLiteral("BETファイル"));
    auto* bl = new QVBoxLayout(betFrame);
    bl->addWidget(switchBox(QStringLiteral("自動読込"), "betFileCheck", SettingSwitch::BetFile));
    bl->addWidget(switchBox(QStringLiteral("即送出"), "betStartCheck", SettingSwitch::BetStart));
    bl->addWidget(
        switchBox(QStringLiteral("オッズ自動読込"), "betOddsCheck", SettingSwitch::BetOdds));
    bl->addWidget(
        switchBox(QStringLiteral("馬単の裏目読込"), "uraTan2Check", SettingSwitch::UraTan2));
    bl->addWidget(
        switchBox(QStringLiteral("三連単の裏目読込"), "uraTan3Check", SettingSwitch::UraTan3));
    // Options grid: row 0 is line speed across both columns, and rows 1 to 3 of column 0 are post
    // time, OvatMsg and bank check. The bet-file frame fills rows 1 to 3 of column 1, and row 4 is
    // the browser-mode row.
    ol->addWidget(betFrame, 1, 1, 3, 1);

    auto* msgFrame = new QGroupBox(QStringLiteral("OVATの投票履歴に投票がされていない場合に使用"));
    msgFrame->setToolTip(QStringLiteral("投票異常に使用"));
    QCheckBox* sendMsg = switchBox(QStringLiteral("OvatMsg.exeを使用します"), "sendMsgCheck",
                                   SettingSwitch::SendMsg);
    sendMsg->setToolTip(QStringLiteral("投票が完了しない場合に使用"));
    (new QVBoxLayout(msgFrame))->addWidget(sendMsg);
    ol->addWidget(msgFrame, 2, 0);

    const QString bankTip = QStringLiteral("OVAT規格の変更により残高確認ができない時に使用");
    auto* bankFrame = new QGroupBox(QStringLiteral("自動入金は無効になります"));
    bankFrame->setToolTip(bankTip);
    QCheckBox* bankCheck = switchBox(QStringLiteral("銀行残高確認をしない"), "netBankCheck",
                                     SettingSwitch::NetBankCheck);
    bankCheck->setToolTip(bankTip);
    (new QVBoxLayout(bankFrame))->addWidget(bankCheck);
    ol->addWidget(bankFrame, 3, 0);

    auto* modeRow = new QHBoxLayout;
    w_->mode = new QLabel(q(form_->BrowserModeLabel()));
    w_->mode->setObjectName("browserMode");
    auto* ie7 = new QPushButton(QStringLiteral("ＩＥ７モード"));
    ie7->setObjectName("ie7Button");
    auto* ie11 = new QPushButton(QStringLiteral("ＩＥ１１モード"));
    ie11->setObjectName("ie11Button");
    // The label is refreshed only when SetBrowserMode returns true. No settingChanged is emitted
    // for a mode change.
    auto setMode = [this](std::string_view value) {
        if (form_->SetBrowserMode(value)) w_->mode->setText(q(form_->BrowserModeLabel()));
    };
    connect(ie7, &QPushButton::clicked, this, [setMode] { setMode(設定::kBrowserModeIe7); });
    connect(ie11, &QPushButton::clicked, this, [setMode] { setMode(設定::kBrowserModeIe11); });
    modeRow->addWidget(w_->mode);
    modeRow->addWidget(ie7);
    modeRow->addWidget(ie11);
    modeRow->addStretch(1);
    ol->addLayout(modeRow, 4, 0, 1, 2);
    w_->tabs->addTab(optionTab, QStringLiteral(" オプション"));
    // The folder tab is shown first.
    w_->tabs->setCurrentIndex(0);

    // ----- Foot: note, problems of the file, buttons -----
    auto* foot = new QHBoxLayout;
    auto* note =
        new QLabel(QStringLiteral("ネットバンク認証パスワードは\n"
                                  "ネツトバンク投票申し込み時に設定したパスワードです"));
    note->setObjectName("noteLabel");
    foot->addWidget(note, 1);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    foot->addWidget(buttons);

    // The notice label is always added, even when empty, because the mask button writes into it
    // later.
    w_->notice = new QLabel;
    w_->notice->setObjectName("noticeLabel");
    w_->notice->setWordWrap(true);
    top->addWidget(w_->notice);
    // The problem list is created only when FileProblems returns entries. It sits between the
    // notice and the foot.
    const std::vector<std::string> problems = form_->FileProblems();
    if (!problems.empty()) {
        w_->notice->setText(
            QStringLiteral("設定ファイルに読めない所があります。読めた値と既定値を表示しています"
                           "（ファイルのほかの内容はそのまま残ります）。"));
        auto* list = new QPlainTextEdit;
        list->setObjectName("problemList");
        list->setReadOnly(true);
        list->setMaximumHeight(80);
        for (const std::string& p : problems) list->appendPlainText(q(p));
        top->addWidget(list);
    }
    top->addLayout(foot);
}

void SettingsDialog::accept() {
    // Folder edits have no live handler, so their text reaches the form only here. Account values
    // already went to the form through Type.
    for (size_t i = 0; i < 4; ++i) form_->folders[i] = w_->folders[i]->text().toStdString();
    // The callback returns true only when the user answers Yes.
    const std::vector<std::string> failed = form_->Ok([this](const std::string& question) {
        return QMessageBox::question(this, windowTitle(), q(question),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    // settingChanged is emitted and the dialog closes even when some settings failed to save. The
    // warning lists what Ok() returned.
    Q_EMIT settingChanged();
    if (!failed.empty()) {
        QStringList what;
        for (const std::string& f : failed) what << q(f);
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("次の設定を保存できませんでした（%1）。\n"
                                            "変更はこのまま使われます。")
                                 .arg(what.join(QStringLiteral(", "))));
    }
    QDialog::accept();
}

}  // namespace navigator
