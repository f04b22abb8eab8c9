/*
 * Backs the settings dialog with a form that edits a shared Settings record and its settings file.
 * Switches, line speed, start time, auto-deposit and bank choices go into the record at once.
 * Folder boxes, typed account values and clear marks wait in the form until Ok. Ok resolves each
 * folder, asking before it creates a missing one, and merges typed values with those already in
 * the file. It then writes folders, accounts, switches and options into the file in a fixed order
 * and returns what failed. Tables of member pointers let one loop reach each folder, account value
 * or switch by its index.
 */
#include "navigator/main/settings_form.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "shared/settings/browser_mode.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"

namespace navigator {

namespace {

// The browser mode is kept under this section and key; ReadBrowserMode and SetBrowserMode both use
// them.
constexpr std::string_view kBrowserSection = "FEATURE_BROWSER_EMULATION";
constexpr std::string_view kBrowserKey = "Tessaro.exe";
// Subfolder names handed to race::DataFolder for a folder left unset, in the same order as
// kFolderMembers and kFolderFields.
constexpr std::array<std::string_view, 4> kDefaultSubfolders = {"Odz", "Lzh", "Bet", "Log"};

// Pointers to the four folder strings of Settings, so folder i is read or set as
// settings_.*folderField(i).
constexpr std::array<std::string 設定::Settings::*, 4> kFolderMembers = {
    &設定::Settings::OdzDir, &設定::Settings::LzhDir, &設定::Settings::BetDir,
    &設定::Settings::LogDir};
// The stored keys of the account values, in the order of kAccountMembers.
constexpr std::array<std::string_view, 4> kCredentialKeys = {設定::kInetId, 設定::kPatId,
                                                             設定::kPatNumber, 設定::kJnbPatNumber};
// Pointers to the four values of an Account, in the same order as kCredentialKeys, so field f of
// the record and key f of the file match.
constexpr std::array<std::string 設定::Account::*, 4> kAccountMembers = {
    &設定::Account::InetId, &設定::Account::PatId, &設定::Account::PatNumber,
    &設定::Account::JnbPatNumber};

// Clamps the index to 0..3, so folderField(7) gives LogDir and folderField(-1) gives OdzDir;
// callers that must reject a bad index check it first.
std::string 設定::Settings::*folderField(int i) {
    return kFolderMembers[static_cast<size_t>(std::clamp(i, 0, 3))];
}
// The same clamping for account values: field -1 gives InetId and field 9 gives JnbPatNumber.
std::string 設定::Account::*accountField(int field) {
    return kAccountMembers[static_cast<size_t>(std::clamp(field, 0, 3))];
}

// One switch: its enum value, its section and key in the file, and the int member of Settings that
// holds it.
struct SwitchKey {
    SettingSwitch which;
    std::string_view section, key;
    int 設定::Settings::*field;
};
constexpr SwitchKey kSwitches[] = {
    {SettingSwitch::Start, "Option", "Start", &設定::Settings::Start},
    {SettingSwitch::BetFile, "Bet Option", "BetFile", &設定::Settings::BetFile},
    {SettingSwitch::BetStart, "Bet Option", "BetStart", &設定::Settings::BetStart},
    {SettingSwitch::BetOdds, "Bet Option", "BetOdds", &設定::Settings::BetOdds},
    {SettingSwitch::UraTan2, "Bet Option", "UraTan2", &設定::Settings::UraTan2},
    {SettingSwitch::UraTan3, "Bet Option", "UraTan3", &設定::Settings::UraTan3},
    {SettingSwitch::SendMsg, "Option", "SendMsg", &設定::Settings::SendMsg},
    {SettingSwitch::NetBankCheck, "Option", "NetBankCheck", &設定::Settings::NetBankCheck},
};

// Linear search of kSwitches; an enum value missing from the table falls back to the first entry,
// Start.
const SwitchKey& switchKey(SettingSwitch which) {
    for (const SwitchKey& k : kSwitches)
        if (k.which == which) return k;
    return kSwitches[0];
}

// Keeps the path up to and including its last '/': "/home/u/app/x.ini" gives "/home/u/app/", and a
// path without '/' gives "".
std::string programFolderOf(const std::string& settingsFile) {
    const size_t slash = settingsFile.find_last_of('/');
    return slash == std::string::npos ? std::string() : settingsFile.substr(0, slash + 1);
}

// An indexed key: key("NetBank", 2) gives "NetBank2".
std::string key(std::string_view prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}

}  // namespace

// Seven items from 0 to 30 minutes in steps of 5, zero-padded: "00 分前", "05 分前" … "30 分前".
std::vector<std::string> LeadTimeItems() {
    std::vector<std::string> out;
    for (int m = 0; m <= 30; m += 5) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", m);
        out.push_back(std::string(buf) + " 分前");
    }
    return out;
}

