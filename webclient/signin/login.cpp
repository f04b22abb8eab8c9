/*
 * Signs in to the service and works the account pages in the driver's own window, and opens menu
 * pages in a fresh outside window for 倶楽部. Each public routine first calls Begin() to clear the
 * report, then logs progress with Step and the reason for failure with Fail. Login_Auto picks the
 * navigator or collector path from the driver's program. Both paths post through postSignIn and
 * then answer the pages in kNotices, in order, before looking for the meeting-guide text. Balance
 * and meeting information end up as files under the program folder, and Login_Check reads the
 * balance file's modification time to judge its result.
 */
#include "webclient/signin/login.h"

#include <sys/stat.h>

#include <ctime>

#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/settings/wait.h"
#include "webclient/pages/service_pages.h"

namespace ログイン {

using web::Document;
using web::PageDriver;
using web::Target;

namespace {

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Accounts are shown counted from 1, so index 0 becomes "account 1".
std::string accountName(int account) {
    return "account " + std::to_string(account + 1);
}

// Modification time of a file in nanoseconds since the epoch; -1 when it
// is missing.
long long modifiedNs(const std::string& path) {
    // A file that stat cannot reach counts as missing, which gives -1; Login_Check treats that as
    // not renewed.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return -1;
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The file system's "now", in the unit of modifiedNs.
long long fileClockNowNs() {
    // CLOCK_REALTIME shares the epoch and unit of modifiedNs, so Login_Check can compare the two
    // values directly.
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

// info_ is declared after folder_, so it is built from the folder already moved into folder_, not
// from the moved-from argument; reordering these members would change that.
Client::Client(PageDriver& driver, std::string programFolder, schedule::MeetingSchedule& schedule,
               Hooks hooks)
    : driver_(driver),
      folder_(std::move(programFolder)),
      schedule_(schedule),
      hooks_(std::move(hooks)),
      info_(driver, folder_) {
    // The meeting information reader reloads this client's schedule after it writes Ovatinfo.txt.
    info_.schedule = &schedule_;
    // The load option's program is fixed here from the driver's program.
    info_.loadOptions.program =
        Tessaro() ? schedule::Program::Tessaro : schedule::Program::Quorin;
}

void Client::Status(int panel, const std::string& text) {
    if (hooks_.status) hooks_.status(panel, text);
}

void Client::Settle() {
    // AddTime books the wait under the driver's settling statistics for as long as `t` lives.
    web::AddTime t(driver_.Stats().settling);
    WaitMs(settleMs);
}

std::string Client::entryProblem() {
    // The page is upper-cased before it is classified.
    const std::string html = web::UpperAscii(driver_.Page_Html());
    switch (web::ClassifyPage(html)) {
        case web::PageVerdict::kNotInService:
            // When the driver has stopped sending, a note is added to the not-in-service text.
            return std::string("the service is not in service now (サービスしておりません)") +
                   (driver_.SendStop() ? "; automatic sending is stopped for the day" : "");
        case web::PageVerdict::kCannotDisplay:
            return "the entry page cannot be displayed: no connection to " + driver_.EntryUrl();
        case web::PageVerdict::kError:
            return "the service answered the entry page with an error page (エラー), three "
                   "times";
        default:
            return "the entry page did not arrive from " + driver_.EntryUrl();
    }
}

namespace {

// The pages the service may put between the sign-in and its menu, in the
// order they come: the box to tick and the answer to post.
struct Notice {
    std::string_view marker;
    const char* field;
    const char* form;
    std::string_view answer;
    const char* step;
};
// The order matters: AnswerNotices handles the consent page before the mail-address notice.
constexpr Notice kNotices[] = {
    {web::kConsentMarker, "DOUI", "Menu", web::kConsentBody, "terms consent (PC規約同意) answered"},
    {web::kMailNoticeMarker, "MAIL_NOTICE", "MENU2", web::kMailNoticeBody,
     "mail-address notice answered"},
};

}  // namespace

// Only the visible sign-in fields are filled; postSignIn then sends the same two values in the
// body built by SignInBody.
void FillSignIn(web::BrowserHost& host, const Values& values) {
    host.SetValue(Target("MEMBERNUMR"), values.PatId);
    host.SetValue(Target("MEMBERIDR"), values.InetId);
}

bool Client::postSignIn(const Document& page, const Values& values, const std::string& base) {
    FillSignIn(driver_.Window()->Host(), values);
    const bool loaded =
        driver_.Page_Load(base + std::string(web::kSignInQuery),
                          web::SignInBody(page, values.PatId, values.InetId));
    // Either way the post counts as made; the caller judges the sign-in by the page that follows.
    Step(loaded ? "sign-in posted" : "sign-in posted; the answer did not arrive cleanly");
    return loaded;
}

// AnswerNotices re-reads the HTML for each notice, so the mail notice is seen only if it shows
// after the consent was answered. `loaded` takes the result of the last post and keeps its value
// when no notice shows. The box is ticked only when a host exists, but the answer is posted either
// way.
void Client::AnswerNotices(const std::function<std::string()>& html,
                           const std::function<web::BrowserHost*()>& host,
                           const std::function<bool(const std::string&)>& post, bool& loaded) {
    for (const Notice& n : kNotices) {
        if (!has(html(), n.marker)) continue;
        if (web::BrowserHost* h = host()) h->SetChecked(Target(n.field).InForm(n.form), true);
        loaded = post(std::string(n.answer));
        Step(n.step);
    }
}

void Client::answerNotices(const std::string& base, bool& loaded) {
    // This binds the shared notice handling to the program's own window, posting to `base`.
    AnswerNotices([this] { return driver_.Page_Html(); },
                  [this] { return driver_.Window() ? &driver_.Window()->Host() : nullptr; },
                  [this, &base](const std::string& body) { return driver_.Page_Load(base, body); },
                  loaded);
}

bool Client::Login_Auto(int account, const Values& values) {
    Begin();
    // Clearing the meeting counts keeps a failed run from reporting the counts of an earlier one.
    meetingInfo_ = {};
    return Tessaro() ? autoNavigator(account, values) : autoCollector(values);
}

bool Client::autoNavigator(int account, const Values& values) {
    // The PIN is required here as well, even though the sign-in post does not carry it.
    if (values.InetId.empty() || values.PatId.empty() || values.PatNumber.empty()) {
        Fail("the sign-in values of " + accountName(account) + " are not set");
        return false;
    }
    Status(4, "");
    if (!driver_.Page_IsOpen()) driver_.Page_Show();
    // The window is minimised only when the hook exists, returns true and a window is open.
    if (hooks_.runMinimized && hooks_.runMinimized() && driver_.Window())
        driver_.Window()->Minimize();

    const std::string entry = driver_.EntryUrl();
    if (!driver_.Page_Load(entry, "")) {
        Fail(entryProblem());
        return false;
    }
    Step("entry page loaded");
    // After one settle, a page with no input fields gets a second settle and is read again, giving
    // a slow page a second chance.
    Settle();
    Document page = driver_.Page_Document();
    if (web::InputCount(page) == 0) {
        Settle();
        page = driver_.Page_Document();
    }

    bool result = false;
    // A page that still has no input fields after both settles is taken as the service being
    // stopped.
    if (web::InputCount(page) == 0) {
        Status(4, kServiceStoppedPanel);
        Fail("the service is stopped (サービス停止): the entry page has no input fields");
    } else if (web::IsSignInPage(page)) {
        bool loaded = postSignIn(page, values, entry);
        answerNotices(entry, loaded);
        // Only a sign-in the service took leads to its menu. The top menu
        // alone proves nothing: a refused sign-in leaves an older session
        // (perhaps of another account) in the window, and without one the
        // sign-in page that comes back loads just as well.
        const bool menu = has(driver_.Page_Document().OuterText(), web::kMeetingGuide);
        // Meeting information and the balance are read only while the menu is showing. The balance
        // read loads the inquiry pages, which is why the top menu is loaded again afterwards.
        if (menu) {
            Step("signed in");
            meetingInfo_ = info_.Get_KAISAI();
            Step("meeting information read: " + std::to_string(meetingInfo_.meetings) +
                 " meetings, " + std::to_string(meetingInfo_.lines) + " races" +
                 (meetingInfo_.written ? ", Ovatinfo.txt written" : ", Ovatinfo.txt NOT written"));
            if (bank(account))
                Step("balance of " + accountName(account) + " read into " +
                     records::BankFileName(account));
            else
                Step("balance of " + accountName(account) + " could not be read");
        }
        // `result` needs four things: the menu seen before, the top menu post arriving, the page
        // not being a sign-in page, and the page still showing the meeting guide.
        loaded = driver_.Page_Load(entry, std::string(web::kTopBody));
        page = driver_.Page_Document();
        result = menu && loaded && !web::IsSignInPage(page) &&
                 has(page.OuterText(), web::kMeetingGuide);
        if (result)
            Step("top menu loaded");
        else if (!menu)
            Fail("the service did not accept the sign-in (its menu did not follow): check the "
                 "user ID and subscriber number of " + accountName(account));
        else
            Fail("the top menu did not load after the sign-in");
    } else {
        Fail("the entry page is not the sign-in page");
    }

    // The meeting lists are refilled whether or not the sign-in succeeded.
    if (hooks_.refillMeetingLists) {
        const std::string error = hooks_.refillMeetingLists();
        if (!error.empty()) Status(4, "Err " + error);
    }
    return result;
}

bool Client::autoCollector(const Values& values) {
    if (values.InetId.empty() || values.PatId.empty() || values.PatNumber.empty()) {
        Fail("the sign-in values of account 1 are not set");
        return false;
    }
    Status(3, kConnecting);
    const bool entryLoaded = driver_.Page_Load(driver_.EntryUrl(), "");
    Document page = driver_.Page_Document();
    // The stop text is checked before the input fields, so a stopped page is reported as stopped
    // rather than as a page without fields.
    if (web::PageContains(page, web::kServiceStopped)) {
        Fail("the service is stopped (サービス停止)");
        return false;
    }
    if (web::InputCount(page) == 0) {
        Status(3, kSignInFailed);
        // If the entry page arrived, the report names the missing fields; if it did not,
        // entryProblem says why.
        Fail(entryLoaded ? "the entry page has no input fields" : entryProblem());
        return false;
    }
    if (!web::IsSignInPage(page)) {
        Fail("the entry page is not the sign-in page");
        return false;
    }
    Step("entry page loaded");
    // The collector posts the sign-in and the notices to a base chosen from the entry page's HTML,
    // not to the entry URL.
    const std::string base = driver_.Service().ChooseBase(driver_.Page_Html());
    Status(3, kSigningIn);
    bool loaded = postSignIn(page, values, base);
    answerNotices(base, loaded);
    // The collector does not reload the top menu; the last post must have arrived and the page
    // must show the meeting guide.
    const bool result = loaded && has(driver_.Page_Document().OuterText(), web::kMeetingGuide);
    if (result)
        Step("signed in");
    else
        Fail("the sign-in did not reach the meeting guide (開催要領): check the user ID and "
             "subscriber number");
    return result;
}

bool Client::Login_Open(int mode, int account, const Values& values) {
    Begin();
    // Only the user ID and subscriber number are checked here; Login_Auto checks the PIN as well.
    if (values.InetId.empty() || values.PatId.empty()) {
        if (hooks_.message) hooks_.message(kSetMemberNumber);
        Fail("the sign-in values of " + accountName(account) + " are not set");
        return false;
    }
    if (Tessaro()) {
        bool signedIn = Login_Auto(account, values);
        // The second try runs only when the failed page still shows input fields. The two reports
        // are merged: steps [a, b] and then [c] become [a, b, "signing in once more", c], with the
        // second run's problem.
        if (!signedIn && web::InputCount(driver_.Page_Document()) > 0) {
            Report first = report_;
            signedIn = Login_Auto(account, values);
            first.steps.push_back("signing in once more");
            first.steps.insert(first.steps.end(), report_.steps.begin(), report_.steps.end());
            first.problem = report_.problem;
            report_ = first;
        }
        // Login_Nyukin begins a report of its own, so the sign-in report is saved and only one
        // line about the deposit is added back. The shown amount is reset to "0" afterwards; with
        // no hook the amount is "0", and Login_Nyukin refuses it.
        if (mode == 1) {
            Report kept = report_;
            const std::string amount =
                hooks_.depositAmount ? hooks_.depositAmount(account) : std::string("0");
            const bool deposited = Login_Nyukin(amount, values);
            kept.steps.push_back(deposited ? "deposit instruction confirmed"
                                           : "deposit instruction not made");
            report_ = kept;
            if (hooks_.setDepositAmount) hooks_.setDepositAmount(account, "0");
            if (driver_.Window()) driver_.Window()->PlaceAfterDeposit();
        }
        return signedIn;
    }

    // The collector opens a hidden window when the hook asks for it and shows one otherwise.
    if (hooks_.hideBrowser && hooks_.hideBrowser())
        driver_.Page_Open();
    else
        driver_.Page_Show();
    // A failed sign-in unloads the page.
    if (!Login_Auto(account, values)) {
        driver_.Page_Unload();
        return false;
    }
    // autoCollector does not read the meeting information, so the collector reads it here after
    // signing in.
    meetingInfo_ = info_.Get_KAISAI();
    Step("meeting information read: " + std::to_string(meetingInfo_.meetings) + " meetings, " +
         std::to_string(meetingInfo_.lines) + " races" +
         (meetingInfo_.written ? ", Ovatinfo.txt written" : ", Ovatinfo.txt NOT written"));
    if (hooks_.meetingsRead) hooks_.meetingsRead();
    // With mode 1 the page is unloaded once the information has been read.
    if (mode == 1) driver_.Page_Unload();
    return true;
}

void Client::Login_Form(const Values& values) {
    Begin();
    // For the collector, when a page is already open, the service base is chosen again from that
    // page before the entry is loaded.
    if (!Tessaro() && driver_.Page_IsOpen()) driver_.Service().ChooseBase(driver_.Page_Html());
    driver_.Page_Show();
    driver_.Page_Load(driver_.EntryUrl(), "");
    const Document page = driver_.Page_Document();
    if (web::InputCount(page) == 0) {
        Status(4, kServiceStoppedPanel);
        Fail("the service is stopped (サービス停止): the entry page has no input fields");
        return;
    }
    // Only a sign-in page is filled in, and nothing is posted: the user finishes the sign-in.
    if (web::IsSignInPage(page)) {
        FillSignIn(driver_.Window()->Host(), values);
        Step("sign-in page filled in");
    }
}

bool Client::Login_Bank(int account) {
    Begin();
    return bank(account);
}

bool Client::bank(int account) {
    // The balance is read only while the window's location name carries the voting title.
    if (!driver_.Page_IsOpen() ||
        !has(driver_.Window()->Host().LocationName(), web::kVotingLocation))
        return false;
    const std::string entry = driver_.EntryUrl();
    driver_.Page_Load(entry, std::string(web::kInquiryBody));
    // The balance page is loaded only when the inquiry page mentions its handler P302S.
    if (has(driver_.Page_Html(), "P302S")) driver_.Page_Load(entry, std::string(web::kBalanceBody));
    const Document page = driver_.Page_Document();
    // Time spent parsing and writing the balance file is booked as reading.
    web::AddTime t(driver_.Stats().reading);
    records::OvatBank file;
    return web::Get_Bank(file, account, folder_, page);
}

bool Client::Login_Check(int account, const Values& values) {
    // The start time is taken before signing in. The result depends only on the balance file
    // having been modified after that time; the result of Login_Auto itself is not used. Of the
    // two paths, only the navigator reads the balance.
    const long long started = fileClockNowNs();
    Login_Auto(account, values);
    const long long modified = modifiedNs(records::BankFilePath(folder_, account));
    return modified >= 0 && modified > started;
}

bool Client::Login_Nyukin(const std::string& amount, const Values& values) {
    Begin();
    // The subscriber number and the net-bank password must both be set before anything is loaded.
    if (values.PatId.empty() || values.JnbPatNumber.empty()) {
        Fail("the subscriber number or the net-bank password is not set");
        return false;
    }
    // An amount whose leading number is 0, such as the default "0", is refused before any page is
    // loaded.
    if (受渡::LeadingNumber(amount) == 0) {
        Fail("no deposit amount");
        return false;
    }
    const std::string entry = driver_.EntryUrl();
    if (!driver_.Page_IsOpen()) {
        driver_.Page_Show();
        driver_.Page_Load(entry, "");
    }
    // If the current page mentions P100S, the top menu query is loaded; otherwise the plain entry
    // page is.
    if (!has(driver_.Page_Html(), "P100S"))
        driver_.Page_Load(entry, "");
    else
        driver_.Page_Load(entry + std::string(web::kTopQuery), "");
    Document page = driver_.Page_Document();
    // A sign-in page is signed in again. The stages below find their way by page text, so a failed
    // sign-in shows up as a missing result page.
    if (web::IsSignInPage(page)) postSignIn(page, values, entry);
    if (has(driver_.Page_Html(), "HANDLERR=P600S")) {
        driver_.Page_Load(entry + std::string(web::kDepositQuery), "");
        Step("deposit page loaded");
    }
    page = driver_.Page_Document();
    // Each stage is recognised by its handler code (P601S for the amount, P602S for the
    // confirmation). A stage that does not appear is skipped, and the result check then fails.
    if (web::PageContains(page, "P601S")) {
        driver_.Window()->Host().SetValue(Target("ENTERR"), amount);
        // The mail choice comes from the form's MAILR fields, and is "0" when neither is checked.
        const std::string mail = web::CheckedChoice(page, "nyukinForm", "MAILR", "0");
        driver_.Page_Load(entry, web::DepositAmountBody(amount, mail));
        Step("deposit amount posted");
        page = driver_.Page_Document();
    }
    if (web::PageContains(page, "P602S")) {
        driver_.Page_Load(entry, web::DepositConfirmBody(page, values.PatNumber));
        Step("deposit confirmed with the PIN");
        page = driver_.Page_Document();
    }
    // Success is judged only by the deposit result text on the final page.
    const bool result = web::IsDepositResult(page);
    if (result)
        Step("deposit instruction accepted (入金指示結果)");
    else
        Fail("the service did not confirm the deposit instruction");
    // The top menu is loaded whether or not the deposit succeeded.
    driver_.Page_Load(entry + std::string(web::kTopQuery), "");
    return result;
}

}  // namespace ログイン

namespace 倶楽部 {

using web::Document;
using web::Target;

void IE_Menu(ログイン::Client& client, int item, const ログイン::Values& values) {
    client.Begin();
    web::PageDriver& d = client.Driver();
    const bool tessaro = client.Tessaro();
    const std::string entry = d.EntryUrl();
    // `post` sends a body to the entry address in the outside window, and `page` re-reads that
    // window each time it is called.
    auto post = [&](const std::string& body) { return d.IE_Load(entry, body); };
    auto page = [&] { return d.IE_Document(); };

    d.IE_New();
    d.IE_Load(entry, "");
    // Only Tessaro settles after loading, with the same two-step wait as the navigator.
    if (tessaro) {
        client.Settle();
        if (web::InputCount(page()) == 0) client.Settle();
    }
    Document p = page();
    if (web::InputCount(p) == 0) {
        // A page with no input fields is reported as stopped only when it lacks the sign-in
        // heading. In both cases the window is shown as it is.
        if (!web::PageContains(p, web::kSignInHeadingHtml)) {
            client.Status(4, ログイン::kServiceStoppedPanel);
            client.Fail("the service is stopped (サービス停止)");
        }
        d.IE_Show();
        return;
    }
    // The sign-in is posted only when a sign-in page is showing and the outside window exists. The
    // notices are answered only for Tessaro.
    if (web::IsSignInPage(p) && d.IE_Window() != nullptr) {
        ログイン::FillSignIn(d.IE_Window()->Host(), values);
        d.IE_Load(entry + std::string(web::kSignInQuery),
                  web::SignInBody(p, values.PatId, values.InetId));
        client.Step("sign-in posted");
        if (tessaro) {
            bool loaded = true;
            client.AnswerNotices([&] { return page().OuterHtml(); },
                                 [&] { return d.IE_Window() ? &d.IE_Window()->Host() : nullptr; },
                                 post, loaded);
        }
    }
    const std::string heading = web::PageHeading(page());
    // Tessaro expects the top menu heading with its leading blank; the other program expects the
    // meeting guide text.
    if (heading.find(tessaro ? web::kMenuHeading : web::kMeetingGuide) == std::string::npos) {
        client.Fail("the top menu (開催要領) was not reached");
        d.IE_Show();
        return;
    }
    const std::string pin = values.PatNumber;
    // Some items are posted only when the page links to their handler. My page and transfer send
    // the PIN as MEMBERPASSR when they ask for it. kMeetingGuide falls to default and stays on the
    // top menu.
    switch (item) {
        case kVoteEntry:
            if (web::PageContains(page(), "P200S")) post("HANDLERR=P200S");
            break;
        case kInquiry:
            post("HANDLERR=P300S");
            break;
        case kDeposit:
            if (web::PageContains(page(), "HANDLERR=P600S"))
                d.IE_Load(entry + std::string(web::kDepositQuery), "");
            break;
        case kSettlement:
            if (web::PageContains(page(), "P603S")) post("HANDLERR=P603S");
            break;
        case kMyPage:
            post("HANDLERR=PM01S");
            if (web::PageHeading(page()).find(web::kMyPageSignIn) != std::string::npos)
                post("HANDLERR=PM00S&MEMBERPASSR=" + pin);
            break;
        case kChangeList:
            post("HANDLERR=P130S");
            break;
        case kTransfer:
            if (web::PageContains(page(), "P400S")) post("HANDLERR=P400S");
            if (web::PageContains(page(), "P401S")) post("HANDLERR=P401S&MEMBERPASSR=" + pin);
            break;
        case kSignOut:
            post("HANDLERR=P002S");
            break;
        default:
            break;
    }
    // The step is recorded even when a conditional post was skipped.
    client.Step("menu item " + std::to_string(item) + " opened");
    d.IE_Show();
}

}  // namespace 倶楽部
