/*
 * Checks the settings layer: the INI reader and writer (IniDocument, Ini_Read/Write/Delete and a
 * program-wide file), credential scrambling, loading Tessaro.ini into 設定::Settings with its
 * defaults and clamps, the Quorin.ini layout with its limited line search, and how the program
 * folder is chosen. Files are written as CP932 bytes through cp932::fromUtf8, while readers hand
 * back UTF-8. Each test uses its own TempDir; the program-folder test changes the process
 * environment, and the program-wide file test changes the global INI path and sets it back to "".
 */
#include "shared/settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shared/race/cp932.h"
#include "shared/settings/home.h"
#include "shared/settings/ini.h"
#include "shared/settings/quorin_settings.h"
#include "tests/shared/test_files.h"

using namespace testfiles;

namespace {

// Does a substring search across all messages, for messages whose full wording is not asserted.
bool mentions(const std::vector<std::string>& messages, std::string_view what) {
    for (const auto& m : messages)
        if (m.find(what) != std::string::npos) return true;
    return false;
}

}  // namespace

// Section and key names match regardless of ASCII case, the spaces around a value are dropped ("2
// " reads as "2"), and a ";" line never becomes a key. The ア/ヂ case shows that only ASCII letters
// are folded, never a byte of a double-byte character.
TEST(Ini, ReadingFollowsTheFileRules) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    Write(ini, cp932::fromUtf8("; comment = not a key\r\n"
                               "[Option]\r\n"
                               "NetSpeed = 2 \r\n"
                               "netspeed=9\r\n"  // a second line of the key: the first wins
                               "\r\n"
                               "BankText0=みずほ銀行\r\n"
                               "ア=katakana a\r\n"
                               "[option]\r\n"
                               "Late=7\r\n"  // a repeated section is still that section
                               "[Bet Option]\r\n"
                               "BetFile=1\r\n"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Option", "NetSpeed", "2"},
        {"OPTION", "NETSPEED", "2"},
        {"Option", "BankText0", "みずほ銀行"},
        {"Option", "ア", "katakana a"},
        {"Option", "ヂ", ""},  // 0x83 0x61 is not 0x83 0x41 whatever the case of 'a'
        {"Option", "Late", "7"},
        {"Bet Option", "BetFile", "1"},
        {"Bet Option", "NetSpeed", ""},
        {"Missing", "NetSpeed", ""},
        {"Option", "comment", ""},
    };
    // Each case is read both from a parsed IniDocument and through Ini_Read on the path, and the
    // two must agree.
    const API::IniDocument doc = API::IniDocument::Load(ini);
    EXPECT_TRUE(doc.Skipped().empty());
    for (const auto& c : cases) {
        EXPECT_EQ(doc.Read(c.section, c.key), c.value) << c.section << " " << c.key;
        EXPECT_EQ(API::Ini_Read(ini, c.section, c.key), c.value);
    }
    // For a missing file, Exists is false and any read gives "".
    EXPECT_FALSE(API::IniDocument::Load(dir / "none.ini").Exists());
    EXPECT_EQ(API::Ini_Read(dir / "none.ini", "Option", "NetSpeed"), "");
}

