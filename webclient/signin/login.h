#pragma once
// Signing in to the service and the account pages, in the program's own
// browser window (module ログイン), and the service's menu pages opened for
// the user in an outside browser window (module 倶楽部). Both programs use
// them; the page driver's program chooses the variant.
//
// The sign-in values come from the settings only. None of them is ever put
// into a report, a status text or a message: the reports name steps and
// counts. The PIN is only posted to the entry address, which the page
// driver allows for https and this machine only.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "webclient/driver/page_driver.h"
#include "webclient/signin/ovat_info.h"

namespace ログイン {

// An account's four sign-in values: user ID, subscriber number, PIN and
// net-bank password.
using Values = 設定::Account;

// What the routines tell the program's windows. Every hook may be empty.
struct Hooks {
    // A status bar panel of the main window: the navigator's panel 4, the
    // collector's panel 3 (the number the routine names).
    std::function<void(int panel, const std::string& text)> status;
    // A message box for the user.
    std::function<void(const std::string& text)> message;
    // The navigator: refills the main window's meeting lists from the
    // schedule; returns "" or what went wrong (shown in panel 4).
    std::function<std::string()> refillMeetingLists;
    // The navigator's "run minimised" choice.
    std::function<bool()> runMinimized;
    // The navigator: the deposit amount shown for an account, and setting it.
    std::function<std::string(int account)> depositAmount;
    std::function<void(int account, const std::string& amount)> setDepositAmount;
    // The collector's "WebBrowser" setting: the browser window stays hidden.
    std::function<bool()> hideBrowser;
    // The collector: runs after the meeting information was read (the
    // paddock table and the meeting list of the main window).
    std::function<void()> meetingsRead;
};

// What the last routine did, for status texts and tools. Steps and problems
// are the routine's own words; no sign-in value is ever among them.
struct Report {
    std::vector<std::string> steps;
    std::string problem;  // why it failed; "" when it did not
};

// Texts the routines show.
inline constexpr const char* kSetMemberNumber = "初期設定でＯＶＡＴ会員番号を設定してください";
inline constexpr const char* kServiceStoppedPanel = "サービス停止";
inline constexpr const char* kConnecting = "OVAT情報へ接続中。。。";
inline constexpr const char* kSignInFailed = "OVAT4 ログイン失敗";
inline constexpr const char* kSigningIn = "OVAT4 ログイン";

// Fills the subscriber number and user ID into a sign-in page.
void FillSignIn(web::BrowserHost& host, const Values& values);

class Client {
  public:
    // `schedule` is the program's meeting schedule, reloaded whenever the
    // meeting information is read.
    Client(web::PageDriver& driver, std::string programFolder,
           schedule::MeetingSchedule& schedule, Hooks hooks = {});

    web::PageDriver& Driver() { return driver_; }
    const std::string& ProgramFolder() const { return folder_; }
    Hooks& GetHooks() { return hooks_; }
    // The meeting information reader the sign-in runs (the collector sets
    // its race card step here).
    web::OvatInfo& Info() { return info_; }
    // The waits after a page arrived before it is read (1000 ms).
    long settleMs = 1000;

    // Signs in and loads the top menu; the navigator also reads the meeting
    // information and the account's balance on the way. True only when
    // signed in with the top menu loaded.
    bool Login_Auto(int account, const Values& values);
    // Signs in (the navigator tries twice), then, with mode 1, the
    // navigator instructs the deposit shown for the account; the collector
    // reads the meeting information and with mode 1 closes the window. True
    // when signed in.
    bool Login_Open(int mode, int account, const Values& values);
    // Loads the sign-in page and fills in the subscriber number and user ID
    // for the user to finish.
    void Login_Form(const Values& values);
    // Reads the balance inquiry into the account's balance file; true when
    // the file was written.
    bool Login_Bank(int account);
    // Signs in; true when the account's balance file was renewed by it.
    bool Login_Check(int account, const Values& values);
    // Instructs a deposit of `amount` yen from the bank account to the
    // betting account; true when the service confirmed it.
    bool Login_Nyukin(const std::string& amount, const Values& values);

    const Report& LastReport() const { return report_; }
    const web::KaisaiResult& LastMeetingInfo() const { return meetingInfo_; }

    // ----- Shared with the menu pages (倶楽部) -----
    void Status(int panel, const std::string& text);
    void Settle();
    void Step(std::string text) { report_.steps.push_back(std::move(text)); }
    void Fail(std::string why) { report_.problem = std::move(why); }
    void Begin() { report_ = {}; }
    bool Tessaro() const { return driver_.program() == web::Program::kTessaro; }
    // Answers the consent and mail-notice pages, in that order, on a window
    // given by its page's HTML, its host and how it posts to the service.
    void AnswerNotices(const std::function<std::string()>& html,
                       const std::function<web::BrowserHost*()>& host,
                       const std::function<bool(const std::string&)>& post, bool& loaded);

  private:
    bool autoNavigator(int account, const Values& values);
    bool autoCollector(const Values& values);
    // Fills the page's sign-in fields and posts the sign-in request to
    // `base` + "?HANDLERR=P001S".
    bool postSignIn(const web::Document& page, const Values& values, const std::string& base);
    // Answers the consent and mail-notice pages of the own window, posting
    // to `base`.
    void answerNotices(const std::string& base, bool& loaded);
    bool bank(int account);
    // Why the entry page did not arrive.
    std::string entryProblem();

    web::PageDriver& driver_;
    std::string folder_;
    schedule::MeetingSchedule& schedule_;
    Hooks hooks_;
    web::OvatInfo info_;
    Report report_;
    web::KaisaiResult meetingInfo_;
};

}  // namespace ログイン

namespace 倶楽部 {

// The menu items of the service toolbar and menu.
enum MenuItem {
    kMeetingGuide = 0,   // 開催要領
    kVoteEntry = 1,      // 投票入力
    kInquiry = 2,        // 照会
    kDeposit = 3,        // 入金指示
    kSettlement = 4,     // 精算指示
    kMyPage = 5,         // Myページ
    kChangeList = 6,     // 変更情報一覧
    kTransfer = 7,       // 口座振替
    kSignOut = 8,        // ログアウト
};

// Opens a service page for the user in a fresh outside browser window,
// signing in there first, and hands the window over.
void IE_Menu(ログイン::Client& client, int item, const ログイン::Values& values);

}  // namespace 倶楽部
