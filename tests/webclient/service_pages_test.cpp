// The readers of the service's pages on saved pages and on pages made by
// the stand-in service, without a browser: meeting overview and meeting
// pages into "Ovatinfo.txt" lines, the sign-in page, the deposit pages and
// the balance inquiry.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/race/cp932.h"
#include "shared/schedule/ovatinfo.h"
#include "tests/webclient/sim_site.h"
#include "webclient/pages/meeting_info.h"
#include "webclient/pages/service_pages.h"

using namespace web;
using webtest::SimSite;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(OVAT_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A page of the site as the service sends it, parsed.
Document get(SimSite& site, const std::string& address, const std::string& body = "") {
    return Document::Parse(site.Serve({address, body}).doc.html, address);
}

Document signedIn(SimSite& site) {
    get(site, site.Entry() + "?HANDLERR=P001S",
        "HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1"
        "&MEMBERNUMR=12345678&MEMBERIDR=demo01");
    return get(site, site.Entry() + "?HANDLERR=P100S");
}

std::string text(const std::string& cp932Line, long offset, long width) {
    return cp932::toUtf8(cp932Line.substr(static_cast<size_t>(offset), static_cast<size_t>(width)));
}

}  // namespace

TEST(MeetingPages, OverviewAndMeetingLinks) {
    SimSite site({"--meetings", "3", "--next-day", "1"});
    const Document top = signedIn(site);
    ASSERT_TRUE(IsMeetingOverview(top));
    EXPECT_EQ(OtherDayAddress(top), site.Entry() + "?HANDLERR=P100S&DAY=2");
    const std::string first = FirstMeetingAddress(top);
    const auto& meetings = site.service.day().meetings;
    EXPECT_EQ(first, site.Entry() + "?HANDLERR=P110S&DAY=1&JYO=" + meetings[0].code);

    const Document meeting = get(site, first);
    EXPECT_FALSE(IsMeetingOverview(meeting));
    EXPECT_EQ(MeetingAddresses(meeting),
              (std::vector<std::string>{
                  site.Entry() + "?HANDLERR=P110S&DAY=1&JYO=" + meetings[1].code,
                  site.Entry() + "?HANDLERR=P110S&DAY=1&JYO=" + meetings[2].code}));

    // The other day's overview links back to today only.
    const Document nextDay = get(site, OtherDayAddress(top));
    EXPECT_EQ(OtherDayAddress(nextDay), site.Entry() + "?HANDLERR=P100S&DAY=1");

    SimSite single({"--next-day", "0"});
    EXPECT_EQ(OtherDayAddress(signedIn(single)), "");
}

TEST(MeetingPages, LinesOfAServiceMeetingPageAreTheFileLayout) {
    SimSite site;
    signedIn(site);
    const sim::Meeting& m = site.service.day().meetings[1];
    const std::string address = site.Entry() + "?HANDLERR=P110S&DAY=1&JYO=" + m.code;
    MeetingInfoRun run;
    run.serial = 1;
    run.spanLinks = {"left over from an earlier page"};
    ReadMeetingPage(get(site, address), 1, run);
    EXPECT_EQ(run.serial, 2);
    EXPECT_TRUE(run.skipped.empty());
    ASSERT_EQ(run.lines.size(), m.races.size());
    for (const sim::Race& r : m.races) {
        char key[8];
        std::snprintf(key, sizeof key, "1%s%02d", m.code.c_str(), r.no);
        schedule::InfoLine want{"1",
                                "2",
                                m.date.Japanese(),
                                "10:00",
                                m.venue,
                                m.code,
                                m.round < 10 ? "0" + std::to_string(m.round) : std::to_string(m.round),
                                m.dayNo < 10 ? "0" + std::to_string(m.dayNo) : std::to_string(m.dayNo),
                                std::to_string(r.no) + "R",
                                sim::Hhmm(r.post),
                                RaceNameForFile(r.name),
                                site.Entry() + "?HANDLERR=P160S&RK=" + key,
                                m.weather + "／" + m.going,
                                site.Entry() + "?HANDLERR=P120S&RK=" + key,
                                "発売中",
                                "",
                                std::to_string(r.Runners()) + "頭",
                                address};
        EXPECT_EQ(run.lines[static_cast<size_t>(r.no - 1)], schedule::OvatinfoLine(want))
            << "race " << r.no;
    }
}

TEST(MeetingPages, EdgeCasesOfTheRaceTable) {
    const Document page = Document::Parse(fixture("meeting_edge.html"),
                                          "https://ovat.example/keiba/pc?HANDLERR=P110S");
    EXPECT_EQ(OtherDayAddress(page), "");
    MeetingInfoRun run;
    ReadMeetingPage(page, 2, run);
    // Race 2's last cell has no link: that row is not written.
    ASSERT_EQ(run.lines.size(), 2u);
    const std::string& one = run.lines[0];
    ASSERT_EQ(one.size(), 500u);
    EXPECT_EQ(text(one, 0, 47), "2 1 2024年11月30日  9:41 船橋" + std::string(10, ' ') + "20 12 04");
    EXPECT_EQ(text(one, 47, 10), "  1R 10:30");
    // A 70-byte name keeps its first 30 characters; no links: blank addresses.
    EXPECT_EQ(text(one, 58, 60), "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ１２３４");
    EXPECT_EQ(one.substr(118, 60), std::string(60, ' '));
    EXPECT_EQ(one.substr(198, 100), std::string(100, ' '));
    EXPECT_EQ(text(one, 298, 8), "発売前  ");
    EXPECT_EQ(one.substr(306, 60), std::string(60, ' '));
    EXPECT_EQ(text(one, 366, 6), "12頭  ");
    EXPECT_EQ(TrimText(text(one, 372, 128)),
              "https://ovat.example/keiba/pc?HANDLERR=P110S&DAY=1&JYO=20");

    const std::string& three = run.lines[1];
    EXPECT_EQ(text(three, 47, 4), "  3R");
    EXPECT_EQ(TrimText(text(three, 118, 60)),
              "https://ovat.example/keiba/pc?HANDLERR=P160S&RK=12003");
    EXPECT_EQ(text(three, 298, 8), "締切    ");
}