// The file's lines are: 1 key before any section, 2 [Option], 3 no "=", 4 a 255-byte key, 5 an
// empty key, 6 a long value, 7 a broken character, 8 a good key, 9 an unclosed section, and 10 a
// key under it.
TEST(Ini, BadLinesAreSkippedAndReported) {
    TempDir dir;
    const std::string ini = dir / "Tessaro.ini";
    const std::string longKey(255, 'K');
    // 253 ASCII bytes then a double-byte character: cut before it.
    const std::string longValue = std::string(253, 'v') + "表" + "tail";
    Write(ini,
          "Orphan=1\r\n"
          "[Option]\r\n"
          "no equals sign\r\n" +
              longKey + "=1\r\n" +
              "=nokey\r\n"
              "BankText1=" +
              cp932::fromUtf8(longValue) +
              "\r\n"
              "Broken=\x81\x20x\r\n"
              "SendMsg=1\r\n"
              "[Unclosed\r\n"
              "Key=2\r\n");
    const API::IniDocument doc = API::IniDocument::Load(ini);
    EXPECT_EQ(doc.Read("Option", "SendMsg"), "1");
    // Cutting at 254 bytes would split 表 (bytes 254 to 255), so the value stops at the 253 ASCII
    // bytes and the rest is lost.
    EXPECT_EQ(doc.Read("Option", "BankText1"), std::string(253, 'v'));
    EXPECT_EQ(doc.Read("Option", longKey), "");
    // The lead byte that is followed by a space becomes "?", and the space and the "x" stay.
    EXPECT_EQ(doc.Read("Option", "Broken"), "? x");
    EXPECT_EQ(doc.Read("Unclosed", "Key"), "2");
    // A key that appears before any section header is never read back under the section that
    // follows.
    EXPECT_EQ(doc.Read("Option", "Orphan"), "");
    const auto& s = doc.Skipped();
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0], "Tessaro.ini line 1: key outside a section, line skipped");
    EXPECT_EQ(s[1], "Tessaro.ini line 3: no \"=\", line skipped");
    EXPECT_EQ(s[2], "Tessaro.ini line 4: key longer than 254 bytes, line skipped");
    EXPECT_EQ(s[3], "Tessaro.ini line 5: no key before \"=\", line skipped");
    EXPECT_EQ(s[4], "Tessaro.ini line 6: value longer than 254 bytes, cut to 253 bytes");
    EXPECT_EQ(s[5], "Tessaro.ini line 7: bytes that are not Shift-JIS text read as \"?\"");
    EXPECT_EQ(s[6], "Tessaro.ini line 9: no \"]\" after the section name");
}

// Ini_Write creates a missing file with mode 0600. The steps build the expected text in order: a
// replaced line keeps its place but takes the key spelling of the call, a new key goes after the
// last line of its section and before the trailing blank line, a value is trimmed, and an unknown
// section is appended at the end.
TEST(Ini, WritesKeepEverythingElseAndArePrivateAndAtomic) {
    TempDir dir;
    const std::string ini = dir / "Tessaro.ini";
    ASSERT_TRUE(API::Ini_Write(ini, "Tessaro", "Version", "1.0.0"));
    EXPECT_EQ(Mode(ini), 0600u);
    ASSERT_TRUE(API::Ini_Write(ini, "Option", "NetSpeed", "1"));
    Write(ini, Read(ini) + "; keep me\r\nodd line\r\n\r\n[Printer]\r\nPrnZoom=3\r\n");
    ASSERT_TRUE(API::Ini_Write(ini, "option", "netspeed", "2"));            // replaced in place
    ASSERT_TRUE(API::Ini_Write(ini, "Tessaro", "Extra", "x"));              // added to its section
    ASSERT_TRUE(API::Ini_Write(ini, "Option", "BankText0", "  みずほ  "));  // at its end
    ASSERT_TRUE(API::Ini_Write(ini, "Preview Window", "MainTop", "120"));   // new section
    EXPECT_EQ(Read(ini),
              "[Tessaro]\r\nVersion=1.0.0\r\nExtra=x\r\n"
              "[Option]\r\nnetspeed=2\r\n; keep me\r\nodd line\r\nBankText0=" +
                  cp932::fromUtf8("みずほ") +
                  "\r\n\r\n"
                  "[Printer]\r\nPrnZoom=3\r\n"
                  "[Preview Window]\r\nMainTop=120\r\n");
    EXPECT_EQ(API::Ini_Read(ini, "Option", "BankText0"), "みずほ");

    // What would break the file is refused and leaves it as it was.
    const std::string before = Read(ini);
    // These writes are all refused: a 255-byte value, a value with CRLF that would start a new
    // section, a key containing "=", an empty key, a section name containing "]", and a 255-byte
    // key. Comparing against before proves that nothing was written.
    for (auto [section, key, value] : {std::tuple<std::string, std::string, std::string>{
                                           "Option", "NetSpeed", std::string(255, 'x')},
                                       {"Option", "NetSpeed", "1\r\n[Private]\r\nINET-ID=x"},
                                       {"Option", "Net=Speed", "1"},
                                       {"Option", "", "1"},
                                       {"Opt]ion", "NetSpeed", "1"},
                                       {"Option", std::string(255, 'k'), "1"}}) {
        EXPECT_FALSE(API::Ini_Write(ini, section, key, value)) << key;
    }
    EXPECT_EQ(Read(ini), before);
    // The file holds account values: a looser mode is tightened to the
    // owner's only, and no file is left beside.
    ::chmod(ini.c_str(), 0640);
    ASSERT_TRUE(API::Ini_Write(ini, "Option", "NetSpeed", "0"));
    EXPECT_EQ(Mode(ini), 0600u);
    EXPECT_EQ(List(dir.path()), std::vector<std::string>{"Tessaro.ini"});
}

