// ovat-web read-page on saved pages of the stand-in service: every kind is
// read as a collection run reads it, whatever the page's encoding, and a
// page cut short or altered is refused with the reason that names what was
// missing.
#include "tools/ovat-web/read_page.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "collector/readers/page_kinds.h"
#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "tests/collector/sim_pages.h"
#include "tests/support/temp_folder.h"

using namespace collecttest;

namespace {

struct Answer {
    int code = -1;
    QJsonObject json;
    std::string err;
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The pages of one race of the day, as the service sends them (CP932).
class ReadPage : public ::testing::Test {
  protected:
    SimRace f = RaceWith(12, true);
    testsupport::TempFolder folder;

    std::string Date() const { return f.M().date.Yyyymmdd(); }
    std::string Odds(int code, int first = 1) const {
        return sim::OddsPage(Context(f.day, 600), f.M(), f.R(), code, first);
    }
    std::string Card() const {
        return sim::RaceCardPage(Context(f.day, f.R().post - 10), f.M(), f.R());
    }
    std::string Result(int minute) const {
        return sim::ResultPage(Context(f.day, minute), f.M(), f.R());
    }
    std::string Payouts() const { return sim::PayoutListPage(Context(f.day, 20 * 60), f.M()); }

    // Writes `html` as CP932 (or as it is) and gives the file's path.
    std::string Save(const std::string& name, const std::string& html, bool cp932 = true) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary) << (cp932 ? cp932::fromUtf8(html) : html);
        return path;
    }
    // The pages of first horses 1..12 of a trio (8) or trifecta (9) page.
    std::vector<std::string> HorsePages(int code) {
        std::vector<std::string> files;
        for (int i = 1; i <= f.N(); ++i)
            files.push_back(Save("h" + std::to_string(code) + "-" + std::to_string(i) + ".html",
                                 Odds(code, i)));
        return files;
    }

    Answer Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        Answer a;
        a.code = ovatweb::ReadPage(args, out, err);
        a.err = err.str();
        a.json = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
        return a;
    }
};

// The HTML cut in the middle of the cells of class `cls`.
std::string CutAtMiddle(const std::string& html, const std::string& cls) {
    std::vector<size_t> at;
    for (size_t p = html.find(cls); p != std::string::npos; p = html.find(cls, p + 1))
        at.push_back(p);
    EXPECT_GE(at.size(), 2u) << cls;
    return at.empty() ? html : html.substr(0, at[at.size() / 2]);
}

std::string Replaced(std::string html, const std::string& from, const std::string& to) {
    const size_t at = html.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) html.replace(at, from.size(), to);
    return html;
}

// The lines a reading wrote below `folder`, by file name below it: of a
// payout list those of the races the page gave in full, of any other file
// those that are not blank.
std::map<std::string, std::vector<std::string>> SavedLines(const std::string& folder,
                                                           const std::vector<int>& payRaces) {
    std::map<std::string, std::vector<std::string>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        const std::string path = e.path().string();
        auto& lines = files[path.substr(folder.size())];
        const std::string bytes = records::ReadWholeFile(path).value_or("");
        const std::vector<std::string_view> all = records::SplitLines(bytes);
        if (e.path().extension() == ".pay") {
            for (int r : payRaces)
                lines.push_back(cp932::toUtf8(all.at(static_cast<size_t>(r - 1))));
            continue;
        }
        for (std::string_view l : all)
            if (l.find_first_not_of(' ') != std::string_view::npos)
                lines.push_back(cp932::toUtf8(l));
    }
    return files;
}