// A value that is only the separator counts as unset, like an empty one; any other value gets
// exactly one trailing separator, added only when it is missing.
std::string FolderSetting(std::string_view boxText) {
    std::string v = 設定::FolderValue(boxText);
    if (v.empty() || v == std::string(1, race::kSep)) return {};
    if (v.back() != race::kSep) v.push_back(race::kSep);
    return v;
}

std::string CreateFolderQuestion(const std::string& folder) {
    return folder + "フォルダが見つかりません\n" + folder + "フォルダを作成しますか";
}

// Loads the file again on every call, so a value just written by SetBrowserMode is seen at once.
std::optional<std::string> ReadBrowserMode(const std::string& settingsFile) {
    return API::IniDocument::Load(settingsFile).Find(kBrowserSection, kBrowserKey);
}

// Copies the folders in use into the boxes. It clamps each stored bank index into the range of
// kBankItems, so BankPosition and Ok can index kBankItems without checking.
SettingsForm::SettingsForm(設定::Settings& settings, std::string settingsFile)
    : settings_(settings), file_(std::move(settingsFile)) {
    for (int i = 0; i < 4; ++i) folders[static_cast<size_t>(i)] = settings_.*folderField(i);
    for (size_t k = 0; k < 3; ++k)
        bankPositions_[k] =
            std::clamp(settings_.BankName[k], 0, static_cast<int>(kBankItems.size()) - 1);
}

// Strips trailing '/' or '\\' but never the last character: "a/b//" gives "a/b", while "/" stays
// "/".
std::string SettingsForm::BrowseStart(int i) const {
    std::string f = settings_.*folderField(i);
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
}

// An out-of-range box index is ignored, and so is a choice that FolderSetting turns into "".
void SettingsForm::FolderChosen(int i, const std::string& chosen) {
    if (i < 0 || i >= 4) return;
    const std::string f = FolderSetting(chosen);
    if (!f.empty()) folders[static_cast<size_t>(i)] = f;
}

// Reports only whether a value is set, never the value itself. An out-of-range account gives
// false; the field is clamped by accountField.
bool SettingsForm::HasValue(int account, int field) const {
    if (account < 0 || account >= 3) return false;
    return !(settings_.Accounts[static_cast<size_t>(account)].*accountField(field)).empty();
}

// An out-of-range account or field is ignored.
void SettingsForm::Type(int account, int field, std::string value) {
    if (account < 0 || account >= 3 || field < 0 || field >= 4) return;
    // The slot holds the pending value until Ok; an empty slot means the value in use is kept.
    auto& slot = typed_[static_cast<size_t>(account)][static_cast<size_t>(field)];
    // Blanks alone are no value: the one in use stays.
    if (value.find_first_not_of(" \t\u3000") == std::string::npos)
        slot.reset();
    else
        slot = std::move(value);
}

// Makes Ok store the account with its four values empty, and drops what was typed so far. Values
// typed afterwards still count, because Ok applies typed slots after the clear.
void SettingsForm::ClearAccount(int account) {
    if (account < 0 || account >= 3) return;
    cleared_[static_cast<size_t>(account)] = true;
    for (auto& slot : typed_[static_cast<size_t>(account)]) slot.reset();
}

// Writes 1 or 0 into the member named by the switch table; the file is written only on Ok.
void SettingsForm::SetSwitch(SettingSwitch which, bool on) {
    settings_.*switchKey(which).field = on ? 1 : 0;
}

// Any nonzero stored value reads as on.
bool SettingsForm::Switch(SettingSwitch which) const {
    return settings_.*switchKey(which).field != 0;
}