// Every line of the key in [Private] goes, whatever its case, while the same key in [Other] stays.
// Deleting a missing key, or deleting from a missing file, counts as success, and no file is
// created.
TEST(Ini, DeleteRemovesEveryLineOfTheKeyInThatSectionOnly) {
    TempDir dir;
    const std::string ini = dir / "a.ini";
    Write(ini, "[Private]\r\nINET-ID_1=a\r\nPAT-ID=b\r\ninet-id_1=c\r\n[Other]\r\nINET-ID_1=d\r\n");
    ASSERT_TRUE(API::Ini_Delete(ini, "Private", "INET-ID_1"));
    EXPECT_EQ(Read(ini), "[Private]\r\nPAT-ID=b\r\n[Other]\r\nINET-ID_1=d\r\n");
    EXPECT_TRUE(API::Ini_Delete(ini, "Private", "Missing"));
    EXPECT_TRUE(API::Ini_Delete(dir / "none.ini", "Private", "INET-ID"));
    EXPECT_FALSE(Exists(dir / "none.ini"));
}

// SetIniFile sets the file used by the calls that take no path. The names are matched without
// regard to case here too. Setting "" makes writes fail, and it also keeps later tests from
// touching this folder.
TEST(Ini, TheProgramWideFile) {
    TempDir dir;
    API::SetIniFile(dir / "Tessaro.ini");
    EXPECT_TRUE(API::Ini_Write("Option", "Start", "1"));
    EXPECT_EQ(API::Ini_Read("option", "start"), "1");
    EXPECT_TRUE(API::Ini_Delete("Option", "Start"));
    EXPECT_EQ(API::Ini_Read("Option", "Start"), "");
    API::SetIniFile("");
    EXPECT_FALSE(API::Ini_Write("Option", "Start", "1"));
}

// Only digits and Latin letters survive, with full-width ones turned to half-width. Each kept
// character becomes one stored CP932 byte between 0xA1 and 0xDE, so the stored length equals the
// read-back length.
TEST(Credentials, ScramblingKeepsOnlyDigitsAndLatinLetters) {
    struct Case {
        const char* typed;
        const char* readBack;
    } cases[] = {
        {"Abc123", "Abc123"},
        {"  user01  ", "user01"},
        {"ＡＢｃ１２", "ABc12"},  // full-width comes back half-width
        {"ab-c d_9.", "abcd9"},   // anything else is lost
        {"ﾀﾛｳ太郎", ""},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto& c : cases) {
        const std::string stored = 設定::Scramble(c.typed);
        const std::string bytes = cp932::fromUtf8(stored);
        EXPECT_EQ(bytes.size(), std::string(c.readBack).size()) << c.typed;
        for (unsigned char b : bytes) EXPECT_TRUE(b >= 0xA1 && b <= 0xDE) << c.typed;
        EXPECT_EQ(設定::Unscramble(stored), c.readBack);
    }
    // The stored form reveals nothing of the value's characters.
    EXPECT_EQ(cp932::fromUtf8(設定::Scramble("0Aa")), "\xA1\xAB\xC5");
    // Text made of bytes outside the scrambled range reads back as "".
    EXPECT_EQ(設定::Unscramble("plain ascii?"), "");
}

