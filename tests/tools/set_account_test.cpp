#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "tests/shared/test_files.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome setAccount(const ovatdata::Args& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = ovatdata::SetAccount(args, in, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(SetAccount, StoresScrambledAsTheSettingsDialogDoes) {
    TempDir dir;
    const std::string home = dir / "home";
    Outcome r = setAccount({"1", "--home", home}, "Taro01\r\n12345678\r\n1234\r\nbank-pass\r\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "account 1 stored in " + home + "/Tessaro.ini\n");
    EXPECT_EQ(r.err,
              "note: ネットバンク認証パスワード: only digits and Latin letters are stored; "
              "the other characters were dropped\n");
    const std::string ini = home + "/Tessaro.ini";
    EXPECT_EQ(Mode(ini), 0600u);
    const std::string bytes = Read(ini);
    for (const char* clear : {"Taro01", "12345678", "1234", "bank"}) {
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
        EXPECT_EQ(r.out.find(clear), std::string::npos);
        EXPECT_EQ(r.err.find(clear), std::string::npos);
    }

    // Account 3 through OVAT_HOME; account 1 stays.
    ::setenv("OVAT_HOME", home.c_str(), 1);
    r = setAccount({"3"}, "third\n3\n33\n333");
    ::unsetenv("OVAT_HOME");
    ASSERT_EQ(r.code, 0) << r.err;

    設定::Settings t;
    設定::Settings_Load(t, home, "1");
    EXPECT_EQ(t.Accounts[0].InetId, "taro01");
    EXPECT_EQ(t.Accounts[0].PatId, "12345678");
    EXPECT_EQ(t.Accounts[0].PatNumber, "1234");
    EXPECT_EQ(t.Accounts[0].JnbPatNumber, "bankpass");
    EXPECT_EQ(t.Accounts[2].InetId, "third");
    EXPECT_EQ(t.Accounts[2].JnbPatNumber, "333");
    設定::QuorinSettings q;
    設定::Settings_Load(q, home);
    EXPECT_EQ(q.InetId, "Taro01");
    EXPECT_EQ(q.PatNumber, "1234");
}

TEST(SetAccount, LeavesTheSettingsReadableByTheirOwnerOnly) {
    TempDir dir;
    const std::string ini = dir / "Tessaro.ini";
    Write(ini, "[Tessaro]\r\n");
    auto store = [&] { return setAccount({"2", "--home", dir.path()}, "id\nnumber\npin\nbank\n"); };
    auto said = [](const Outcome& r) {
        return r.err.find(
                   ": readable by others (mode 666) until now; from now on by its owner only "
                   "(600)") != std::string::npos;
    };
    struct Step {
        unsigned before;  // the file's mode before the store
        bool told;
    } steps[] = {
        {0666, true},   // values written, the file tightened
        {0600, false},  // the same values: nothing to write, nothing to say
        {0666, true},   // the same values into a file made loose again: tightened unwritten
    };
    for (const Step& step : steps) {
        ::chmod(ini.c_str(), step.before);
        const Outcome r = store();
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Mode(ini), 0600u);
        EXPECT_EQ(said(r), step.told) << r.err;
    }
}

TEST(SetAccount, RefusesWhatItCannotStoreSafely) {
    TempDir dir;
    ::unsetenv("OVAT_HOME");
    struct Case {
        ovatdata::Args args;
        const char* input;
        const char* message;
    } cases[] = {
        {{"0", "--home", dir.path()}, "a\nb\nc\nd\n", "give the account number 1, 2 or 3"},
        {{"4", "--home", dir.path()}, "a\nb\nc\nd\n", "give the account number 1, 2 or 3"},
        {{"1", "secret", "--home", dir.path()},
         "a\nb\nc\nd\n",
         "values are read from standard input"},
        {{"1"}, "a\nb\nc\nd\n", "no program folder: give --home DIR or set OVAT_HOME"},
        {{"1", "--home", dir.path()}, "a\nb\nc\n", "expected 4 lines on standard input"},
        {{"1", "--home", dir / "file/sub"}, "a\nb\nc\nd\n", "cannot be made one"},
    };
    Write(dir / "file", "x");
    for (const auto& c : cases) {
        const Outcome r = setAccount(c.args, c.input);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("secret"), std::string::npos);
    }
    EXPECT_FALSE(Exists(dir / "Tessaro.ini"));
}
