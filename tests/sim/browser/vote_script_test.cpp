// The vote entry frameset's script in a real browser engine: choosing the
// venue, race and bet type refills the lists and the "Center" frame,
// "DETERMINATION" adds bets to the "Right" list, and clicking through the
// confirmation votes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <chrono>
#include <functional>
#include <thread>

#include "sim/server.h"
#include "sim/service.h"
#include "../sim_test_util.h"

using namespace simtest;

namespace {

QGuiApplication& App() {
    // QGuiApplication keeps references to argc and argv, so they are static to outlive the call.
    static int argc = 1;
    static char name[] = "sim_browser_tests";
    static char* argv[] = {name, nullptr};
    // The offscreen platform is used unless one is already set, and WebEngine's sandbox is turned
    // off when running as root.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this attribute set before the application object is built; the static
    // local makes construction happen only once per process.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QGuiApplication app(argc, argv);
    return app;
}

// Page loads and runJavaScript results arrive only through Qt's event loop. This pumps events for
// up to 20 ms per pass and naps 5 ms between passes until done() holds or the time runs out.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
        QThread::msleep(5);
    }
    return false;
}

// Returns the value of the script's last expression. If no callback arrives in time, it returns an
// invalid QVariant, which reads as false or 0.
QVariant Js(QWebEnginePage& page, const QString& code) {
    QVariant result;
    bool ready = false;
    page.runJavaScript(code, [&](const QVariant& v) {
        result = v;
        ready = true;
    });
    WaitFor([&] { return ready; });
    return result;
}

// Re-runs the script on every pass, so it polls for page state that appears after a load or a
// click.
bool JsTrue(QWebEnginePage& page, const QString& code, int ms = 15000) {
    return WaitFor([&] { return Js(page, code).toBool(); }, ms);
}

// F finds a named frame's document, or null. pick selects an option by its visible text and fires
// "change" so the page's own handlers run, returning the index or -1. tick checks a Center input
// by name and value and reports whether that input is enabled. The helpers are prepended to each
// script so they exist in whatever document is loaded.
const char kHelpers[] = R"JS(
function F(n) { return window.frames[n] ? window.frames[n].document : null; }
function pick(sel, text) {
  for (var i = 0; i < sel.options.length; i++)
    if (sel.options[i].text == text) {
      sel.selectedIndex = i;
      sel.dispatchEvent(new Event('change'));
      return i;
    }
  return -1;
}
function tick(name, value) {
  var items = F('Center').getElementsByName(name);
  for (var i = 0; i < items.length; i++) if (items[i].value == String(value)) { items[i].checked = true; return !items[i].disabled; }
  return false;
}
)JS";