TEST_F(ReadPage, EveryKindPrintsWhatACollectionRunSaves) {
    const struct {
        const char* kind;  // as given to --kind
        int readerKind;
        std::function<std::vector<std::string>()> pages;
        const char* ext;
    } cases[] = {
        {"win", 1, [&] { return std::vector{Save("p.html", Odds(1))}; }, ".tan"},
        {"2", 2, [&] { return std::vector{Save("p.html", Odds(3))}; }, ".wak"},
        {"uma", 3, [&] { return std::vector{Save("p.html", Odds(5))}; }, ".uma"},
        {"exacta", 4, [&] { return std::vector{Save("p.html", Odds(6))}; }, ".tan2"},
        {".wide", 5, [&] { return std::vector{Save("p.html", Odds(7))}; }, ".wide"},
        {"trio", 6, [&] { return HorsePages(8); }, ".fuk3"},
        {"TRIFECTA", 7, [&] { return HorsePages(9); }, ".tan3"},
        {"card", 8, [&] { return std::vector{Save("p.html", Card())}; }, ".den"},
        {"sei", 9, [&] { return std::vector{Save("p.html", Result(f.R().post + 10))}; }, ".sei"},
        {"10", 10, [&] { return std::vector{Save("p.html", Payouts())}; }, ".pay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> args = c.pages();
        // What the collector's reader saves of the same pages, handed over
        // as a run hands them (parsed from the UTF-8 the browser gives).
        std::vector<web::Document> docs;
        for (const std::string& file : args) {
            const std::optional<std::string> bytes = records::ReadWholeFile(file);
            docs.push_back(Parse(cp932::toUtf8(bytes.value_or(""))));
        }
        const std::string runFolder =
            (folder.path() / ("run-" + std::to_string(c.readerKind))).string() + "/";
        std::filesystem::create_directories(runFolder);
        const collector::KindReading run = collector::ReadKind(
            c.readerKind, docs.front(), {runFolder, Date(), "", true},
            [&docs](int horse) { return docs[static_cast<size_t>(horse - 1)]; });
        ASSERT_TRUE(run.result.Saved()) << run.result.Text();

        args.insert(args.end(), {"--kind", c.kind, "--date", Date()});
        const Answer a = Run(args);
        ASSERT_EQ(a.code, 0) << a.err;
        EXPECT_EQ(a.json["status"].toString(), "saved");
        EXPECT_EQ(a.json["pages"].toArray().first().toObject()["encoding"].toString(), "cp932");
        const QJsonArray files = a.json["files"].toArray();
        const auto saved = SavedLines(runFolder, run.races);
        ASSERT_EQ(files.size(), static_cast<qsizetype>(saved.size()));
        for (const QJsonValue& v : files) {
            const QJsonObject file = v.toObject();
            const std::string name = file["name"].toString().toStdString();
            ASSERT_TRUE(saved.count(name)) << name;
            std::vector<std::string> lines;
            for (const QJsonValue& l : file["lines"].toArray())
                lines.push_back(l.toString().toStdString());
            EXPECT_EQ(lines, saved.at(name)) << name;
            EXPECT_TRUE(file["record"].isObject()) << file["problem"].toString().toStdString();
        }
        EXPECT_TRUE(a.json["file"].toString().endsWith(c.ext))
            << a.json["file"].toString().toStdString();
        QJsonObject record = files.first().toObject()["record"].toObject();
        if (record.contains("races")) record = record["races"].toArray().first().toObject();
        EXPECT_EQ(record["Baba"].toString(), q(f.M().venue));
    }
}

TEST_F(ReadPage, AUtf8PageReadsAsItsCp932Original) {
    const std::string html = Odds(1);
    const Answer sjis = Run({Save("sjis.html", html), "--kind", "1", "--date", Date()});
    const Answer utf8 = Run({Save("utf8.html", html, false), "--kind", "1", "--date", Date()});
    const Answer bom =
        Run({Save("bom.html", "\xEF\xBB\xBF" + html, false), "--kind", "1", "--date", Date()});
    ASSERT_EQ(sjis.code, 0) << sjis.err;
    EXPECT_EQ(utf8.json["pages"].toArray().first().toObject()["encoding"].toString(), "utf-8");
    EXPECT_EQ(bom.json["pages"].toArray().first().toObject()["encoding"].toString(), "utf-8");
    EXPECT_EQ(utf8.json["files"], sjis.json["files"]);
    EXPECT_EQ(bom.json["files"], sjis.json["files"]);
}

TEST_F(ReadPage, APayoutListShowsTheRaceAsked) {
    const Answer a = Run({Save("pay.html", Payouts()), "--kind", "payouts", "--race", "2"});
    ASSERT_EQ(a.code, 0) << a.err;
    const QJsonObject file = a.json["files"].toArray().first().toObject();
    ASSERT_EQ(file["lines"].toArray().size(), 1);
    EXPECT_EQ(file["record"].toObject()["race"].toObject()["record"].toInt(), 2);
    EXPECT_TRUE(file["lines"].toArray().first().toString().contains(q(Date() + " 2R")));
}

TEST_F(ReadPage, ARefusedPageNamesWhatIsMissing) {
    const sim::PageContext ctx = Context(f.day, 600);
    const struct {
        const char* what;
        const char* kind;
        std::function<std::vector<std::string>()> pages;
        const char* status;
        const char* reason;  // a part of the reader's reason
        const char* servicePage = "";
    } cases[] = {
        {"win cut short", "win",
         [&] { return std::vector{Save("p.html", CutAtMiddle(Odds(1), "odds_fuku"))}; },
         "incomplete", "がありません"},
        {"win without time stamp", "win",
         [&] { return std::vector{Save("p.html", Replaced(Odds(1), "現在", ""))}; },
         "no-time-stamp", "「…現在」も「最終オッズ」もありません"},
        {"win without venue list", "win",
         [&] {
             return std::vector{Save("p.html", Replaced(Odds(1), "name=\"PLACE\"", "name=\"X\""))};
         },
         "not-the-page", "場名の選択 PLACE がありません"},
        {"exacta page read as win", "win", [&] { return std::vector{Save("p.html", Odds(6))}; },
         "not-the-page", "のページです"},
        {"bracket without its exacta table", "bracket",
         [&] {
             return std::vector{Save("p.html", Replaced(Odds(3), "枠番連勝単式オッズ", "枠単"))};
         },
         "incomplete", "表「枠番連勝単式オッズ」がありません"},
        {"bracket cut short", "bracket",
         [&] { return std::vector{Save("p.html", CutAtMiddle(Odds(3), "odds_wakutan"))}; },
         "incomplete", "枠単 "},
        {"quinella cut short", "quinella",
         [&] { return std::vector{Save("p.html", CutAtMiddle(Odds(5), "odds_umaren"))}; },
         "incomplete", "がありません）"},
        {"wide cut short", "wide",
         [&] { return std::vector{Save("p.html", CutAtMiddle(Odds(7), "odds_wide"))}; },
         "incomplete", "がありません）"},
        {"trio with a horse page cut short", "trio",
         [&] {
             std::vector<std::string> files = HorsePages(8);
             files[2] = Save("cut.html", CutAtMiddle(Odds(8, 3), "odds_sanpuku"));
             return files;
         },
         "incomplete", "がありません）"},
        {"trifecta without its other horse pages", "trifecta",
         [&] { return std::vector{Save("p.html", Odds(9))}; }, "incomplete",
         "2番の頁を読めませんでした"},
        {"card cut short", "card",
         [&] { return std::vector{Save("p.html", CutAtMiddle(Card(), "<tr><td>"))}; }, "incomplete",
         "12頭のうち"},
        {"result before the race", "result",
         [&] { return std::vector{Save("p.html", Result(f.R().post - 10))}; }, "not-yet",
         "着順がまだありません"},
        {"result cut short", "result",
         [&] {
             return std::vector{
                 Save("p.html", CutAtMiddle(Result(f.R().post + 10), "border_none"))};
         },
         "incomplete", "払戻の表が"},
        {"error page as payout list", "payouts",
         [&] {
             return std::vector{
                 Save("p.html", sim::ErrorPage(ctx, "ただいまの時間は受付できません"))};
         },
         "not-the-page", "table-01 wp_payout_section1 がありません", "error page"},
        {"sign-in page as race card", "card",
         [&] { return std::vector{Save("p.html", sim::SignInPage(ctx))}; }, "not-the-page",
         "tbl_01 tbl_01_sub がありません", "session has ended"},
        {"not in service as trio", "trio",
         [&] { return std::vector{Save("p.html", sim::NotInServicePage(ctx))}; }, "not-the-page",
         "場名の選択 PLACE がありません", "not in service"},
        {"empty file", "exacta", [&] { return std::vector{Save("p.html", "")}; }, "not-the-page",
         "レースの選択 Race がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.pages();
        args.insert(args.end(), {"--kind", c.kind, "--date", Date()});
        const Answer a = Run(args);
        EXPECT_EQ(a.code, 1) << a.err;
        EXPECT_EQ(a.json["status"].toString(), c.status);
        const std::string detail = a.json["detail"].toString().toStdString();
        EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
        EXPECT_NE(a.err.find(detail), std::string::npos) << a.err;
        EXPECT_TRUE(a.json["files"].toArray().isEmpty());
        EXPECT_TRUE(a.json["service_page"].toString().contains(c.servicePage))
            << a.json["service_page"].toString().toStdString();
    }
}

TEST_F(ReadPage, ABadCommandLineIsTold) {
    const std::string page = Save("p.html", Odds(1));
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--kind", "win"}, "needs the page file"},
        {{page}, "needs the kind"},
        {{page, "--kind", "place"}, "--kind takes"},
        {{page, "--kind", "11"}, "--kind takes"},
        {{page, "--kind", "win", "--race", "2"}, "payout list only"},
        {{page, "--kind", "payouts", "--race", "13"}, "--race takes"},
        {{page, "--kind", "win", "--date", "2024-01-02"}, "--date takes"},
        {{page, page, "--kind", "win"}, "several"},
        {{(folder.path() / "none.html").string(), "--kind", "win"}, "cannot be read"},
        {{folder.path().string(), "--kind", "win"}, "cannot be read"},
        {{page, "--kind", "win", "--speed", "2"}, "unknown option"},
    };
    for (const auto& c : cases) {
        const Answer a = Run(c.args);
        EXPECT_EQ(a.code, 2) << c.message;
        EXPECT_NE(a.err.find(c.message), std::string::npos) << a.err;
    }
}

}  // namespace