// A missing Tessaro.ini is created as a skeleton of Version and 15 empty sections, with mode 0600.
// notesFile points at an existing Tessaro補足.txt only when the file was just created. Every field
// is reset, so the preset Money 5 becomes 100, and the folders default to subfolders of the
// program folder.
TEST(Settings, AMissingFileGetsTheSkeletonAndAllDefaults) {
    TempDir dir;
    Write(dir / "Tessaro補足.txt", "notes");
    設定::Settings s;
    s.Money = 5;
    const 設定::LoadResult r = 設定::Settings_Load(s, dir.path(), "1.2.3");
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.notesFile, dir / "Tessaro補足.txt");
    EXPECT_EQ(Read(dir / "Tessaro.ini"),
              "[Tessaro]\r\nVersion=1.2.3\r\n[Dir Directory]\r\n[Private]\r\n[Private JNB]\r\n"
              "[Private eBANK]\r\n[Option]\r\n[Bet Option]\r\n[Bet Money]\r\n[Bet OddsSiki]\r\n"
              "[Bet OddsMin]\r\n[Bet OddsMax]\r\n[Odds Viewer]\r\n[Printer]\r\n"
              "[Preview Window]\r\n");
    EXPECT_EQ(Mode(dir / "Tessaro.ini"), 0600u);
    EXPECT_EQ(s.OdzDir, dir / "Odz/");
    EXPECT_EQ(s.LzhDir, dir / "Lzh/");
    EXPECT_EQ(s.BetDir, dir / "Bet/");
    EXPECT_EQ(s.LogDir, dir / "Log/");
    EXPECT_EQ(s.Money, 100);
    EXPECT_EQ(s.MoneySum, 10000);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s.OddsMin[i], 1);
        EXPECT_EQ(s.OddsMax[i], 999999.9);
    }
    EXPECT_EQ(s.Accounts[0].InetId, "");

    // The next start finds the file.
    const 設定::LoadResult again = 設定::Settings_Load(s, dir.path(), "1.2.3");
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.notesFile, "");
}

// Keys starting with "Odds" live in "Bet " plus their first 7 characters, so "OddsMin3" goes to
// [Bet OddsMin] and the rest to [Bet Money]. Key number 3 fills index 2. OddsMin outside 1 to
// 999999.9 is clamped to that range, while OddsMax outside it falls back to 999999.9 (0.9 gives
// 999999.9, not 1). Money and MoneySum of 0 fall back to 100 and 10000.
TEST(Settings, ClampsAndDefaults) {
    struct Case {
        const char* key;
        const char* value;
        double money, moneySum, oddsMin3, oddsMax3;
    } cases[] = {
        {"OddsMin3", "0.5", 100, 10000, 1, 999999.9},
        {"OddsMin3", "2000000", 100, 10000, 999999.9, 999999.9},
        {"OddsMin3", "5.5", 100, 10000, 5.5, 999999.9},
        {"OddsMax3", "0", 100, 10000, 1, 999999.9},
        {"OddsMax3", "2000000", 100, 10000, 1, 999999.9},
        {"OddsMax3", "0.9", 100, 10000, 1, 999999.9},
        {"OddsMax3", "50.5", 100, 10000, 1, 50.5},
        {"Money", "0", 100, 10000, 1, 999999.9},
        {"Money", "300", 300, 10000, 1, 999999.9},
        {"MoneySum", "0", 100, 10000, 1, 999999.9},
        {"MoneySum", "1,000", 100, 1, 1, 999999.9},  // read by its leading number
    };
    for (const auto& c : cases) {
        // A new folder for each case means Ini_Write creates the file with only that one key, and
        // everything else loads at its default.
        TempDir dir;
        const std::string section = std::string(c.key).rfind("Odds", 0) == 0
                                        ? std::string("Bet ") + std::string(c.key).substr(0, 7)
                                        : "Bet Money";
        ASSERT_TRUE(API::Ini_Write(dir / "Tessaro.ini", section, c.key, c.value));
        設定::Settings s;
        設定::Settings_Load(s, dir.path(), "1");
        EXPECT_EQ(s.Money, c.money) << c.key << "=" << c.value;
        EXPECT_EQ(s.MoneySum, c.moneySum) << c.key << "=" << c.value;
        EXPECT_EQ(s.OddsMin[2], c.oddsMin3) << c.key << "=" << c.value;
        EXPECT_EQ(s.OddsMax[2], c.oddsMax3) << c.key << "=" << c.value;
    }
}

