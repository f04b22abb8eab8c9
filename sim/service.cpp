/*
 * Implements the betting site behind one entry path. Handle works under one mutex: it settles the
 * ledger at the simulated time, routes /_sim/ control paths, applies the configured faults, then
 * hands the request to Dispatch. Dispatch passes the sign-in, consent and mail-notice gates before
 * MemberPage picks a page by the HANDLERR value. Sessions are kept in a map keyed by a random
 * cookie id and hold the tokens that tie a confirm page to its follow-up post (deposit,
 * settlement, vote list). A vote takes two steps: ConfirmList stores a checked list under a token,
 * and Vote buys it once and shows the same receipt again for any repeat.
 */
#include "sim/service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>

#include "shared/race/cp932.h"
#include "sim/rng.h"

namespace sim {
namespace {

const char kCookie[] = "OVATSID";

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' becomes a space, and %XX decodes only when two hex digits follow. Any other '%' is kept as
// is. Example: "a%2Cb+c" gives "a,b c", while "%zz" stays "%zz".
std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Form fields win over the query. A missing key and an empty value both come back as "".
std::string Get(const Params& q, const Params& f, const std::string& key) {
    auto it = f.find(key);
    if (it != f.end()) return it->second;
    it = q.find(key);
    return it != q.end() ? it->second : std::string();
}

// A whole number from digits with optional thousands separators; -1 if not.
long Amount(std::string_view text) {
    // Commas are skipped wherever they appear, so "1,200" gives 1200 and "1,,2" gives 12. The
    // 12-digit cap keeps stol in range; empty or non-digit text gives -1.
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return -1;
        digits += c;
    }
    if (digits.empty() || digits.size() > 12) return -1;
    return std::stol(digits);
}

// A plain number 1..max (leading zeros allowed); -1 if not.
int Small(std::string_view text, int max) {
    // Returns 0..max, since "0" gives 0; callers that need 1 or more check it themselves. Example
    // with max 12: "07" gives 7, while "13" and "1,2" give -1.
    long v = Amount(text);
    if (text.find(',') != std::string_view::npos || v < 0 || v > max) return -1;
    return static_cast<int>(v);
}

// Always 16 lowercase hex digits, zero-padded.
std::string HexOf(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// 32 hex characters from four 32-bit draws. The device is static and shared, and it is reached
// from SignIn under Handle's lock.
std::string NewSessionId() {
    static std::random_device device;
    std::uint64_t a = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::uint64_t b = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return HexOf(a) + HexOf(b);
}

// 64-bit FNV-1a over the bytes, used to fold text into Hash.
std::uint64_t TextHash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

// Splits at '&' and skips empty pairs, so "a=1&&b" yields a and b. A key without '=' gets an empty
// value. A trailing '&' makes start equal the size, which gives one empty pair and then the loop
// ends.
Params ParseParams(std::string_view text) {
    Params p;
    size_t start = 0;
    while (start <= text.size()) {
        size_t amp = text.find('&', start);
        std::string_view pair = text.substr(start, amp == std::string_view::npos ? text.npos : amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key = Decode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            p.emplace(std::move(key), std::move(value));  // the first of a repeated key wins
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return p;
}

SimClock::SimClock(double seconds, double speed)
    : base_(seconds), speed_(speed), realBase_(std::chrono::steady_clock::now()) {}

// Simulated seconds = base + elapsed real seconds × speed, kept within one day. Example: base
// 36000 (10:00) at speed 60 reads 37800 (10:30) after 30 real seconds.
double SimClock::Now() const {
    std::chrono::duration<double> real = std::chrono::steady_clock::now() - realBase_;
    return std::clamp(base_ + real.count() * speed_, 0.0, 86399.999);
}

// Restarting the real base makes the speed count only from this moment.
void SimClock::Set(double seconds) {
    base_ = std::clamp(seconds, 0.0, 86399.999);
    realBase_ = std::chrono::steady_clock::now();
}

// The current reading is frozen before the speed changes; without it the time already elapsed
// would be rescaled and the clock would jump.
void SimClock::SetSpeed(double speed) {
    Set(Now());
    speed_ = speed;
}

// A negative clock option starts at 0. Faults with no start time begin at construction. SetPort(0)
// gives an entry URL before Bind sets the real port.
Service::Service(const Options& options)
    : options_(options),
      day_(MakeDay(DayPlanOf(options))),
      ledger_(options.accounts, options.bank, options.limit),
      clock_(options.clock < 0 ? 0 : options.clock, options.speed) {
    for (const FaultSwitch& f : options.faults) {
        ActiveFault a{f, 0};
        if (a.sw.from < 0) a.sw.from = static_cast<int>(clock_.Now());
        faults_.push_back(a);
    }
    SetPort(0);
}

void Service::SetPort(int port) {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = "http://" + (options_.host == "localhost" ? std::string("127.0.0.1") : options_.host) + ":" +
            std::to_string(port) + "/keiba/pc";
}

std::string Service::EntryUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return base_;
}

// Reads base_ without locking; it is reached from Handle's paths, which already hold the mutex.
PageContext Service::Context() const {
    PageContext c;
    c.day = &day_;
    c.base = base_;
    c.now = clock_.Now();
    return c;
}

// The HTML is written as UTF-8 and sent converted to CP932, to match the Shift_JIS charset.
Response Service::Page(const std::string& html, int status) const {
    Response r;
    r.status = status;
    r.contentType = "text/html; charset=Shift_JIS";
    r.body = cp932::fromUtf8(html);
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

Response Service::Json(const std::string& json, int status) const {
    Response r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = json;
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

// "*" hits every handler, and "entry" hits requests without a handler. A negative count never runs
// out; otherwise a fault stops after count uses.
bool Service::FaultHits(const ActiveFault& a, const std::string& handler) {
    const bool hits = a.sw.handler == "*" || a.sw.handler == handler ||
                      (a.sw.handler == "entry" && handler.empty());
    return hits && (a.sw.count < 0 || a.used < a.sw.count);
}

// A negative bound is open, so the fault is active for from <= now < to.
bool Service::Active(const FaultSwitch& f, double now) const {
    if (f.from >= 0 && now < f.from) return false;
    if (f.to >= 0 && now >= f.to) return false;
    return true;
}

// Depends only on the seed, the session's sign-in serial, the purpose and a counter, so the same
// seed and the same order of actions give the same tokens.
std::string Service::Token(const Session& s, std::string_view what, int n) const {
    return HexOf(Hash({options_.seed, static_cast<std::uint64_t>(s.serial), TextHash(what),
                       static_cast<std::uint64_t>(n)}));
}

Service::Session* Service::FindSession(const std::string& cookie) {
    std::string want = std::string(kCookie) + "=";
    size_t p = 0;
    while ((p = cookie.find(want, p)) != std::string::npos) {
        // The name must start the header or follow a space or ';', so a cookie whose name merely
        // ends in the same text is not taken.
        if (p == 0 || cookie[p - 1] == ' ' || cookie[p - 1] == ';') {
            size_t end = cookie.find(';', p);
            std::string id = cookie.substr(p + want.size(), end == std::string::npos ? end : end - p - want.size());
            auto it = sessions_.find(id);
            if (it == sessions_.end()) return nullptr;
            double now = clock_.Now();
            // A session idle longer than sessionTtl is erased on sight. seen never moves
            // backwards, even if the clock is set back.
            if (now - it->second.seen > options_.sessionTtl) {
                sessions_.erase(it);
                return nullptr;
            }
            it->second.seen = std::max(it->second.seen, now);
            return &it->second;
        }
        p += want.size();
    }
    return nullptr;
}

Response Service::Handle(const Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double now = clock_.Now();
    // Settling first means every page of this request sees the bets settled up to now.
    ledger_.Settle(day_, now);

    std::string_view target = req.target;
    size_t qmark = target.find('?');
    std::string path(target.substr(0, qmark));
    Params q = ParseParams(qmark == std::string_view::npos ? std::string_view() : target.substr(qmark + 1));

    if (path.rfind("/_sim/", 0) == 0) {
        if (!options_.control) {
            Response r;
            r.status = 404;
            r.contentType = "text/plain";
            r.body = "not found\n";
            return r;
        }
        // On a repeated key the query value wins over the body, because emplace keeps the first.
        Params both = q;
        for (auto& [k, v] : ParseParams(req.body)) both.emplace(k, v);
        return Control(req, path, both);
    }
    if (path != "/keiba/pc") {
        Response r;
        r.status = 404;
        r.contentType = "text/plain";
        r.body = "not found; the service's entry is /keiba/pc\n";
        return r;
    }
    Params f = req.method == "POST" ? ParseParams(req.body) : Params();
    std::string handler = Get(Params(), f, "HANDLERR");
    // The handler comes from the form of a POST first, then from the query.
    if (handler.empty()) handler = Get(q, Params(), "HANDLERR");

    int delay = 0;
    Response answer;
    bool answered = false;
    // Every active Slow fault counts, and the longest delay wins. DropSession removes sessions
    // created before its start on each request while it is active. The first active NotInService
    // answers the request.
    for (ActiveFault& a : faults_) {
        if (!Active(a.sw, now)) continue;
        switch (a.sw.kind) {
            case FaultSwitch::Slow: delay = std::max(delay, a.sw.ms); break;
            case FaultSwitch::DropSession:
                for (auto it = sessions_.begin(); it != sessions_.end();)
                    it = it->second.created < a.sw.from ? sessions_.erase(it) : std::next(it);
                break;
            case FaultSwitch::NotInService:
                if (!answered) answer = Page(NotInServicePage(Context()));
                answered = true;
                break;
            case FaultSwitch::ErrorPage:
            case FaultSwitch::AnswerLost: break;
        }
    }
    // Only the first matching ErrorPage fault is used and counted per request, and the request is
    // then not dispatched.
    if (!answered)
        for (ActiveFault& a : faults_) {
            if (a.sw.kind != FaultSwitch::ErrorPage || !Active(a.sw, now)) continue;
            if (!FaultHits(a, handler)) continue;
            ++a.used;
            answer = Page(ErrorPage(Context(), "ただいま処理を受け付けることができません。しばらくしてから操作してください。"));
            answered = true;
            break;
        }
    std::string setCookie;
    if (!answered) {
        answer = Dispatch(handler, q, f, FindSession(req.cookie), setCookie);
        // The work is done; the answer to it may still be lost.
        for (ActiveFault& a : faults_) {
            if (a.sw.kind != FaultSwitch::AnswerLost || !Active(a.sw, now)) continue;
            if (!FaultHits(a, handler)) continue;
            ++a.used;
            answer = Page(ErrorPage(Context(), "ただいま処理を受け付けることができません。しばらくしてから操作してください。"));
            break;
        }
    }
    // The cookie is still set when AnswerLost replaced the page, because the session was created
    // anyway.
    if (!setCookie.empty())
        answer.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" + setCookie + "; Path=/; HttpOnly");
    answer.delayMs = delay;
    // The observer sees only requests that reached Dispatch.
    if (observer_ && !answered) observer_(handler);
    if (options_.verbose)
        std::cerr << "ovat-sim: " << Hhmm(static_cast<int>(now / 60)) << " " << req.method << " "
                  << (handler.empty() ? "entry" : handler) << " -> " << answer.status << "\n";
    return answer;
}

Response Service::Dispatch(const std::string& handler, const Params& q, const Params& f, Session* s,
                           std::string& setCookie) {
    PageContext c = Context();
    // Order of gates: no handler shows sign-in; P001S signs in; any other handler needs a session;
    // then logout, consent, mail notice, and finally member pages.
    if (handler.empty()) return Page(SignInPage(c));
    if (handler == "P001S") {
        if (f.count("MEMBERNUMR") || f.count("MEMBERIDR")) return SignIn(f, setCookie);
        return Page(SignInPage(c));
    }
    if (!s) return Page(SignInPage(c, "ログインしてください。"));
    if (handler == "P002S") {
        // The session is found by address because only its pointer is at hand, not its key.
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (&it->second == s) {
                sessions_.erase(it);
                break;
            }
        return Page(SignInPage(c, "ログアウトしました。"));
    }
    if (s->needConsent) {
        if (handler == "P521S" && Get(q, f, "DOUI") == "1") {
            s->needConsent = false;
            return AfterSignIn(*s);
        }
        return Page(ConsentPage(c));
    }
    if (s->needMail) {
        if (handler == "P531S" && Get(q, f, "MAIL_NOTICE") == "1") {
            s->needMail = false;
            return AfterSignIn(*s);
        }
        return Page(MailNoticePage(c));
    }
    // Once both gates are passed, revisiting either handler just shows the top page.
    if (handler == "P521S" || handler == "P531S") return AfterSignIn(*s);
    return MemberPage(handler, q, f, *s);
}

Response Service::SignIn(const Params& f, std::string& setCookie) {
    Account* a = ledger_.FindBySignIn(Get(Params(), f, "MEMBERNUMR"), Get(Params(), f, "MEMBERIDR"));
    if (!a) return Page(ErrorPage(Context(), "ログインできませんでした。入力内容をお確かめください。"));
    // Sessions idle for longer than their time are dropped here, so that a
    // day of sign-ins does not pile them up.
    const double now = clock_.Now();
    // Expired sessions are pruned at each sign-in, so they do not pile up over a day of sign-ins.
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = now - it->second.seen > options_.sessionTtl ? sessions_.erase(it) : std::next(it);
    std::string id = NewSessionId();
    Session s;
    s.account = a->setup.id;
    s.created = s.seen = clock_.Now();
    // Each sign-in gets the next serial, which keeps its tokens apart from those of other
    // sessions.
    s.serial = ++signIns_;
    s.needConsent = options_.consent;
    s.needMail = options_.mailNotice;
    auto it = sessions_.emplace(id, std::move(s)).first;
    setCookie = id;
    return AfterSignIn(it->second);
}

Response Service::AfterSignIn(Session& s) {
    if (s.needConsent) return Page(ConsentPage(Context()));
    if (s.needMail) return Page(MailNoticePage(Context()));
    return Page(TopPage(Context(), 1));
}

Response Service::MemberPage(const std::string& h, const Params& q, const Params& f, Session& s) {
    PageContext c = Context();
    Account* account = ledger_.Find(s.account);
    if (!account) return Page(ErrorPage(c, "会員情報が見つかりません。"));
    auto get = [&](const char* key) { return Get(q, f, key); };
    // Sets m through the reference and returns the race for the RK key, or null if the key does
    // not parse.
    auto raceOf = [&](const Meeting*& m) -> const Race* {
        int day = 0, race = 0;
        std::string code;
        if (!ParseRaceKey(get("RK"), day, code, race)) return nullptr;
        m = day_.Find(day, code);
        return day_.FindRace(day, code, race);
    };
    // An empty PIN never matches.
    auto pinOk = [&](const std::string& pin) { return !pin.empty() && pin == account->setup.pin; };

    if (h == "P100S") return Page(TopPage(c, get("DAY") == "2" ? 2 : 1));
    if (h == "P110S") {
        const Meeting* m = day_.Find(Small(get("DAY"), 2), get("JYO"));
        if (!m) return Page(ErrorPage(c, "該当する開催がありません。"));
        s.meetingDay = m->day;
        s.meetingCode = m->code;
        return Page(MeetingPage(c, *m));
    }
    if (h == "P120S" || h == "P160S" || h == "P170S") {
        const Meeting* m = nullptr;
        const Race* r = raceOf(m);
        if (!r) return Page(ErrorPage(c, "該当するレースがありません。"));
        if (h == "P120S") return Page(OddsFramesetPage(c, *m, *r));
        if (h == "P160S") return Page(RaceCardPage(c, *m, *r));
        return Page(ResultPage(c, *m, *r));
    }
    if (h == "P121S") {
        const Race* r = day_.FindRace(Small(get("DAY"), 2), get("JYO"), Small(get("RACER"), 12));
        const Meeting* m = day_.Find(Small(get("DAY"), 2), get("JYO"));
        std::string kind = get("KINDINFOR"), first = get("UMANUM");
        std::string page = r ? OddsPage(c, *m, *r, kind.empty() ? 1 : Small(kind, 99),
                                        first.empty() ? 1 : Small(first, 18))
                             : std::string();
        if (page.empty()) return Page(ErrorPage(c, "該当するオッズがありません。"));
        return Page(page);
    }
    if (h == "P130S") return Page(ChangeListPage(c));
    if (h == "P150S") {
        const Meeting* m = nullptr;
        if (!get("JYO").empty()) m = day_.Find(Small(get("DAY"), 2), get("JYO"));
        // Falls back from an explicit meeting, to the last meeting the session viewed, to the
        // day's first meeting.
        if (!m) m = day_.Find(s.meetingDay, s.meetingCode);
        if (!m) m = &day_.meetings.front();
        return Page(PayoutListPage(c, *m));
    }
    if (h == "P200S") return Page(VoteFramesetPage(c));
    if (h == "P201S") return Page(VoteLeftPage(c));
    if (h == "P202S") {
        int day = Small(get("DAY"), 2);
        return Page(VoteCenterPage(c, day_.Find(day, get("JYO")),
                                   day_.FindRace(day, get("JYO"), Small(get("RACER"), 12)),
                                   Small(get("SHIKI"), 9)));
    }
    if (h == "P203S") return Page(VoteRightPage(c));
    if (h == "P210S") return ConfirmList(f.empty() ? q : f, s);
    if (h == "P220S") return Vote(f.empty() ? q : f, s);
    if (h == "P300S") return Page(InquiryMenuPage(c));
    if (h == "P302S") return Page(BalancePage(c, *account, ledger_));
    if (h == "P303S") {
        // The last matching receipt wins, and a number of 0 or less shows none.
        const int no = Small(get("UKETUKENOR"), 9999);
        const Receipt* found = nullptr;
        for (const Receipt& r : ledger_.receipts)
            if (r.account == account->setup.id && r.no == no) found = &r;
        return Page(ReceiptInquiryPage(c, ledger_, no > 0 ? found : nullptr));
    }
    if (h == "P400S") return Page(TransferPage(c));
    if (h == "P401S")
        return Page(pinOk(get("MEMBERPASSR")) ? TransferInfoPage(c, *account)
                                               : TransferPage(c, "暗証番号が正しくありません。"));
    if (h == "P600S") return Page(DepositPage(c, *account));
    if (h == "P601S") {
        long amount = Amount(get("ENTERR"));
        // A non-number gives -1 and is refused here together with amounts under 100.
        if (amount < 100) return Page(DepositPage(c, *account, "入金額は100円以上で入力してください。"));
        if (amount > account->bank) return Page(DepositPage(c, *account, "銀行預金金額を超えています。"));
        std::string mail = get("MAILR") == "1" ? "1" : "0";
        // The token and amount are kept in the session, so only a follow-up carrying both is
        // accepted.
        s.depositToken = Token(s, "deposit", ++s.confirmations);
        s.depositAmount = amount;
        s.depositMail = mail;
        return Page(DepositConfirmPage(c, amount, mail, s.depositToken));
    }
    if (h == "P602S") {
        if (s.depositToken.empty() || get("NYUKINKEYR") != s.depositToken ||
            Amount(get("ENTERR")) != s.depositAmount)
            return Page(ErrorPage(c, "入金指示の内容が確認できません。最初から操作してください。"));
        std::string pin = get("MEMBERPASSR").empty() ? get("PASSWORDR") : get("MEMBERPASSR");
        if (!pinOk(pin)) return Page(ErrorPage(c, "暗証番号が正しくありません。"));
        // Clipped to the current bank balance. The token is cleared afterwards, so posting the
        // same confirmation again fails.
        long amount = std::min(s.depositAmount, account->bank);
        account->bank -= amount;
        account->limit += amount;
        s.depositToken.clear();
        return Page(DepositResultPage(c, *account, amount));
    }
    if (h == "P603S") return Page(SettlementPage(c, *account));
    if (h == "P604S") {
        s.settleToken = Token(s, "settle", ++s.confirmations);
        s.settleMail.assign(1, get("MAILR") == "1" ? '1' : '0');
        return Page(SettlementConfirmPage(c, account->limit, s.settleMail, s.settleToken));
    }
    if (h == "P605S") {
        if (s.settleToken.empty() || get("SEISANKEYR") != s.settleToken)
            return Page(ErrorPage(c, "精算指示の内容が確認できません。最初から操作してください。"));
        // Looks at PASSWORDR first, the reverse of the deposit step.
        std::string pin = get("PASSWORDR").empty() ? get("MEMBERPASSR") : get("PASSWORDR");
        if (!pinOk(pin)) return Page(ErrorPage(c, "暗証番号が正しくありません。"));
        // Example: with a limit of 5000, "8,000" settles 5000, and a non-number settles 0.
        long amount = std::clamp(Amount(get("ENTERR")), 0L, account->limit);
        account->limit -= amount;
        account->transferDue += amount;
        s.settleToken.clear();
        return Page(SettlementResultPage(c, *account, amount));
    }
    if (h == "PM01S") return Page(MyPageSignIn(c));
    if (h == "PM00S")
        return Page(pinOk(get("MEMBERPASSR")) ? MyPage(c, *account, ledger_)
                                               : MyPageSignIn(c, "暗証番号が正しくありません。"));
    return Page(ErrorPage(c, "指定された処理はありません。"));
}

Response Service::ConfirmList(const Params& f, Session& s) {
    PageContext c = Context();
    Confirmation conf;
    auto field = [&](const std::string& name, int i) {
        auto it = f.find(name + "_" + std::to_string(i));
        return it == f.end() ? std::string() : it->second;
    };
    // Bets are read at consecutive indices from 0 until PLACE_i is missing. The 121st bet rejects
    // the whole list before it is parsed.
    for (int i = 0; f.count("PLACE_" + std::to_string(i)); ++i) {
        std::string bad = "投票内容に誤りがあります（" + std::to_string(i + 1) + "件目）。";
        if (i >= 120) return Page(ErrorPage(c, "一度に投票できるのは120件までです。"));
        BetRequest b;
        b.code = field("PLACE", i);
        b.day = Small(field("JOCD", i), 2);
        b.race = Small(field("RACE", i), 12);
        b.type = Small(field("SHIKI", i), 9);
        b.units = Amount(field("MONEY", i));
        const Meeting* m = day_.Find(b.day, b.code);
        // Example: MONEY 5 needs SUMMONEY "500", and RACEDAY must equal the meeting's date.
        if (!m || m->date.Yyyymmdd() != field("RACEDAY", i) || b.race < 1 || b.type < 1 || b.units < 1 ||
            Amount(field("SUMMONEY", i)) != b.units * 100 || field("MULTIFLG", i) != "0" ||
            field("HOUSHIKI", i) != "0")
            return Page(ErrorPage(c, bad));
        std::string combo = field("UMAKUMISTR", i);
        size_t start = 0;
        for (;;) {
            size_t dash = combo.find('-', start);
            // Splits on '-', so "3-7-12" gives {3,7,12}. An empty part, as in "3--7", gives -1 and
            // fails the list.
            int n = Small(combo.substr(start, dash == std::string::npos ? dash : dash - start), 18);
            if (n < 1) return Page(ErrorPage(c, bad));
            b.nums.push_back(n);
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
        conf.total += b.units * 100;
        conf.bets.push_back(b);
    }
    if (conf.bets.empty()) return Page(ErrorPage(c, "投票内容がありません。"));
    auto total = f.find("TOTALBETMONEY");
    if (total != f.end() && Amount(total->second) != conf.total)
        return Page(ErrorPage(c, "合計金額が投票内容と一致しません。"));
    conf.token = Token(s, "vote", ++s.confirmations);
    // The check folds the token and every field of every bet, so Vote can tell whether the posted
    // PVHR belongs to this exact list.
    std::uint64_t check = TextHash(conf.token);
    for (const BetRequest& b : conf.bets) {
        check = Hash({check, TextHash(b.code), static_cast<std::uint64_t>(b.day * 100 + b.race),
                      static_cast<std::uint64_t>(b.type), static_cast<std::uint64_t>(b.units)});
        for (int n : b.nums) check = Hash({check, static_cast<std::uint64_t>(n)});
    }
    conf.check = HexOf(check);
    // A session keeps its last 20 lists, voted or not.
    if (s.pendingOrder.size() >= 20) {
        s.pending.erase(s.pendingOrder.front());
        s.pendingOrder.erase(s.pendingOrder.begin());
    }
    s.pending[conf.token] = conf;
    s.pendingOrder.push_back(conf.token);
    return Page(VoteConfirmPage(c, conf));
}

Response Service::Vote(const Params& f, Session& s) {
    PageContext c = Context();
    std::string token = Get(Params(), f, "PARAMSESSIONIDR");
    auto it = s.pending.find(token);
    if (it == s.pending.end())
        return Page(VoteResultPage(c, ledger_, nullptr, "この投票内容は受け付けられません。投票入力からやり直してください。"));
    Confirmation& conf = it->second;
    if (conf.receipt >= 0)  // already voted: the same receipt again, nothing is bought twice
        return Page(VoteResultPage(c, ledger_, &ledger_.receipts[static_cast<size_t>(conf.receipt)], ""));
    Account* account = ledger_.Find(s.account);
    // The account must still exist, and both the check value and the bet count must match the
    // stored list.
    if (!account || Get(Params(), f, "PVHR") != conf.check ||
        Small(Get(Params(), f, "PARAMBETCOUNTR"), 120) != static_cast<int>(conf.bets.size()))
        return Page(VoteResultPage(c, ledger_, nullptr, "投票内容が確認できません。投票入力からやり直してください。"));
    if (Get(Params(), f, "MEMBERPASSR") != account->setup.pin)
        return Page(VoteResultPage(c, ledger_, nullptr, "暗証番号が正しくありません。"));
    // TOTALMONEYR must equal the stored total; TOTALBETMONEY, when present, must match too.
    if (Amount(Get(Params(), f, "TOTALMONEYR")) != conf.total)
        return Page(VoteResultPage(c, ledger_, nullptr, "合計金額が正しくありません。"));
    auto shown = f.find("TOTALBETMONEY");
    if (shown != f.end() && Amount(shown->second) != conf.total)
        return Page(VoteResultPage(c, ledger_, nullptr, "合計金額が正しくありません。"));
    const Receipt& r = ledger_.Vote(day_, *account, conf.bets, clock_.Now());
    // The entry stays, marked as voted, so that the same post again shows this receipt.
    conf.receipt = static_cast<int>(ledger_.receipts.size()) - 1;
    return Page(VoteResultPage(c, ledger_, &r, ""));
}

}  // namespace sim
