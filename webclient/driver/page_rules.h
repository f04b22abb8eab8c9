#pragma once
// The page driver's rules as plain functions: page markers, the 13:00 rule,
// the browser window's geometry, the service addresses and the outside
// sites. The driver and the windows only apply them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/race/clock.h"

namespace web {

enum class Program { kTessaro, kQuorin };

// ----- Pages -----

// Markers, tested on the upper-cased outer HTML of the document element.
inline constexpr std::string_view kCannotDisplay = "ページを表示できません";
inline constexpr std::string_view kNotInService = "サービスしておりません";
inline constexpr std::string_view kErrorMarker = "エラー";
inline constexpr std::string_view kClosingTag = "</HTML>";

// What a complete page says, the first marker found winning in this order.
enum class PageVerdict {
    kCannotDisplay,  // the browser could not show the page
    kNotInService,   // the service is not selling
    kError,          // an error page (the word "エラー" anywhere)
    kComplete,       // clean, with its closing tag
    kNoClosingTag,   // clean so far, closing tag not there yet
};
PageVerdict ClassifyPage(std::string_view upperHtml);

// Upper-cases ASCII letters only; everything else stays as it is.
std::string UpperAscii(std::string_view text);

// True when `now` lies after 13:00:00 of its day (local time): a
// not-in-service page then stops automatic sending for the day.
bool LaterThanOnePm(clock_::TimePoint now);

// ----- The browser window (sizes in twips) -----

inline constexpr const char* kNavigatorBrowserTitle = "OVAT WebBrowser";
inline constexpr const char* kCollectorBrowserTitle = "OVAT パドック";
inline constexpr const char* kStopPanelText = "中止";
inline constexpr const char* kStopPanelTip = "送出を中止します";
inline constexpr int kStopPanelWidth = 800;
inline constexpr int kProgressPanelWidth = 3000;
inline constexpr int kTwipsPerInch = 1440;

struct TwipSize {
    int width = 0;
    int height = 0;
    bool operator==(const TwipSize&) const = default;
};

// Size of the browser window when it is loaded, by screen size. A screen
// exactly 12000 wide or 9000 high counts with the middle range.
TwipSize BrowserWindowSize(Program program, int screenWidth, int screenHeight);
// The navigator's window after a deposit instruction.
TwipSize DepositWindowSize(int screenWidth, int screenHeight);

// The browser area after a resize of the window (not when minimised): the
// inner width less 10, and the inner height less the browser's top and the
// status bar; a side whose result is not positive is left as it is (-1).
struct BrowserArea {
    int width = -1;
    int height = -1;
    bool operator==(const BrowserArea&) const = default;
};
BrowserArea BrowserAreaOnResize(int innerWidth, int innerHeight, int browserTop,
                                int statusBarHeight);

// ----- Service addresses -----

// Result of checking an address for the service: https anywhere, plain http
// only on this machine (loopback: the stand-in service).
struct AddressCheck {
    bool ok = false;
    std::string message;  // why not, for the user
};
AddressCheck CheckServiceAddress(std::string_view address);

// True when a form body may be posted to the address: https, or plain http
// to a loopback host. Sign-in values and the PIN go nowhere else.
bool PostAllowed(std::string_view address);

// ----- What the browser sends -----

// One request the browser is about to make: a navigation and each of its
// redirects, a frame, a page's resource, a form post.
struct BrowserRequest {
    std::string method;     // "GET", "POST", ...
    std::string address;    // where it goes
    std::string initiator;  // address of the page that makes it; "" = the program itself
};

// Every request of the programs' browsers is held to the rule of their own
// posts: plain http (and ws) only to this machine, and a request that
// carries a body (any method but GET, HEAD and OPTIONS) only to an origin
// of the service (`serviceOrigins`, as ServiceAddresses::Origins gives
// them). In a window handed to the user a page may also post back to its
// own origin (a site the user went to), never onwards. "" when the request
// may go; else why it may not, with the address (no query, no user info),
// for the user.
std::string RequestRefusal(const BrowserRequest& request,
                           const std::vector<std::string>& serviceOrigins, bool userWindow);

// The rule of the pages fetched without the browser (webclient/fetch): they
// carry the session cookie, so they go only to an origin of the service,
// and plain http only to this machine. "" when the address may be fetched;
// else why not, with the address (no query, no user info), for the user.
std::string FetchRefusal(std::string_view address, const std::vector<std::string>& serviceOrigins);

// `address` with its scheme and host (and port) taken from `base`: a
// meeting page's address moved to the service host chosen for the session.
std::string RebaseAddress(std::string_view address, std::string_view base);

// The service's entry address and the collector's alternative hosts.
class ServiceAddresses {
  public:
    static constexpr const char* kDefaultEntry = "https://www.ovat4.example/keiba/pc";
    static constexpr const char* kEntryPath = "/keiba/pc";

    ServiceAddresses();

    // Sets the entry address (a bare host gets the path "/keiba/pc"). A
    // refused address leaves the old one; the check says why.
    AddressCheck SetEntryUrl(std::string_view address);
    // Sets the three numbered alternative base addresses ("" = none). All
    // or nothing: one refused address leaves the old ones.
    AddressCheck SetAlternatives(const std::array<std::string, 3>& numbered);

    const std::string& EntryUrl() const { return entry_; }
    const std::array<std::string, 3>& Alternatives() const { return alternatives_; }

    // The base address of the session (the collector's): the first
    // numbered alternative whose full address occurs in the entry page's
    // outer HTML, else the entry address. Kept until chosen again.
    const std::string& Base() const { return base_; }
    // The origins of the entry address and the alternatives: where the
    // browser may post.
    std::vector<std::string> Origins() const;
    const std::string& ChooseBase(std::string_view outerHtml);

  private:
    std::string entry_;
    std::array<std::string, 3> alternatives_;
    std::string base_;
};

// ----- Outside sites -----

// Address of outside site n (0..6) opened by the site menus; "" for a
// number without a site. The collector's live video page carries the date.
std::string OutsideSiteAddress(Program program, int n, clock_::TimePoint now);

}  // namespace web
