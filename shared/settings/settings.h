#pragma once
// The settings of the system: the record of Tessaro's "Tessaro.ini", the
// credential scrambling both programs share, and the loaders and writers.
// Quorin's own settings are in quorin_settings.h.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {

inline constexpr std::string_view kTessaroIni = "Tessaro.ini";
inline constexpr std::string_view kTessaroNotes = "Tessaro補足.txt";

// The sections of "Tessaro.ini" in the order the skeleton lists them.
inline constexpr std::array<std::string_view, 14> kSections = {
    "Tessaro",     "Dir Directory", "Private",   "Private JNB",    "Private eBANK",
    "Option",      "Bet Option",    "Bet Money", "Bet OddsSiki",   "Bet OddsMin",
    "Bet OddsMax", "Odds Viewer",   "Printer",   "Preview Window",
};
// The section of account 0, 1, 2.
inline constexpr std::array<std::string_view, 3> kAccountSections = {"Private", "Private JNB",
                                                                     "Private eBANK"};
// The four credential keys of an account.
inline constexpr std::string_view kInetId = "INET-ID", kPatId = "PAT-ID", kPatNumber = "PAT-NUMBER",
                                  kJnbPatNumber = "JNB-PAT-NUMBER";
// The keys of the race window's odds viewer layout slots 0..5.
inline constexpr std::array<std::string_view, 6> kViewerKeys = {"Wak",    "Uma",     "Wide",
                                                                "UmaTan", "UmaFuk3", "UmaTan3"};

inline constexpr double kOddsLowest = 1;
inline constexpr double kOddsHighest = 999999.9;

// The four sign-in values of one betting account, in the clear (memory only).
struct Account {
    std::string InetId;        // 利用者ID (lower case after Settings_Load)
    std::string PatId;         // 加入者番号
    std::string PatNumber;     // 暗証番号
    std::string JnbPatNumber;  // ネットバンク認証パスワード
};

// Tessaro's program-wide settings. Folders end in "/"; switches are 0 or 1;
// indexes are whole numbers; amounts and odds limits are plain numbers.
struct Settings {
    // [Dir Directory]
    std::string OdzDir, LzhDir, BetDir, LogDir;
    // [Private], [Private JNB], [Private eBANK]
    std::array<Account, 3> Accounts;
    // [Option]
    int SendMsg = 0, OldData = 0, Start = 0, StartTime = 0, OdzFolder = 0, NetSpeed = 0,
        PatNumber = 0, NetBankCheck = 0;
    std::array<int, 3> NetBank{}, BankName{};
    std::array<std::string, 3> BankText;
    // [Bet Option]
    int BetFile = 0, BetStart = 0, BetOdds = 0, UraTan2 = 0, UraTan3 = 0, BetTime = 0;
    std::array<int, 2> BetTohyo{};
    std::array<int, 4> BetList{};
    // [Bet Money]
    double Money = 100, MoneySum = 10000;
    int MoneyPay = 0, MoneyStop = 0, MinCheck = 0, MaxCheck = 0;
    double MoneyMin = 0, MoneyMax = 0;
    int NewOdds = 0, BabaStop = 0, OdzGetCheck = 0, OdzGetHour = 0, OdzGetMinute = 0;
    std::string OdzGetTime;
    // [Bet OddsSiki] / [Bet OddsMin] / [Bet OddsMax], index = settings order - 1
    std::array<int, 9> OddsSiki{};
    std::array<double, 9> OddsMin{1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, 9> OddsMax{kOddsHighest, kOddsHighest, kOddsHighest,
                                  kOddsHighest, kOddsHighest, kOddsHighest,
                                  kOddsHighest, kOddsHighest, kOddsHighest};
    // [Odds Viewer]: layout slots 0..6 of the race window; slot 6 is not stored.
    std::array<int, 7> ViewerLayout{};
    // [Printer]
    int PrnZoom = 0, PrnColor = 0, PrnPaperSize = 0, PrnOrientation = 0;
    double PrnCurrentX = 0, PrnCurrentY = 0;
    // [Preview Window]: positions in twips as number texts.
    std::string MainTop = "0", MainLeft = "0", DenTop = "0", DenLeft = "0", DenWidth = "0",
                NoteTop = "0", NoteLeft = "0", PayTop = "0", PayLeft = "0";
};

// What Settings_Load did besides filling the record.
struct LoadResult {
    bool created = false;   // the file was missing and the skeleton was written
    std::string notesFile;  // "Tessaro補足.txt" to show the user (set only when created)
    std::vector<std::string> skipped;  // lines of the file that were passed over or cut
};

// "Tessaro.ini" of a program folder.
std::string TessaroIniPath(std::string_view programFolder);

// Fills `s` from the program folder's "Tessaro.ini" (window positions and
// printer keys are read by their windows: Settings_LoadPrinter,
// Settings_LoadPositions). A missing file is first created as the skeleton.
LoadResult Settings_Load(Settings& s, std::string_view programFolder, std::string_view version);
void Settings_LoadPrinter(Settings& s, const std::string& iniPath);
void Settings_LoadPositions(Settings& s, const std::string& iniPath);

// Writes a new settings file: the fourteen section heads in order and
// "Version=" + version under "[Tessaro]". Created readable by its owner only.
bool Settings_WriteSkeleton(const std::string& iniPath, std::string_view version);

// Stores the four values of account 0..2 scrambled, as the settings dialog
// does, and removes the obsolete "_1" keys from "[Private]".
bool Settings_StoreAccount(const std::string& iniPath, int account, const Account& values);

// The credential substitution. Scramble trims, makes full-width letters and
// digits half-width, and replaces every digit and Latin letter by a
// half-width katakana of its own; everything else is dropped. Unscramble
// reverses it and drops anything it does not know.
std::string Scramble(std::string_view clear);
std::string Unscramble(std::string_view stored);

// A folder value as written on either platform, with "\" turned into "/".
std::string FolderValue(std::string_view stored);
// The wait between page polls for a line speed (200, 500, 1000, else 1500 ms).
long PollWaitMs(int netSpeed);
// A switch or index value: the leading number, rounded.
int WholeNumber(std::string_view text);

}  // namespace 設定