// Clamped to 0..2, the three entries of kSpeedItems.
void SettingsForm::SetNetSpeed(int index) {
    settings_.NetSpeed = std::clamp(index, 0, 2);
}

// Clamped, so an out-of-range stored value still selects a valid list item.
int SettingsForm::Speed() const {
    return std::clamp(settings_.NetSpeed, 0, 2);
}

// 0..6 covers the seven LeadTimeItems.
int SettingsForm::StartTime() const {
    return std::clamp(settings_.StartTime, 0, 6);
}

// An out-of-range account reads as off.
bool SettingsForm::AutoDeposit(int account) const {
    return account >= 0 && account < 3 && settings_.NetBank[static_cast<size_t>(account)] != 0;
}

// The same 0..6 range that StartTime reads back.
void SettingsForm::SetStartTime(int position) {
    settings_.StartTime = std::clamp(position, 0, 6);
}

// An out-of-range account is ignored.
void SettingsForm::SetAutoDeposit(int account, bool on) {
    if (account >= 0 && account < 3) settings_.NetBank[static_cast<size_t>(account)] = on ? 1 : 0;
}

// The record's BankName is capped at 3 while BankText takes the chosen item: position 7 gives
// BankName 3 and item 7's text. bankPositions_ keeps 7, and that value goes to the file on Ok.
void SettingsForm::ChooseBank(int account, int position) {
    if (account < 0 || account >= 3) return;
    position = std::clamp(position, 0, static_cast<int>(kBankItems.size()) - 1);
    const auto k = static_cast<size_t>(account);
    bankPositions_[k] = position;
    settings_.BankName[k] = std::min(position, 3);
    settings_.BankText[k] = std::string(kBankItems[static_cast<size_t>(position)]);
}

// Uses the stored NetSpeed as it is, without the clamping that Speed applies.
long SettingsForm::PollWaitMs() const {
    return 設定::PollWaitMs(settings_.NetSpeed);
}

std::string SettingsForm::BrowserModeLabel() const {
    return 設定::BrowserModeLabel(ReadBrowserMode(file_));
}

// Returns false when the value is already stored; otherwise it returns whatever the write reports.
bool SettingsForm::SetBrowserMode(std::string_view value) {
    if (ReadBrowserMode(file_) == std::string(value)) return false;
    return API::Ini_Write(file_, kBrowserSection, kBrowserKey, value);
}

// When Load finds nothing but access still sees the file, the file exists and cannot be read;
// otherwise it is missing. A loaded file reports the lines its parser skipped.
std::vector<std::string> SettingsForm::FileProblems() const {
    std::vector<std::string> out;
    const API::IniDocument ini = API::IniDocument::Load(file_);
    if (!ini.Exists()) {
        if (::access(file_.c_str(), F_OK) == 0)
            out.push_back(file_ + " を読めません");
        else
            out.push_back(file_ + " がありません（OKで作成します）");
        return out;
    }
    out = ini.Skipped();
    return out;
}

