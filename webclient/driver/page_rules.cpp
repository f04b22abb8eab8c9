/*
 * Plain decision functions that the driver and the windows apply: page verdicts from marker
 * substrings, the after-13:00 test, window sizes picked by screen range, and the address rules.
 * CheckServiceAddress is the base rule (https anywhere, plain http only to loopback, no user
 * info). PostAllowed, FetchRefusal and the ServiceAddresses setters build on it, and
 * RequestRefusal applies a similar rule to each browser request. ServiceAddresses keeps the entry
 * address, three optional alternatives and the session base, and gives the origin list that the
 * driver hands to the hosts and the fetcher.
 */
#include "webclient/driver/page_rules.h"

#include <ctime>

#include "webclient/document/url.h"

namespace web {

// Order decides: a page holding both the error word and its closing tag is kError, and the
// cannot-display marker beats every other. The closing tag is matched upper-case, so the input
// must already be upper-cased.
PageVerdict ClassifyPage(std::string_view html) {
    if (html.find(kCannotDisplay) != std::string_view::npos) return PageVerdict::kCannotDisplay;
    if (html.find(kNotInService) != std::string_view::npos) return PageVerdict::kNotInService;
    if (html.find(kErrorMarker) != std::string_view::npos) return PageVerdict::kError;
    if (html.find(kClosingTag) != std::string_view::npos) return PageVerdict::kComplete;
    return PageVerdict::kNoClosingTag;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    // Works per byte, and only 'a' to 'z' change, so the bytes of UTF-8 multibyte sequences, all
    // 0x80 or above, pass through intact.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool LaterThanOnePm(clock_::TimePoint now) {
    // to_time_t drops the fraction of a second, which is why 13:00:00.5 gives 46800 seconds, not
    // after 13 * 3600, while 13:00:01 gives 46801 and is later.
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const long seconds = tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec;
    // Whole seconds: 13:00:00.5 still counts as 13:00.
    return seconds > 13 * 3600L;
}

namespace {

// Picks one of three values by where `value` lies: below `low`, from `low`
// up to `high`, above `high`.
int byRange(int value, int low, int high, int small, int middle, int large) {
    // Example with the navigator's widths: 11999 gives 9600, 12000 and 15000 give 12000, and 15001
    // gives 15000.
    if (value < low) return small;
    if (value <= high) return middle;
    return large;
}

}  // namespace

TwipSize BrowserWindowSize(Program program, int w, int h) {
    if (program == Program::kTessaro)
        return {byRange(w, 12000, 15000, 9600, 12000, 15000),
                byRange(h, 9000, 11000, 7000, 9000, 11000)};
    // The collector differs from the navigator only in its large width and its middle and large
    // heights.
    return {byRange(w, 12000, 15000, 9600, 12000, 13500),
            byRange(h, 9000, 11000, 7000, 8800, 10000)};
}

TwipSize DepositWindowSize(int w, int h) {
    return {byRange(w, 12000, 15000, 8000, 9600, 10000), byRange(h, 9000, 11000, 6000, 7000, 9000)};
}

BrowserArea BrowserAreaOnResize(int innerWidth, int innerHeight, int browserTop,
                                int statusBarHeight) {
    BrowserArea a;
    // Example: an inner width of 10 gives 0, which is not positive, so the width stays -1.
    if (innerWidth - 10 > 0) a.width = innerWidth - 10;
    if (innerHeight - browserTop - statusBarHeight > 0)
        a.height = innerHeight - browserTop - statusBarHeight;
    return a;
}

AddressCheck CheckServiceAddress(std::string_view address) {
    url::Parts p = url::Split(address);
    // Any '@' in the authority is refused before the scheme is looked at, so user info is refused
    // even with https.
    if (p.authority.find('@') != std::string::npos)
        return {false, "サービスのアドレスに利用者名やパスワードを含めることはできません。"};
    const std::string host = url::Host(address);
    if ((p.scheme != "https" && p.scheme != "http") || host.empty())
        return {false, "サービスのアドレスが正しくありません: " + std::string(address)};
    // Plain http passes only to a loopback host; https passes to any non-empty host.
    if (p.scheme == "http" && !url::IsLoopbackHost(host))
        return {false,
                "暗号化されない http のアドレスは、このコンピュータ上のサービス (127.0.0.1 など) "
                "にしか使えません。https のアドレスを指定してください: " +
                    std::string(address)};
    return {true, ""};
}

bool PostAllowed(std::string_view address) {
    return CheckServiceAddress(address).ok;
}

namespace {

// An address for a message: without user info, query and fragment.
std::string shownAddress(std::string_view address) {
    url::Parts p = url::Split(address);
    const size_t at = p.authority.rfind('@');
    // rfind removes everything up to the last '@', so a password that itself contains '@' is
    // removed as well.
    if (at != std::string::npos) p.authority.erase(0, at + 1);
    p.hasQuery = p.hasFragment = false;
    p.query.clear();
    p.fragment.clear();
    return url::Join(p);
}

}  // namespace

std::string RequestRefusal(const BrowserRequest& request,
                           const std::vector<std::string>& serviceOrigins, bool userWindow) {
    const url::Parts p = url::Split(request.address);
    const std::string what = request.method + " " + shownAddress(request.address) + ": ";
    // Applied to every method, GET included: cleartext http or ws leaves this machine for no
    // request.
    if ((p.scheme == "http" || p.scheme == "ws") &&
        !url::IsLoopbackHost(url::Host(request.address)))
        return what + "暗号化されない http では、このコンピュータの外へは送りません";
    const std::string& m = request.method;
    // These methods carry no body, so once past the cleartext check they go anywhere.
    if (m == "GET" || m == "HEAD" || m == "OPTIONS") return "";
    const std::string origin = url::Origin(request.address);
    // A request whose origin is empty is refused whatever the method.
    if (!origin.empty()) {
        for (const std::string& service : serviceOrigins)
            if (origin == service) return "";
        // In a window handed to the user, a page may send to its own origin, but not on to a third
        // origin.
        if (userWindow && origin == url::Origin(request.initiator)) return "";
    }
    return what + "サービス以外のアドレスへは送信しません";
}

std::string FetchRefusal(std::string_view address, const std::vector<std::string>& serviceOrigins) {
    const std::string what = "GET " + shownAddress(address) + ": ";
    // Stricter than RequestRefusal: a fetch must pass the full address check and reach a service
    // origin, and no initiator exception applies.
    if (!CheckServiceAddress(address).ok)
        return what +
               "サービスのアドレスになれないアドレスです (https、http はこのコンピュータだけ、"
               "利用者名やパスワードなし)";
    const std::string origin = url::Origin(address);
    for (const std::string& service : serviceOrigins)
        if (origin == service) return "";
    return what + "サービス以外のアドレスへは送信しません";
}

std::string RebaseAddress(std::string_view address, std::string_view base) {
    url::Parts b = url::Split(base);
    url::Parts a = url::Split(address);
    if (a.scheme.empty()) return url::Resolve(base, address);
    a.scheme = b.scheme;
    a.hasAuthority = b.hasAuthority;
    a.authority = b.authority;
    return url::Join(a);
}

// base_(entry_) reads entry_ safely because entry_ is declared first and so is initialised first.
ServiceAddresses::ServiceAddresses()
    : entry_(kDefaultEntry),
      alternatives_{"https://www1.ovat4.example/keiba/pc", "https://www2.ovat4.example/keiba/pc",
                    "https://www3.ovat4.example/keiba/pc"},
      base_(entry_) {}

namespace {
std::string withEntryPath(std::string_view address) {
    url::Parts p = url::Split(address);
    // Only an empty or "/" path is replaced; any other path, and any query, stays.
    if (p.path.empty() || p.path == "/") p.path = ServiceAddresses::kEntryPath;
    return url::Join(p);
}
}  // namespace

AddressCheck ServiceAddresses::SetEntryUrl(std::string_view address) {
    AddressCheck check = CheckServiceAddress(address);
    if (!check.ok) return check;
    url::Parts p = url::Split(address);
    if (p.hasQuery || p.hasFragment)
        return {false, "サービスのアドレスには ? や # 以降を付けずに指定してください: " +
                           std::string(address)};
    entry_ = withEntryPath(address);
    // Setting the entry resets the base, so a base chosen earlier by ChooseBase is dropped.
    base_ = entry_;
    return check;
}

AddressCheck ServiceAddresses::SetAlternatives(const std::array<std::string, 3>& numbered) {
    // Built apart and assigned only after every address passes, so one refusal leaves all the old
    // ones. An empty entry leaves its slot empty, and slots keep their numbers.
    std::array<std::string, 3> next;
    for (size_t i = 0; i < numbered.size(); ++i) {
        if (numbered[i].empty()) continue;
        AddressCheck check = CheckServiceAddress(numbered[i]);
        if (!check.ok) return check;
        next[i] = withEntryPath(numbered[i]);
    }
    alternatives_ = next;
    return {true, ""};
}

std::vector<std::string> ServiceAddresses::Origins() const {
    // The entry's origin comes first; duplicate origins are kept.
    std::vector<std::string> origins{url::Origin(entry_)};
    for (const std::string& alternative : alternatives_)
        if (!alternative.empty()) origins.push_back(url::Origin(alternative));
    return origins;
}

const std::string& ServiceAddresses::ChooseBase(std::string_view outerHtml) {
    // The first alternative, in slot order, whose full address occurs as a substring wins; with
    // none found the base falls back to the entry.
    for (const std::string& alternative : alternatives_) {
        if (!alternative.empty() && outerHtml.find(alternative) != std::string_view::npos) {
            base_ = alternative;
            return base_;
        }
    }
    base_ = entry_;
    return base_;
}

std::string OutsideSiteAddress(Program program, int n, clock_::TimePoint now) {
    // The outside sites lie beyond the system; these addresses stand in for
    // them and are replaced here when the real ones are known.
    static constexpr const char* kRegionalHome = "https://www.regional-racing.example/";
    static constexpr const char* kNationalHome = "https://www.national-racing.example/";
    static constexpr const char* kRacingPage =
        "https://www.regional-racing.example/keiba/index.html";
    if (program == Program::kTessaro) {
        switch (n) {
            case 0:
                return "https://live.regional-racing.example/";
            case 1:
            case 2:
                return kRegionalHome;
            case 3:
                return "https://info.national-racing.example/KeibaWeb/TodayRaceInfo/"
                       "TodayRaceInfoTop";
            case 4:
                return kNationalHome;
            case 5:
                return kRacingPage;
            case 6:
                return "https://netbank.example/member/login";
            default:
                return "";
        }
    }
    // The collector's site 0 embeds today's date from `now` in its query; numbers without a case
    // give "", which IE_Link takes as nothing to open.
    switch (n) {
        case 0:
            return "https://live.regional-racing.example/cgi-bin/live/dispMovie.cgi?file=" +
                   clock_::Yyyymmdd(now) + "liv&type=2";
        case 1:
            return kRegionalHome;
        case 2:
            return "https://cards.racing.example/index.html";
        case 3:
            return kRacingPage;
        case 4:
            return kNationalHome;
        default:
            return "";
    }
}

}  // namespace web
