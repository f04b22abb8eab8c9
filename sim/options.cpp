/*
 * Turns the command line, and any config files it names, into an Options value, checks it, fills
 * the defaults that depend on the wall clock, and derives the race-day plan from it. ParseOptions
 * walks the arguments in order: a --config splices the file's lines in right after itself,
 * single-value options keep their last value, and --account and --fault accumulate. The loopback
 * host and the presence of an account are only required once the whole list has been read, so
 * either may come from a file. DayPlanOf copies values only, so it carries whatever
 * ResolveDefaults has filled in before it.
 */
#include "sim/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace sim {
namespace {

// The whole text must be a number: "12x", "" and, as from_chars works, a leading "+" or blank are
// refused; a minus sign passes, and ranges are left to the callers.
bool ToLong(std::string_view s, long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// strtod must consume every character, so "1.5x" is refused; leading blanks are skipped by strtod
// itself.
bool ToDouble(std::string_view s, double& v) {
    std::string t(s);
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

// Always returns at least one part, empty ones included: "10:05" gives "10" and "05", "" gives one
// empty part, "a::b" gives three.
std::vector<std::string_view> Split(std::string_view s, char c) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(c, start);
        parts.push_back(s.substr(start, p == std::string_view::npos ? s.npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return parts;
}

// A carriage return is trimmed only at the end, which handles lines from files with CRLF endings.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// On failure `error` names the option, its range and the given text, e.g. --port takes a number
// from 0 to 65535, not "x".
bool IntOption(std::string_view name, std::string_view value, long lo, long hi, long& out,
               std::string& error) {
    if (!ToLong(value, out) || out < lo || out > hi) {
        error = "--" + std::string(name) + " takes a number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not \"" + std::string(value) + "\"";
        return false;
    }
    return true;
}

// Each line that is not blank and does not start with '#' becomes "--name" plus, when present, its
// value as a separate argument. The name ends at the first '=', space or tab, and an '=' after
// blanks is dropped too, so "port=8080", "port 8080" and "port = 8080" all give --port 8080; a
// bare "consent" gives the flag alone.
bool ReadConfig(const std::string& path, std::vector<std::string>& args, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the config file " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == '#') continue;
        size_t cut = l.find_first_of("= \t");
        std::string_view name = Trim(l.substr(0, cut));
        std::string_view value;
        if (cut != std::string_view::npos) {
            value = Trim(l.substr(cut + 1));
            if (!value.empty() && value.front() == '=') value = Trim(value.substr(1));
        }
        args.push_back("--" + std::string(name));
        if (!value.empty()) args.emplace_back(value);
    }
    return true;
}

// Options that take no value.
bool IsFlag(std::string_view name) {
    return name == "consent" || name == "mail-notice" || name == "control" || name == "verbose";
}

// Every option that needs a value; help and the flags are sorted out before this list is
// consulted.
bool TakesValue(std::string_view name) {
    static const char* const names[] = {"host",  "port",   "seed",         "meetings",    "next-day",
                                        "races", "interval", "result-delay", "session-ttl", "bank",
                                        "limit", "start",  "clock",        "speed",       "date",
                                        "account", "fault", "config"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

// Hours may have any number of digits, minutes and seconds exactly two; the result is seconds of
// the day, e.g. "10:05" gives 36300 and "9:05:30" gives 32730, or -1 for anything malformed or out
// of range.
int ParseTimeOfDay(std::string_view text) {
    auto parts = Split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return -1;
    long h, m, s = 0;
    if (!ToLong(parts[0], h) || !ToLong(parts[1], m) || parts[1].size() != 2) return -1;
    if (parts.size() == 3 && (!ToLong(parts[2], s) || parts[2].size() != 2)) return -1;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return static_cast<int>(h * 3600 + m * 60 + s);
}

// Accepts "localhost", or a four-part dotted address with every part 0 to 255 and the first
// written exactly "127".
bool IsLoopback(std::string_view host) {
    if (host == "localhost") return true;
    auto parts = Split(host, '.');
    if (parts.size() != 4) return false;
    for (auto p : parts) {
        long v;
        if (!ToLong(p, v) || v < 0 || v > 255) return false;
    }
    return parts[0] == "127";
}

// The four sign-in values must be non-empty letters and digits; bank and limit, when given, are
// non-negative yen, and otherwise keep the values AccountSetup starts with. On a bank or limit
// error `out` is already partly filled.
bool ParseAccount(std::string_view text, AccountSetup& out, std::string& error) {
    auto parts = Split(text, ':');
    if (parts.size() < 4 || parts.size() > 6) {
        error = "an account is ID:SUBSCRIBER:PIN:BANKPIN[:BANK[:LIMIT]]";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (parts[i].empty()) {
            error = "an account needs all four sign-in values";
            return false;
        }
        for (char c : parts[i])
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                error = "account values are letters and digits only";
                return false;
            }
    }
    out = AccountSetup{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                      std::string(parts[3])};
    if (parts.size() > 4 && (!ToLong(parts[4], out.bank) || out.bank < 0)) {
        error = "an account's bank balance is a number of yen";
        return false;
    }
    if (parts.size() > 5 && (!ToLong(parts[5], out.limit) || out.limit < 0)) {
        error = "an account's purchase limit is a number of yen";
        return false;
    }
    return true;
}

// Everything after the first '@' is the time: "@HH:MM" sets only from, "@HH:MM-HH:MM" sets both,
// and nothing after the '@' sets neither. Times go through ParseTimeOfDay, so seconds are accepted
// too. The whole text is kept in `text`.
bool ParseFault(std::string_view text, FaultSwitch& out, std::string& error) {
    out = FaultSwitch{};
    out.text = std::string(text);
    std::string_view what = text, when;
    if (size_t at = text.find('@'); at != std::string_view::npos) {
        what = text.substr(0, at);
        when = text.substr(at + 1);
    }
    if (!when.empty()) {
        size_t dash = when.find('-');
        std::string_view from = when.substr(0, dash);
        out.from = ParseTimeOfDay(from);
        if (out.from < 0) {
            error = "a fault time is HH:MM or HH:MM-HH:MM: " + std::string(text);
            return false;
        }
        if (dash != std::string_view::npos) {
            out.to = ParseTimeOfDay(when.substr(dash + 1));
            if (out.to < 0) {
                error = "a fault time is HH:MM or HH:MM-HH:MM: " + std::string(text);
                return false;
            }
        }
    }
    // The switch name ends at the first '='; without one the value is empty, which not-in-service
    // and drop-session require.
    std::string_view name = what.substr(0, what.find('='));
    std::string_view value =
        what.find('=') == std::string_view::npos ? std::string_view() : what.substr(what.find('=') + 1);
    long v;
    if (name == "error-page" || name == "error-after") {
        out.kind = name == "error-page" ? FaultSwitch::ErrorPage : FaultSwitch::AnswerLost;
        // For error-page=abc:3 the handler is "abc" and the count 3; an empty handler becomes "*",
        // and without ":COUNT" the count keeps its default.
        std::string_view code = value.substr(0, value.find(':'));
        if (code.empty()) code = "*";
        out.handler = std::string(code);
        if (value.find(':') != std::string_view::npos) {
            if (!ToLong(value.substr(value.find(':') + 1), v) || v < 1) {
                error = std::string(name) + "=CODE:COUNT takes a count of 1 or more";
                return false;
            }
            out.count = static_cast<int>(v);
        }
    } else if (name == "not-in-service" && value.empty()) {
        out.kind = FaultSwitch::NotInService;
    } else if (name == "slow") {
        out.kind = FaultSwitch::Slow;
        if (!ToLong(value, v) || v < 0 || v > 600000) {
            error = "slow=MS takes milliseconds";
            return false;
        }
        out.ms = static_cast<int>(v);
    } else if (name == "drop-session" && value.empty()) {
        out.kind = FaultSwitch::DropSession;
    } else {
        error = "unknown fault \"" + std::string(text) +
                "\" (error-page=CODE[:COUNT], error-after=CODE[:COUNT], not-in-service, slow=MS, "
                "drop-session; @HH:MM[-HH:MM])";
        return false;
    }
    return true;
}

bool ParseOptions(const std::vector<std::string>& argsIn, Options& o, std::string& error) {
    // Works on a copy because --config inserts into the list being walked; `arg` is copied for the
    // same reason, as the insertion may reallocate.
    std::vector<std::string> args = argsIn;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
        // Both --name=value and --name value are accepted; the inline form is remembered so that
        // flags can refuse it.
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        if (IsFlag(name)) {
            if (inlineValue) {
                error = "--" + name + " takes no value";
                return false;
            }
            if (name == "consent") o.consent = true;
            if (name == "mail-notice") o.mailNotice = true;
            if (name == "control") o.control = true;
            if (name == "verbose") o.verbose = true;
            continue;
        }
        // --help comes back through `error` as the word "help", which the caller treats as a
        // request, not a failure.
        if (name == "help") {
            error = "help";
            return false;
        }
        if (!TakesValue(name)) {
            error = "unknown option --" + name;
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "--" + name + " needs a value";
                return false;
            }
            // The next argument is taken as the value even when it starts with "--".
            value = args[++i];
        }
        long v = 0;
        if (name == "host") {
            o.host = value;
        } else if (name == "port") {
            if (!IntOption(name, value, 0, 65535, v, error)) return false;
            o.port = static_cast<int>(v);
        } else if (name == "seed") {
            if (!IntOption(name, value, 0, 2000000000, v, error)) return false;
            o.seed = static_cast<std::uint64_t>(v);
        } else if (name == "meetings") {
            if (!IntOption(name, value, 1, 4, v, error)) return false;
            o.meetings = static_cast<int>(v);
        } else if (name == "next-day") {
            if (!IntOption(name, value, 0, 2, v, error)) return false;
            o.nextDay = static_cast<int>(v);
        } else if (name == "races") {
            if (!IntOption(name, value, 1, 12, v, error)) return false;
            o.races = static_cast<int>(v);
        } else if (name == "interval") {
            if (!IntOption(name, value, 1, 120, v, error)) return false;
            o.interval = static_cast<int>(v);
        } else if (name == "result-delay") {
            if (!IntOption(name, value, 0, 60, v, error)) return false;
            o.resultDelay = static_cast<int>(v);
        } else if (name == "session-ttl") {
            if (!IntOption(name, value, 1, 86400, v, error)) return false;
            o.sessionTtl = static_cast<int>(v);
        } else if (name == "bank") {
            if (!IntOption(name, value, 0, 999999999, v, error)) return false;
            o.bank = v;
        } else if (name == "limit") {
            if (!IntOption(name, value, 0, 999999999, v, error)) return false;
            o.limit = v;
        } else if (name == "start") {
            // --start must be a whole minute and is kept in minutes; --clock below keeps seconds,
            // so 10:00:30 is a valid clock but not a valid start.
            int t = ParseTimeOfDay(value);
            if (t < 0 || t % 60 != 0) {
                error = "--start takes HH:MM";
                return false;
            }
            o.start = t / 60;
        } else if (name == "clock") {
            int t = ParseTimeOfDay(value);
            if (t < 0) {
                error = "--clock takes HH:MM or HH:MM:SS";
                return false;
            }
            o.clock = t;
        } else if (name == "speed") {
            double s;
            if (!ToDouble(value, s) || s < 0 || s > 3600) {
                error = "--speed takes a factor from 0 (a stopped clock) to 3600";
                return false;
            }
            o.speed = s;
        } else if (name == "date") {
            auto parts = Split(value, '-');
            long y, m, d;
            // Year 1990 to 2100, month 1 to 12, day 1 to 31; dateGiven stops ResolveDefaults from
            // putting today in its place.
            if (parts.size() != 3 || !ToLong(parts[0], y) || !ToLong(parts[1], m) ||
                !ToLong(parts[2], d) || y < 1990 || y > 2100 || m < 1 || m > 12 || d < 1 || d > 31) {
                error = "--date takes YYYY-MM-DD";
                return false;
            }
            o.date = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
            o.dateGiven = true;
        } else if (name == "account") {
            AccountSetup a;
            if (!ParseAccount(value, a, error)) return false;
            // A new account may share neither the user ID nor the subscriber number of an earlier
            // one.
            for (const AccountSetup& b : o.accounts)
                if (b.id == a.id || b.subscriber == a.subscriber) {
                    error = "two accounts with the same user ID or subscriber number";
                    return false;
                }
            o.accounts.push_back(a);
        } else if (name == "fault") {
            FaultSwitch f;
            if (!ParseFault(value, f, error)) return false;
            o.faults.push_back(f);
        } else if (name == "config") {
            std::vector<std::string> more;
            if (!ReadConfig(value, more, error)) return false;
            // The file's arguments go right after the --config, so they are parsed next: options
            // before it on the command line are overridden by the file, and options after it
            // override the file. A file may itself name another file.
            args.insert(args.begin() + static_cast<long>(i) + 1, more.begin(), more.end());
        }
    }
    // Checked after the loop, so the last host given, on the command line or in a file, is the one
    // tested.
    if (!IsLoopback(o.host)) {
        error = "ovat-sim listens on the loopback address only; refusing to listen on " + o.host;
        return false;
    }
    if (o.accounts.empty()) {
        error = "give at least one account: --account ID:SUBSCRIBER:PIN:BANKPIN";
        return false;
    }
    return true;
}

// A date not given becomes today's local date, and a negative clock becomes the local time of day
// in seconds. A negative start becomes five minutes after the clock's minute, pulled back so that
// `span` minutes still fit before midnight: 12 races at 5 minutes give a span of 60 and a latest
// start of 1379 (22:59); a clock of 14:30:40 gives 875 (14:35). When the seed chooses the race
// count, 12, its most, is assumed.
void ResolveDefaults(Options& o, std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    if (!o.dateGiven) o.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    if (o.clock < 0) o.clock = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    int races = o.races > 0 ? o.races : 12;
    int span = (races - 1) * o.interval + o.interval;  // the last meeting starts later
    if (o.start < 0) {
        o.start = static_cast<int>(o.clock) / 60 + 5;
        o.start = std::min(o.start, kDayMinutes - 1 - span);
        o.start = std::max(o.start, 0);
    }
}

// Bank, limit, session time, accounts, faults and the flags stay in Options; only the race-day
// values are copied.
DayPlan DayPlanOf(const Options& o) {
    DayPlan d;
    d.seed = o.seed;
    d.date = o.date;
    d.meetings = o.meetings;
    d.nextDay = o.nextDay;
    d.races = o.races;
    d.start = o.start;
    d.interval = o.interval;
    d.resultDelay = o.resultDelay;
    return d;
}

// The bracketed defaults are text only; nothing here reads them from Options.
std::string Usage() {
    return R"(ovat-sim: a stand-in OVAT4 betting service on the loopback address.

usage: ovat-sim --account ID:SUBSCRIBER:PIN:BANKPIN [options]

  --account ID:SUB:PIN:BANKPIN[:BANK[:LIMIT]]
                        a member (repeatable); optional bank balance and
                        purchase limit in yen
  --config FILE         read options from FILE, one "name = value" a line
  --port N              port on 127.0.0.1 (0 = any free port)      [0]
  --seed N              seed of the race day                        [1]
  --meetings N          today's meetings, 1 to 4                    [2]
  --next-day N          next day's meetings sold today, 0 to 2      [1]
  --races N             races per meeting, 1 to 12         [10 to 12]
  --date YYYY-MM-DD     the race day                            [today]
  --clock HH:MM[:SS]    simulated time of day at the start       [now]
  --speed X             simulated seconds per second, 0 stops it    [1]
  --start HH:MM         first post time          [5 minutes after clock]
  --interval MIN        minutes between a meeting's races           [5]
  --result-delay MIN    minutes from post to the result             [2]
  --session-ttl SEC     idle time (simulated) that ends a session [1800]
  --bank YEN            bank balance of every account         [1000000]
  --limit YEN           purchase limit at the start            [100000]
  --consent             show the terms consent page after sign-in
  --mail-notice         show the mail-address notice after sign-in
  --fault SWITCH        misbehave (repeatable): error-page=CODE[:COUNT],
                        error-after=CODE[:COUNT], not-in-service, slow=MS,
                        drop-session;
                        from a time with @HH:MM or @HH:MM-HH:MM
  --control             serve the JSON control endpoint /_sim/
  --verbose             log every request (handler and status) to stderr
)";
}

}  // namespace sim