TEST(VoteScript, ListsCenterAndRightFollowTheChoicesAndTheVoteGoesThrough) {
    App();
    sim::Service service(MakeOptions(3, "10:00", 4));
    sim::Server server(service);
    std::string error;
    ASSERT_TRUE(server.Bind("127.0.0.1", 0, error)) << error;
    // The server runs on its own thread so this thread stays free to pump Qt events.
    std::thread serving([&] { server.Run(); });
    struct Stop {
        sim::Server& s;
        std::thread& t;
        // The destructor also runs when an ASSERT returns early, so the server is always stopped
        // and joined.
        ~Stop() {
            s.Stop();
            t.join();
        }
    } stop{server, serving};

    // A race with a horse scratched all day, and three horses that run.
    const sim::Meeting* meeting = nullptr;
    const sim::Race* race = nullptr;
    int scratched = 0;
    for (const sim::Meeting& m : service.day().meetings)
        for (const sim::Race& r : m.races)
            for (const sim::Horse& h : r.horses)
                if (!race && m.day == 1 && h.scratchAt == sim::kAllDay && r.Runners() >= 9) {
                    meeting = &m;
                    race = &r;
                    scratched = h.no;
                }
    ASSERT_NE(race, nullptr);
    std::vector<int> runners;
    for (const sim::Horse& h : race->horses)
        if (h.no != scratched && runners.size() < 3) runners.push_back(h.no);

    QWebEngineProfile profile;  // off the record: its own cookies
    // Declared after the profile, so the page is destroyed first.
    QWebEnginePage page(&profile);
    const QString entry = QString::fromStdString(service.EntryUrl());
    page.load(QUrl(entry));
    ASSERT_TRUE(JsTrue(page, "!!document.forms.LOGIN"));
    // The trailing "true" makes the script's value a plain boolean. The login cookie then carries
    // over to the later loads in this profile.
    Js(page, "document.forms.LOGIN.MEMBERNUMR.value='12345678'; document.forms.LOGIN.MEMBERIDR.value='demo01';"
             "document.forms.LOGIN.submit(); true");
    ASSERT_TRUE(JsTrue(page, "document.body && document.body.innerText.indexOf('開催要領') >= 0"));

    page.load(QUrl(entry + "?HANDLERR=P200S"));
    // Waits until the Left form, Right's addBet function and the Bet_List form all exist, which
    // means the frames have loaded.
    ASSERT_TRUE(JsTrue(page, QString(kHelpers) +
                                 "!!(F('Left') && F('Left').forms.EntryForm && window.frames['Right'].addBet &&"
                                 " F('Right').forms.Bet_List)"));
    const QString left = "F('Left').forms.EntryForm";
    const QString venue = QString::fromStdString(meeting->venue);
    const QString raceNo = QString::number(race->no);

    // Venue, race, then bet type: each choice refills the next list.
    EXPECT_GE(Js(page, QString(kHelpers) + "pick(" + left + ".PLACE, '" + venue + "')").toInt(), 1);
    // After a venue is picked, the Race list starts with the "----" placeholder, and the bet type
    // list holds only its placeholder until a race is chosen.
    EXPECT_EQ(Js(page, QString(kHelpers) + left + ".Race.options[0].text").toString(), "----");
    EXPECT_GE(Js(page, QString(kHelpers) + left + ".Race.options.length").toInt(), 2);
    EXPECT_EQ(Js(page, QString(kHelpers) + left + ".shiki.options.length").toInt(), 1);
    EXPECT_GE(Js(page, QString(kHelpers) + "pick(" + left + ".Race, '" + raceNo + "')").toInt(), 1);
    EXPECT_EQ(Js(page, QString(kHelpers) + left + ".shiki.options[1].text").toString(), "単勝");

    struct Bet {
        QString type;
        const char* group;
        std::vector<int> nums;
        int units;
    };
    // Group "r" ticks positional inputs r1, r2 and so on, while "c" ticks every horse in the
    // single c1 group. The trio is given out of order.
    const std::vector<Bet> bets = {{"単勝", "r", {runners[0]}, 3},
                                   {"三連複", "c", {runners[2], runners[0], runners[1]}, 2},
                                   {"馬単", "r", {runners[1], runners[0]}, 4}};
    for (const Bet& b : bets) {
        ASSERT_GE(Js(page, QString(kHelpers) + "pick(" + left + ".shiki, '" + b.type + "')").toInt(), 1);
        // The "Center" frame is emptied at once and then shows the new type.
        ASSERT_TRUE(JsTrue(page, QString(kHelpers) + "!!F('Center') && !!F('Center').documentElement &&"
                                     " F('Center').documentElement.outerHTML.indexOf('式別：" + b.type + "') >= 0"));
        int k = 1;
        for (int n : b.nums) {
            QString name = b.group == std::string("c") ? "c1" : "r" + QString::number(k++);
            EXPECT_TRUE(Js(page, QString(kHelpers) + "tick('" + name + "', " + QString::number(n) + ")").toBool());
        }
        // A scratched horse's item is there and disabled.
        EXPECT_TRUE(Js(page, QString(kHelpers) + "var s = F('Center').getElementsByName('" +
                                 (b.group == std::string("c") ? "c1" : "r1") + "'); s[" + QString::number(scratched - 1) +
                                 "].disabled && s.length == " + QString::number(race->Runners()))
                        .toBool());
        // Sets the units, then DETERMINATION adds the bet to the Right list.
        Js(page, QString(kHelpers) + left + ".KINGAKU.value = '" + QString::number(b.units) + "'; " + left +
                     ".DETERMINATION.click(); true");
    }
    // Joins name=value for each Right input that has a class into one query-like string to search.
    QString groups = Js(page, QString(kHelpers) +
                                  "var a = [], x = F('Right').getElementsByTagName('input');"
                                  "for (var i = 0; i < x.length; i++) if (x[i].className) a.push(x[i].name + '=' + x[i].value);"
                                  "a.join('&')")
                         .toString();
    // Pads to two digits with a leading zero: 7 becomes "07".
    auto two = [](int n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    std::vector<int> trio = bets[1].nums;
    // Sorted because the expected combination lists the three horses in ascending order, whatever
    // order they were ticked in.
    std::sort(trio.begin(), trio.end());
    QString rd = "=20240102&JOCD_";
    // Bets 0 to 2 each carry the venue code, the day and the race number.
    for (int i = 0; i < 3; ++i) {
        QString n = QString::number(i);
        EXPECT_TRUE(groups.contains("PLACE_" + n + "=" + QString::fromStdString(meeting->code) + "&RACEDAY_" + n +
                                    rd + n + "=1&RACE_" + n + "=" + raceNo))
            << groups.toStdString();
    }
    // SUMMONEY is MONEY times 100: 3 units give 300.
    EXPECT_TRUE(groups.contains("SHIKI_0=1&MULTIFLG_0=0&HOUSHIKI_0=0&UMAKUMISTR_0=" + two(runners[0]) +
                                "&MONEY_0=3&SUMMONEY_0=300"));
    EXPECT_TRUE(groups.contains("UMAKUMISTR_1=" + two(trio[0]) + "-" + two(trio[1]) + "-" + two(trio[2]) +
                                "&MONEY_1=2&SUMMONEY_1=200"));
    EXPECT_TRUE(groups.contains("SHIKI_2=6&MULTIFLG_2=0&HOUSHIKI_2=0&UMAKUMISTR_2=" + two(runners[1]) + "-" +
                                two(runners[0]) + "&MONEY_2=4&SUMMONEY_2=400"));
    // 3 + 2 + 4 units give 900.
    EXPECT_EQ(Js(page, QString(kHelpers) + "F('Right').forms.Bet_List.TOTALBETMONEY.value").toString(), "900");

    // Choosing another race empties the "Center" frame at once.
    Js(page, QString(kHelpers) + "pick(" + left + ".Race, '" + QString::number(race->no == 1 ? 2 : race->no - 1) +
                 "'); true");
    EXPECT_FALSE(Js(page, QString(kHelpers) + "F('Center').documentElement.outerHTML.indexOf('式別') >= 0").toBool());

    // Through the confirmation by clicking, as a member would.
    Js(page, QString(kHelpers) + "F('Right').querySelector('input[value=\"投票内容確認へ\"]').click(); true");
    ASSERT_TRUE(JsTrue(page, "!!document.forms.BET_CHECK"));
    EXPECT_EQ(Js(page, "document.getElementsByTagName('div')[0].innerText").toString(), "投票内容確認");
    // The total entered matches the 900 on the Right list before the vote button is clicked.
    Js(page, "document.forms.BET_CHECK.MEMBERPASSR.value = '1234'; document.forms.BET_CHECK.TOTALMONEYR.value = '900';"
             "document.querySelector('input[value=\"投票する\"]').click(); true");
    ASSERT_TRUE(JsTrue(page, "document.body && document.body.innerText.indexOf('投票完了') >= 0"));
    // Counts cells whose text is exactly ○ and expects one for each of the three bets.
    EXPECT_EQ(Js(page, "var c = 0, t = document.getElementsByTagName('td');"
                       "for (var i = 0; i < t.length; i++) if (t[i].innerText == '○') c++; c")
                  .toInt(),
              3);
}

}  // namespace