// Folder values turn "\" into "/" and gain a trailing slash, while "\" alone or blanks fall back
// to the default subfolder. Index bases differ by key: NetBank2 and BankName1 fill indexes 2 and
// 1, but OddsSiki9 fills the last of nine slots. BetList3=2.6 stores 3 at index 3.
TEST(Settings, EveryKeyLandsInItsField) {
    TempDir dir;
    Write(dir / "Tessaro.ini",
          cp932::fromUtf8(
              "[Tessaro]\r\nVersion=1\r\n"
              "[Dir Directory]\r\nOdzDir=D:\\オッズ\\Odz\r\nLzhDir=\\\r\nBetDir=/srv/bet\r\n"
              "LogDir=  \r\n"
              "[Option]\r\nSendMsg=1\r\nOldData=1\r\nStart=1\r\nStartTime=6\r\n"
              "OdzFolder=1\r\nNetSpeed=2\r\nPatNumber=2\r\nNetBankCheck=1\r\n"
              "NetBank2=1\r\nBankName1=10\r\nBankText1=ジャパンネット銀行\r\n"
              "[Bet Option]\r\nBetFile=1\r\nBetStart=1\r\nBetOdds=1\r\nUraTan2=1\r\n"
              "UraTan3=1\r\nBetTime=30\r\nBetTohyo1=4\r\nBetList3=2.6\r\n"
              "[Bet Money]\r\nMoney=200\r\nMoneySum=5000\r\nMoneyPay=2\r\nMoneyStop=1\r\n"
              "MinCheck=1\r\nMaxCheck=1\r\nMoneyMin=3000\r\nMoneyMax=8000.5\r\n"
              "NewOdds=1\r\nBabaStop=1\r\nOdzGetCheck=1\r\nOdzGetHour=6\r\n"
              "OdzGetMinute=7\r\nOdzGetTime=1530\r\n"
              "[Bet OddsSiki]\r\nOddsSiki9=1\r\n"
              "[Odds Viewer]\r\nWak=1\r\nUma=2\r\nWide=3\r\nUmaTan=4\r\nUmaFuk3=5\r\n"
              "UmaTan3=6\r\n"
              "[Printer]\r\nPrnZoom=2\r\nPrnColor=1\r\nPrnPaperSize=4\r\n"
              "PrnOrientation=1\r\nPrnCurrentX=1.5\r\nPrnCurrentY=2\r\n"
              "[Preview Window]\r\nMainTop=-30\r\nMainLeft=1200\r\nPayLeft=15.5\r\n"));
    設定::Settings s;
    const auto r = 設定::Settings_Load(s, dir.path(), "1");
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(s.OdzDir, "D:/オッズ/Odz/");  // "\" of a Windows file read as "/"
    EXPECT_EQ(s.LzhDir, dir / "Lzh/");
    EXPECT_EQ(s.BetDir, "/srv/bet/");
    EXPECT_EQ(s.LogDir, dir / "Log/");
    EXPECT_EQ((std::array{s.SendMsg, s.OldData, s.Start, s.StartTime, s.OdzFolder, s.NetSpeed,
                          s.PatNumber, s.NetBankCheck}),
              (std::array{1, 1, 1, 6, 1, 2, 2, 1}));
    EXPECT_EQ(s.NetBank, (std::array{0, 0, 1}));
    EXPECT_EQ(s.BankName, (std::array{0, 10, 0}));
    EXPECT_EQ(s.BankText[1], "ジャパンネット銀行");
    EXPECT_EQ((std::array{s.BetFile, s.BetStart, s.BetOdds, s.UraTan2, s.UraTan3, s.BetTime}),
              (std::array{1, 1, 1, 1, 1, 30}));
    EXPECT_EQ(s.BetTohyo, (std::array{0, 4}));
    EXPECT_EQ(s.BetList, (std::array{0, 0, 0, 3}));  // an index is rounded
    EXPECT_EQ((std::array{s.Money, s.MoneySum, s.MoneyMin, s.MoneyMax}),
              (std::array{200.0, 5000.0, 3000.0, 8000.5}));
    EXPECT_EQ((std::array{s.MoneyPay, s.MoneyStop, s.MinCheck, s.MaxCheck, s.NewOdds, s.BabaStop,
                          s.OdzGetCheck, s.OdzGetHour, s.OdzGetMinute}),
              (std::array{2, 1, 1, 1, 1, 1, 1, 6, 7}));
    EXPECT_EQ(s.OdzGetTime, "1530");
    EXPECT_EQ(s.OddsSiki, (std::array{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s.ViewerLayout, (std::array{1, 2, 3, 4, 5, 6, 0}));  // slot 6 is never stored

    // Printer keys and window positions are read by their windows.
    EXPECT_EQ(s.PrnZoom, 0);
    設定::Settings_LoadPrinter(s, 設定::TessaroIniPath(dir.path()));
    EXPECT_EQ((std::array{s.PrnZoom, s.PrnColor, s.PrnPaperSize, s.PrnOrientation}),
              (std::array{2, 1, 4, 1}));
    EXPECT_EQ(s.PrnCurrentX, 1.5);
    // Positions are kept as text: a fraction stays "15.5", a negative value becomes "0", and a
    // missing key also reads as "0".
    設定::Settings_LoadPositions(s, 設定::TessaroIniPath(dir.path()));
    EXPECT_EQ(s.MainTop, "0");  // a negative position reads as 0
    EXPECT_EQ(s.MainLeft, "1200");
    EXPECT_EQ(s.PayLeft, "15.5");
    EXPECT_EQ(s.DenWidth, "0");
}

// The obsolete "_1" keys are appended in a second [Private] header, which counts as the same
// section. Slots 0 to 2 can be stored, and slot 3 is refused. The values are scrambled, so dashes,
// spaces and "!" are dropped and full-width "Ａ" reads back as "A".
TEST(Settings, AccountsStoredByTessaroReadBackInQuorin) {
    TempDir dir;
    const std::string ini = 設定::TessaroIniPath(dir.path());
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, "1"));
    Write(ini, Read(ini) + "[Private]\r\nINET-ID_1=old\r\nPAT-NUMBER_1=old\r\n");
    ASSERT_TRUE(
        設定::Settings_StoreAccount(ini, 0, {"UserＡ01", "1234-5678", "９８７６", "Pass word!"}));
    ASSERT_TRUE(設定::Settings_StoreAccount(ini, 2, {"third", "3", "33", "333"}));
    EXPECT_FALSE(設定::Settings_StoreAccount(ini, 3, {"x", "x", "x", "x"}));
    ASSERT_TRUE(API::Ini_Write(ini, "Dir Directory", "OdzDir", "\\"));
    ASSERT_TRUE(API::Ini_Write(ini, "Dir Directory", "LzhDir", "C:\\Ovat\\Lzh"));
    ASSERT_TRUE(API::Ini_Write(ini, "Option", "NetSpeed", "1"));

    // None of the plain values, in the form it reads back, may appear in the file.
    const std::string bytes = Read(ini);
    for (const char* clear : {"UserA01", "12345678", "9876", "Password", "third"})
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
    EXPECT_EQ(bytes.find("_1="), std::string::npos);  // the obsolete keys are gone
    EXPECT_EQ(Mode(ini), 0600u);

    設定::Settings t;
    設定::Settings_Load(t, dir.path(), "1");
    EXPECT_EQ(t.Accounts[0].InetId, "usera01");  // Tessaro uses the user ID in lower case
    EXPECT_EQ(t.Accounts[0].PatId, "12345678");
    EXPECT_EQ(t.Accounts[0].PatNumber, "9876");
    EXPECT_EQ(t.Accounts[0].JnbPatNumber, "Password");
    EXPECT_EQ(t.Accounts[1].InetId, "");
    EXPECT_EQ(t.Accounts[2].JnbPatNumber, "333");
    EXPECT_EQ(t.OdzDir, dir / "Odz/");

    // QuorinSettings is filled from the same Tessaro.ini, and it returns its skipped messages
    // directly.
    設定::QuorinSettings q;
    const auto skipped = 設定::Settings_Load(q, dir.path());
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(q.InetId, "UserA01");  // Quorin uses it as stored
    EXPECT_EQ(q.PatId, "12345678");
    EXPECT_EQ(q.PatNumber, "9876");
    EXPECT_EQ(q.OdzDir, "");  // "\" alone: no odds folder for Quorin
    EXPECT_EQ(q.LzhDir, "C:/Ovat/Lzh/");
    EXPECT_EQ(q.NetSpeed, 1);
}