std::vector<std::string> SettingsForm::Ok(const std::function<bool(const std::string&)>& ask) {
    std::vector<std::string> failed;
    // The base folder for the default data folders of any folder left unset.
    const std::string programFolder = programFolderOf(file_);
    // 1. Folders: a missing one is created or left unset.
    std::array<std::string, 4> stored;
    // Each box is normalized. A folder that is set but missing is created on a yes, and a failed
    // creation is recorded. On a no, or when ask is empty, it is cleared.
    for (int i = 0; i < 4; ++i) {
        std::string f = FolderSetting(folders[static_cast<size_t>(i)]);
        if (!f.empty() && !Directory作成::IsFolder(f)) {
            if (ask && ask(CreateFolderQuestion(f))) {
                Directory作成::MakeFolderTree(f);
                if (!Directory作成::IsFolder(f)) failed.push_back(f);
            } else {
                f.clear();
            }
        }
        // stored keeps the user's choice, "" when unset, for the file; the record receives the
        // resolved folder.
        stored[static_cast<size_t>(i)] = f;
        // An unset folder is the default one of the program folder.
        settings_.*folderField(i) =
            race::DataFolder(f, programFolder, kDefaultSubfolders[static_cast<size_t>(i)]);
        // The box then shows the folder actually in use.
        folders[static_cast<size_t>(i)] = settings_.*folderField(i);
    }
    // 2. Accounts: typed values replace, a cleared account loses its values.
    // What is stored keeps the values as they were typed (the user ID's
    // capitals too); the values in use are those Tessaro reads back.
    const API::IniDocument before = API::IniDocument::Load(file_);
    std::array<std::optional<設定::Account>, 3> toStore;
    for (size_t a = 0; a < 3; ++a) {
        const bool typed = std::any_of(typed_[a].begin(), typed_[a].end(),
                                       [](const auto& slot) { return slot.has_value(); });
        // An account with no clear mark and no typed value is skipped, so its record and its file
        // entries stay as they are.
        if (!cleared_[a] && !typed) continue;
        設定::Account store;
        // When the account is not cleared, it starts from its four stored values, unscrambled, so
        // an untyped field keeps its value. A cleared account starts empty.
        if (!cleared_[a])
            for (int f = 0; f < 4; ++f)
                store.*accountField(f) = 設定::Unscramble(before.Read(
                    設定::kAccountSections[a], kCredentialKeys[static_cast<size_t>(f)]));
        // Typed values override, and each slot is reset so a second Ok does not apply them again.
        for (int f = 0; f < 4; ++f)
            if (auto& slot = typed_[a][static_cast<size_t>(f)]) {
                store.*accountField(f) = *slot;
                slot.reset();
            }
        設定::Account& acc = settings_.Accounts[a];
        for (int f = 0; f < 4; ++f)
            acc.*accountField(f) = 設定::Unscramble(設定::Scramble(store.*accountField(f)));
        // Only the user ID in use is lowercased, ASCII capitals only; the stored copy keeps its
        // capitals.
        for (char& c : acc.InetId)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        toStore[a] = std::move(store);
        cleared_[a] = false;
    }

    // 4. Into the file, in its order.
    auto write = [&](std::string_view section, const std::string& k, const std::string& value) {
        if (!API::Ini_Write(file_, section, k, value)) failed.push_back(k);
    };
    // The folder keys come from kFolderFields, and the values are the choices, empty when unset.
    for (int i = 0; i < 4; ++i)
        write("Dir Directory", std::string(kFolderFields[static_cast<size_t>(i)].key),
              stored[static_cast<size_t>(i)]);
    // The file holds sign-in values: readable by its owner only.
    records::KeepOwnerOnly(file_);
    // Only accounts built above are stored; a failure is reported by the account's section name.
    for (int a = 0; a < 3; ++a)
        if (const auto& store = toStore[static_cast<size_t>(a)];
            store && !設定::Settings_StoreAccount(file_, a, *store))
            failed.push_back(std::string(設定::kAccountSections[static_cast<size_t>(a)]));
    // A switch's stored int is written as decimal text under its own section and key.
    auto writeSwitch = [&](SettingSwitch which) {
        const SwitchKey& k = switchKey(which);
        write(k.section, std::string(k.key), std::to_string(settings_.*k.field));
    };
    writeSwitch(SettingSwitch::Start);
    for (SettingSwitch s : {SettingSwitch::BetFile, SettingSwitch::BetStart, SettingSwitch::BetOdds,
                            SettingSwitch::UraTan2, SettingSwitch::UraTan3})
        writeSwitch(s);
    write("Option", "StartTime", std::to_string(settings_.StartTime));
    writeSwitch(SettingSwitch::SendMsg);
    writeSwitch(SettingSwitch::NetBankCheck);
    write("Option", "NetSpeed", std::to_string(settings_.NetSpeed));
    // For each account: NetBank0..2, BankName0..2 holding the list position rather than the capped
    // record index, and BankText0..2.
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<size_t>(k);
        write("Option", key("NetBank", k), std::to_string(settings_.NetBank[i]));
        write("Option", key("BankName", k), std::to_string(bankPositions_[i]));
        write("Option", key("BankText", k),
              std::string(kBankItems[static_cast<size_t>(bankPositions_[i])]));
    }
    // 5. The obsolete keys of the first account.
    for (std::string_view old : {"INET-ID_1", "PAT-ID_1", "PAT-NUMBER_1", "JNB-PAT-NUMBER_1"})
        if (!API::Ini_Delete(file_, "Private", old)) failed.push_back(std::string(old));
    return failed;
}

}  // namespace navigator