TEST(MeetingPages, RaceNamesForTheFile) {
    EXPECT_EQ(RaceNameForFile("短い名前"), "短い名前");
    const std::string sixty(30, 'a');
    EXPECT_EQ(RaceNameForFile(sixty + "ああああああああああああああああ"), sixty);
    EXPECT_EQ(RaceNameForFile(std::string(61, 'b')), std::string(30, 'b'));
}

TEST(SignInPage, BodyKeepsEveryKeyInOrder) {
    // Hidden fields without values still give their keys.
    const Document page = Document::Parse(
        "<html><body><div>ログイン</div><form name=LOGIN>"
        "<input type=hidden name=LOGIN_KIND value=><input type=hidden name=HANDLERR>"
        "<input type=hidden name=LOGINR value=''><input type=hidden name=BEFOREHANDLERR>"
        "<input type=hidden name=K_LOGIN_INFO>加入者番号<input name=MEMBERNUMR>"
        "<input name=MEMBERIDR></form></body></html>");
    EXPECT_TRUE(IsSignInPage(page));
    EXPECT_EQ(SignInBody(page, "12345678", "demo01"),
              "HANDLERR=&LOGINR=&BEFOREHANDLERR=&K_LOGIN_INFO=&LOGIN_KIND=&MEMBERNUMR=12345678"
              "&MEMBERIDR=demo01");

    // No input fields, or no sign-in label: not a sign-in page.
    EXPECT_FALSE(IsSignInPage(Document::Parse("<div>加入者番号</div>")));
    EXPECT_FALSE(IsSignInPage(Document::Parse("<div>照会</div><input name=x>")));
    EXPECT_EQ(PageHeading(Document::Parse("<p>x</p><div>\n 残高／受付番号照会 \r\n</div>")),
              "残高／受付番号照会");
}

TEST(DepositPages, MailChoiceAndConfirmation) {
    struct Case {
        const char* first;
        const char* second;
        const char* choice;
    } cases[] = {{"", "", "0"}, {"checked", "", "1"}, {"", "checked", "0"}, {"checked", "checked", "0"}};
    for (const Case& c : cases) {
        const Document page = Document::Parse(
            std::string("<form name=nyukinForm><input type=radio name=MAILR value=1 ") + c.first +
            "><input type=radio name=MAILR value=0 " + c.second + "></form>");
        EXPECT_EQ(CheckedChoice(page, "nyukinForm", "MAILR", "0"), c.choice)
            << c.first << "/" << c.second;
    }

    // The service's confirmation page: seven inputs and a button, the key fifth.
    SimSite site;
    signedIn(site);
    const Document confirm =
        get(site, site.Entry(), DepositAmountBody("3000", "1"));
    EXPECT_EQ(PageHeading(confirm), "入金指示確認");
    const std::string body = DepositConfirmBody(confirm, "1234");
    EXPECT_TRUE(body.starts_with(
        "HANDLERR=P602S&BEFOREHANDLERR=P601S&ENTERR=3000&MAILR=1&NYUKINKEYR="));
    EXPECT_TRUE(body.ends_with("&MEMBERPASSR=1234&PWDOMITCHK=0"));
    const Document result = get(site, site.Entry(), body);
    EXPECT_TRUE(IsDepositResult(result));
    EXPECT_FALSE(IsDepositResult(confirm));

    // A form with no more than six inputs gives an empty item for the key.
    const Document small = Document::Parse(
        "<form name=nyukinForm><input name=HANDLERR value=P602S><input name=ENTERR value=1>"
        "</form>");
    EXPECT_EQ(DepositConfirmBody(small, "1"),
              "HANDLERR=P602S&BEFOREHANDLERR=&ENTERR=1&MAILR=&&MEMBERPASSR=1&PWDOMITCHK=0");
}

TEST(BalancePage, TheServiceInquiryIntoTheFile) {
    SimSite site;
    signedIn(site);
    const Document page = get(site, site.Entry(), "HANDLERR=P302S");
    const std::vector<std::string> cells = TableCellTexts(page);
    ASSERT_GE(cells.size(), 12u);
    EXPECT_EQ(cells[0], "銀行預金金額 *1");
    EXPECT_EQ(cells[1], "1,000,000");
    const std::string line = records::BankLineFromCells(cells);
    EXPECT_EQ(cp932::toUtf8(line),
              "銀行預金金額         1,000,000当日購入金額                 0"
              "当日払戻／返還金額           0振替予定金額                 0"
              "購入限度額             100,000購入可能件数3000");
}