// Empty text, "\" and a lone slash between spaces give no folder. Otherwise "\" becomes "/" and
// exactly one trailing slash is kept, so "D:\Odz\" does not end up doubled.
TEST(Settings, QuorinFolderRule) {
    struct Case {
        const char* stored;
        const char* folder;
    } cases[] = {{"", ""},
                 {"\\", ""},
                 {"  /  ", ""},
                 {"D:\\Odz", "D:/Odz/"},
                 {"D:\\Odz\\", "D:/Odz/"},
                 {"/srv/odz", "/srv/odz/"}};
    for (const auto& c : cases) EXPECT_EQ(設定::QuorinFolder(c.stored), c.folder) << c.stored;
}

// Settings_Save writes the keys in a fixed order, with a bare "Tessaro.ini File Input" line under
// [Dir Directory]. The ten Kinds map to Tan through Pay, and any nonzero value is written as 1, so
// the 7 comes back as 1. A negative frmMainLeft is kept as -60.
TEST(QuorinIni, SavedInItsFixedOrderAndReadBack) {
    TempDir dir;
    設定::QuorinSettings s;
    s.OdzTime = 3;
    s.OdzStart = 10;
    s.OdzSave = 1;
    s.WebBrowser = 1;
    s.WindowState = 2;
    s.Kinds = {1, 0, 1, 0, 1, 1, 0, 1, 1, 7};
    s.frmMainTop = 1440;
    s.frmMainLeft = -60;
    ASSERT_TRUE(設定::Settings_Save(s, dir.path(), "2.0.1"));
    EXPECT_EQ(Read(dir / "Quorin.ini"),
              "[Quorin]\r\nVersion=2.0.1\r\n[Dir Directory]\r\nTessaro.ini File Input\r\n"
              "[Option]\r\nOdzTime=3\r\nOdzStart=10\r\nOdzSave=1\r\nWebBrowser=1\r\n"
              "WindowState=2\r\nTan=1\r\nWak=0\r\nUma=1\r\nTan2=0\r\nWide=1\r\nFuk3=1\r\n"
              "Tan3=0\r\nDen=1\r\nSei=1\r\nPay=1\r\n[Preview Window]\r\nfrmMainTop=1440\r\n"
              "frmMainLeft=-60\r\n");
    設定::QuorinSettings r;
    EXPECT_TRUE(設定::Settings_Load(r, dir.path()).empty());
    EXPECT_EQ(r.Kinds, (std::array{1, 0, 1, 0, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ((std::array{r.OdzTime, r.OdzStart, r.OdzSave, r.WebBrowser, r.WindowState,
                          r.frmMainTop, r.frmMainLeft}),
              (std::array{3, 10, 1, 1, 2, 1440, -60}));
}

TEST(QuorinIni, TheLastMatchingLineWinsFromLineTwoToLineHundred) {
    TempDir dir;
    std::string file = "Tan=1\r\n[Option]\r\nTan=0\r\nOdzTime=4\r\nTan=1\r\nWak 5\r\n";
    for (int i = 7; i <= 100; ++i) file += "filler\r\n";
    file += "Uma=1\r\nOdzTime=9\r\n";  // lines 101 and 102 are not read
    Write(dir / "Quorin.ini", file);
    設定::QuorinSettings q;
    const auto skipped = 設定::Settings_Load(q, dir.path());
    EXPECT_EQ(q.Kinds[0], 1);  // Tan: 0 then 1 gives 1
    EXPECT_EQ(q.Kinds[1], 0);  // "Wak 5" has no "=": no match reads as 0
    EXPECT_EQ(q.Kinds[2], 0);
    EXPECT_EQ(q.OdzTime, 4);
    EXPECT_TRUE(mentions(skipped, "Quorin.ini: 2 lines after line 100 not read"));

    // Loading into the same object again resets Kinds[0] to 0, because a key that is not found
    // does not keep its earlier value.
    Write(dir / "Quorin.ini", "Tan=1\r\n");  // line 1 is never searched
    設定::Settings_Load(q, dir.path());
    EXPECT_EQ(q.Kinds[0], 0);
}

// With no BrowserMode set, nothing about the browser is saved and the loaded value is empty. Once
// it is set, its section and "Quorin.exe=" line follow frmMainLeft at the end of the file.
TEST(QuorinIni, BrowserModeFollowsTheFixedLinesOnceSet) {
    TempDir dir;
    設定::QuorinSettings s;
    ASSERT_TRUE(設定::Settings_Save(s, dir.path(), "1.0.0"));
    EXPECT_EQ(Read(dir / "Quorin.ini").find("FEATURE"), std::string::npos);
    設定::QuorinSettings r;
    設定::Settings_Load(r, dir.path());
    EXPECT_FALSE(r.BrowserMode.has_value());  // no value: the label shows "err"

    s.BrowserMode = "11000";
    ASSERT_TRUE(設定::Settings_Save(s, dir.path(), "1.0.0"));
    const std::string file = Read(dir / "Quorin.ini");
    EXPECT_TRUE(
        file.ends_with("frmMainLeft=0\r\n[FEATURE_BROWSER_EMULATION]\r\nQuorin.exe=11000\r\n"))
        << file;
    設定::Settings_Load(r, dir.path());
    EXPECT_EQ(r.BrowserMode, "11000");
    EXPECT_EQ(r.Kinds, s.Kinds);  // the key matches no other line

    Write(dir / "Quorin.ini", "[Quorin]\r\nQuorin.exe=\r\n");
    設定::Settings_Load(r, dir.path());
    EXPECT_EQ(r.BrowserMode, "");  // an empty value is a value
}

// Order of choice: a "--home" value (as the next argument or after "="), then OVAT_HOME, then the
// executable's folder. A trailing slash is always added. The environment is cleared before the
// fallback is checked.
TEST(ProgramFolder, CommandLineThenEnvironmentThenExecutable) {
    ::setenv("OVAT_HOME", "/env/home", 1);
    EXPECT_EQ(設定::ProgramFolder({"--home", "/cli/home"}), "/cli/home/");
    EXPECT_EQ(設定::ProgramFolder({"-x", "--home=/cli/eq/"}), "/cli/eq/");
    EXPECT_EQ(設定::ProgramFolder({"--other"}), "/env/home/");
    ::unsetenv("OVAT_HOME");
    EXPECT_EQ(設定::ChosenProgramFolder({}), "");
    const std::string exe = 設定::ProgramFolder({"--home"});  // no value: not a choice
    EXPECT_EQ(exe, 設定::ExecutableFolder());
    EXPECT_EQ(exe.back(), '/');
    // The executable folder holds the test binary itself.
    EXPECT_TRUE(Exists(exe + "shared_tests"));
}

// Speeds 0 to 2 give 200, 500 and 1000 ms, while 3 and -1 both give 1500.
TEST(Settings, PollWaitByLineSpeed) {
    EXPECT_EQ(設定::PollWaitMs(0), 200);
    EXPECT_EQ(設定::PollWaitMs(1), 500);
    EXPECT_EQ(設定::PollWaitMs(2), 1000);
    EXPECT_EQ(設定::PollWaitMs(3), 1500);
    EXPECT_EQ(設定::PollWaitMs(-1), 1500);
}
