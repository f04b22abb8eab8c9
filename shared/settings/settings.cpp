/*
 * Reads and writes Tessaro.ini and holds the text helpers both programs use on stored values.
 * Settings_Load writes a skeleton when the file is missing, then loads the file once and fills the
 * record: folders through race::DataFolder, the three accounts unscrambled, and the plain keys
 * through tables of member pointers, each walked by one loop. Printer keys and window positions
 * are loaded separately, from a path the caller passes. Account values are written key by key
 * through API::Ini_Write, scrambled, and each store ends by setting the file back to owner-only.
 */
#include "shared/settings/settings.h"

#include <unistd.h>

#include <climits>
#include <cmath>

#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"
#include "shared/settings/home.h"
#include "shared/settings/ini.h"

namespace 設定 {
namespace {

// The three classes of scrambled characters: digits, upper-case and
// lower-case Latin letters, each moved by its own offset into the
// half-width katakana 0xA1..0xDE of the code page.
struct Shift {
    unsigned char first, last;
    int offset;
};
constexpr Shift kShifts[] = {{'0', '9', 0x71}, {'A', 'Z', 0x6A}, {'a', 'z', 0x64}};

// Builds numbered key names, e.g. key("NetBank", 2) gives "NetBank2".
std::string key(std::string_view prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}

// Both helpers reduce the stored text to its leading number, so trailing text is ignored.
double number(const API::IniDocument& ini, std::string_view section, std::string_view k) {
    return 受渡::LeadingNumber(ini.Read(section, k));
}

int whole(const API::IniDocument& ini, std::string_view section, std::string_view k) {
    return WholeNumber(ini.Read(section, k));
}

// The plain keys of the record: whole numbers (switches and indexes), plain
// numbers and window positions.
struct WholeKey {
    std::string_view section, key;
    // A member pointer lets one loop assign any int field of Settings. Adding a plain key takes
    // one new table row.
    int Settings::*field;
};
struct NumberKey {
    std::string_view section, key;
    double Settings::*field;
};
struct PositionKey {
    std::string_view key;
    std::string Settings::*field;
};

// Each row writes its own field, so the order of rows does not change the result.
constexpr WholeKey kWholeKeys[] = {
    {"Option", "SendMsg", &Settings::SendMsg},
    {"Option", "OldData", &Settings::OldData},
    {"Option", "Start", &Settings::Start},
    {"Option", "StartTime", &Settings::StartTime},
    {"Option", "OdzFolder", &Settings::OdzFolder},
    {"Option", "NetSpeed", &Settings::NetSpeed},
    {"Option", "PatNumber", &Settings::PatNumber},
    {"Option", "NetBankCheck", &Settings::NetBankCheck},
    {"Bet Option", "BetFile", &Settings::BetFile},
    {"Bet Option", "BetOdds", &Settings::BetOdds},
    {"Bet Option", "BetTime", &Settings::BetTime},
    {"Bet Option", "UraTan2", &Settings::UraTan2},
    {"Bet Option", "UraTan3", &Settings::UraTan3},
    {"Bet Option", "BetStart", &Settings::BetStart},
    {"Bet Money", "MoneyPay", &Settings::MoneyPay},
    {"Bet Money", "MoneyStop", &Settings::MoneyStop},
    {"Bet Money", "MinCheck", &Settings::MinCheck},
    {"Bet Money", "MaxCheck", &Settings::MaxCheck},
    {"Bet Money", "NewOdds", &Settings::NewOdds},
    {"Bet Money", "BabaStop", &Settings::BabaStop},
    {"Bet Money", "OdzGetHour", &Settings::OdzGetHour},
    {"Bet Money", "OdzGetMinute", &Settings::OdzGetMinute},
    {"Bet Money", "OdzGetCheck", &Settings::OdzGetCheck},
};
constexpr NumberKey kNumberKeys[] = {
    {"Bet Money", "Money", &Settings::Money},
    {"Bet Money", "MoneySum", &Settings::MoneySum},
    {"Bet Money", "MoneyMin", &Settings::MoneyMin},
    {"Bet Money", "MoneyMax", &Settings::MoneyMax},
};
constexpr WholeKey kPrinterWholeKeys[] = {
    {"Printer", "PrnZoom", &Settings::PrnZoom},
    {"Printer", "PrnColor", &Settings::PrnColor},
    {"Printer", "PrnPaperSize", &Settings::PrnPaperSize},
    {"Printer", "PrnOrientation", &Settings::PrnOrientation},
};
constexpr NumberKey kPrinterNumberKeys[] = {
    {"Printer", "PrnCurrentX", &Settings::PrnCurrentX},
    {"Printer", "PrnCurrentY", &Settings::PrnCurrentY},
};
// Positions all live in "[Preview Window]", so only the key is listed.
constexpr PositionKey kPositionKeys[] = {
    {"MainTop", &Settings::MainTop},   {"MainLeft", &Settings::MainLeft},
    {"DenTop", &Settings::DenTop},     {"DenLeft", &Settings::DenLeft},
    {"DenWidth", &Settings::DenWidth}, {"NoteTop", &Settings::NoteTop},
    {"NoteLeft", &Settings::NoteLeft}, {"PayTop", &Settings::PayTop},
    {"PayLeft", &Settings::PayLeft},
};

}  // namespace

// Characters outside the three ranges after narrowing produce no byte, so "ab-12" scrambles the
// same as "ab12".
std::string Scramble(std::string_view clear) {
    const std::string narrow = 受渡::Narrow(sjis::trim(clear));
    std::string bytes;
    // The three source ranges do not overlap, so each character pushes at most one byte.
    for (unsigned char c : narrow)
        for (const Shift& s : kShifts)
            if (c >= s.first && c <= s.last) bytes.push_back(static_cast<char>(c + s.offset));
    // The shifted values are code-page bytes. They are returned as UTF-8, and Unscramble converts
    // back to the code page before shifting.
    return cp932::toUtf8(bytes);
}

std::string Unscramble(std::string_view stored) {
    std::string clear;
    // Any byte outside the three shifted ranges is dropped, so unknown stored text unscrambles to
    // less or to nothing.
    for (unsigned char c : cp932::fromUtf8(stored))
        for (const Shift& s : kShifts)
            if (c >= s.first + s.offset && c <= s.last + s.offset)
                clear.push_back(static_cast<char>(c - s.offset));
    return clear;
}

// Trims, then replaces each backslash with the separator. Other characters are kept unchanged.
std::string FolderValue(std::string_view stored) {
    std::string v(sjis::trim(stored));
    for (char& c : v)
        if (c == '\\') c = race::kSep;
    return v;
}

// Negative and unknown speeds fall to the longest wait.
long PollWaitMs(int netSpeed) {
    switch (netSpeed) {
        case 0:
            return 200;
        case 1:
            return 500;
        case 2:
            return 1000;
        default:
            return 1500;
    }
}

int WholeNumber(std::string_view text) {
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Clamping before
    // the cast matters because converting an out-of-range double to int is undefined. For example,
    // 3e9 gives INT_MAX.
    double v = std::round(受渡::LeadingNumber(text));
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string TessaroIniPath(std::string_view programFolder) {
    return ProgramFile(programFolder, kTessaroIni);
}

// Every section head is written in kSections order with CR LF endings. The only key is Version,
// under "[Tessaro]".
bool Settings_WriteSkeleton(const std::string& iniPath, std::string_view version) {
    std::string out;
    for (std::string_view section : kSections) {
        out += "[" + std::string(section) + "]\r\n";
        if (section == "Tessaro") out += "Version=" + cp932::fromUtf8(version) + "\r\n";
    }
    return records::ReplaceFile(iniPath, out, records::kOwnerOnly);
}

LoadResult Settings_Load(Settings& s, std::string_view programFolder, std::string_view version) {
    LoadResult result;
    const std::string path = TessaroIniPath(programFolder);
    // notesFile is set only when this call wrote the skeleton and the notes file exists beside it.
    // An existing settings file therefore never brings up the notes.
    if (::access(path.c_str(), F_OK) != 0) {
        result.created = Settings_WriteSkeleton(path, version);
        const std::string notes = ProgramFile(programFolder, kTessaroNotes);
        if (result.created && ::access(notes.c_str(), F_OK) == 0) result.notesFile = notes;
    }
    // Loaded after the skeleton step, so a freshly written file is the one read.
    const API::IniDocument ini = API::IniDocument::Load(path);
    result.skipped = ini.Skipped();

    const std::string_view dir = "Dir Directory";
    s.OdzDir = race::DataFolder(FolderValue(ini.Read(dir, "OdzDir")), programFolder, "Odz");
    s.LzhDir = race::DataFolder(FolderValue(ini.Read(dir, "LzhDir")), programFolder, "Lzh");
    s.BetDir = race::DataFolder(FolderValue(ini.Read(dir, "BetDir")), programFolder, "Bet");
    s.LogDir = race::DataFolder(FolderValue(ini.Read(dir, "LogDir")), programFolder, "Log");

    // Account a is read from kAccountSections[a].
    for (size_t a = 0; a < kAccountSections.size(); ++a) {
        Account& acc = s.Accounts[a];
        acc.InetId = Unscramble(ini.Read(kAccountSections[a], kInetId));
        acc.PatId = Unscramble(ini.Read(kAccountSections[a], kPatId));
        acc.PatNumber = Unscramble(ini.Read(kAccountSections[a], kPatNumber));
        acc.JnbPatNumber = Unscramble(ini.Read(kAccountSections[a], kJnbPatNumber));
        // Only ASCII A..Z are lowered; other bytes stay as they are. The file is not rewritten
        // here.
        for (char& c : acc.InetId)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }

    for (const WholeKey& k : kWholeKeys) s.*k.field = whole(ini, k.section, k.key);
    for (const NumberKey& k : kNumberKeys) s.*k.field = number(ini, k.section, k.key);
    // These keys are numbered from 0 (NetBank0..NetBank2, BetList0..BetList3). The odds keys below
    // are numbered from 1.
    for (int i = 0; i < 3; ++i) {
        s.NetBank[i] = whole(ini, "Option", key("NetBank", i));
        s.BankName[i] = whole(ini, "Option", key("BankName", i));
        s.BankText[i] = ini.Read("Option", key("BankText", i));
    }
    for (int i = 0; i < 4; ++i) s.BetList[i] = whole(ini, "Bet Option", key("BetList", i));
    for (int i = 0; i < 2; ++i) s.BetTohyo[i] = whole(ini, "Bet Option", key("BetTohyo", i));
    // The table loop above overwrote the struct defaults. A read value of 0 restores 100 and
    // 10000.
    if (s.Money == 0) s.Money = 100;
    if (s.MoneySum == 0) s.MoneySum = 10000;
    s.OdzGetTime = ini.Read("Bet Money", "OdzGetTime");

    for (int i = 1; i <= 9; ++i) {
        s.OddsSiki[i - 1] = whole(ini, "Bet OddsSiki", key("OddsSiki", i));
        double lo = number(ini, "Bet OddsMin", key("OddsMin", i));
        // OddsMin is clamped: for example, 0.5 gives 1 and 2e6 gives 999999.9.
        if (lo < kOddsLowest) lo = kOddsLowest;
        if (lo > kOddsHighest) lo = kOddsHighest;
        s.OddsMin[i - 1] = lo;
        double hi = number(ini, "Bet OddsMax", key("OddsMax", i));
        // OddsMax out of range is not clamped but set to the highest. For example, 0 (as from a
        // missing key) becomes 999999.9, not 1.
        if (hi < kOddsLowest || hi > kOddsHighest) hi = kOddsHighest;
        s.OddsMax[i - 1] = hi;
    }

    for (size_t slot = 0; slot < kViewerKeys.size(); ++slot)
        s.ViewerLayout[slot] = whole(ini, "Odds Viewer", kViewerKeys[slot]);
    // Slot 6 has no key, so it is reset to 0 on every load.
    s.ViewerLayout[6] = 0;
    return result;
}

// Reads the file again, this time only for the printer keys, so it can run after Settings_Load, or
// without it.
void Settings_LoadPrinter(Settings& s, const std::string& iniPath) {
    const API::IniDocument ini = API::IniDocument::Load(iniPath);
    for (const WholeKey& k : kPrinterWholeKeys) s.*k.field = whole(ini, k.section, k.key);
    for (const NumberKey& k : kPrinterNumberKeys) s.*k.field = number(ini, k.section, k.key);
}

void Settings_LoadPositions(Settings& s, const std::string& iniPath) {
    const API::IniDocument ini = API::IniDocument::Load(iniPath);
    for (const PositionKey& k : kPositionKeys) {
        const double v = number(ini, "Preview Window", k.key);
        // Negative positions become 0 before being turned into number text. Other values are kept.
        s.*k.field = 受渡::NumberText(v < 0 ? 0 : v);
    }
}

bool Settings_StoreAccount(const std::string& iniPath, int account, const Account& values) {
    // An account outside 0..2 returns false before any write.
    if (account < 0 || account >= static_cast<int>(kAccountSections.size())) return false;
    const std::string_view section = kAccountSections[static_cast<size_t>(account)];
    // The && chain stops at the first failed write, so the later keys are left untouched.
    bool ok = API::Ini_Write(iniPath, section, kInetId, Scramble(values.InetId)) &&
              API::Ini_Write(iniPath, section, kPatId, Scramble(values.PatId)) &&
              API::Ini_Write(iniPath, section, kPatNumber, Scramble(values.PatNumber)) &&
              API::Ini_Write(iniPath, section, kJnbPatNumber, Scramble(values.JnbPatNumber));
    // The deletes run for all four old keys whatever ok holds, because the delete stands left of
    // && ok. Failures still make the result false.
    for (std::string_view old : {"INET-ID_1", "PAT-ID_1", "PAT-NUMBER_1", "JNB-PAT-NUMBER_1"})
        ok = API::Ini_Delete(iniPath, "Private", old) && ok;
    // Also when no value changed and the file was not written.
    return records::KeepOwnerOnly(iniPath) && ok;
}

}  // namespace 設定
