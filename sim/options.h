#pragma once
// Command-line and config-file options of ovat-sim.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/day.h"

namespace sim {

struct AccountSetup {
    std::string id, subscriber, pin, bankPin;
    long bank = -1;   // bank deposit; -1 = the --bank default
    long limit = -1;  // purchase limit at the start; -1 = the --limit default
};

// A misbehaviour switched on from a time of day (and off at an end time).
struct FaultSwitch {
    // ErrorPage answers instead of doing the work; AnswerLost does the work
    // and then answers with the error page (the answer to a vote is lost).
    enum Kind { ErrorPage, NotInService, Slow, DropSession, AnswerLost } kind = ErrorPage;
    std::string handler = "*";  // ErrorPage, AnswerLost: the handler code it hits, "*" = every one
    int count = -1;             // ErrorPage, AnswerLost: how many pages, -1 = no limit
    int ms = 0;                 // Slow: delay of every answer
    int from = -1;              // second of the day it starts; -1 = at once
    int to = -1;                // second of the day it ends; -1 = never
    std::string text;           // the switch as written
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::uint64_t seed = 1;
    int meetings = 2;
    int nextDay = 1;
    int races = 0;
    int start = -1;     // minute of the day; -1 = a few minutes after the clock
    int interval = 5;   // minutes
    int resultDelay = 2;
    Date date{};
    bool dateGiven = false;
    double clock = -1;  // second of the day; -1 = the local time
    double speed = 1;   // simulated seconds per real second
    int sessionTtl = 1800;  // seconds of simulated idle time
    bool consent = false, mailNotice = false, control = false, verbose = false;
    long bank = 1000000;
    long limit = 100000;
    std::vector<AccountSetup> accounts;
    std::vector<FaultSwitch> faults;
};

// Parses the arguments (without the program name); a config file named by
// --config is read where it stands. False with a message on a bad option.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
bool ParseAccount(std::string_view text, AccountSetup& out, std::string& error);
bool ParseFault(std::string_view text, FaultSwitch& out, std::string& error);
// "HH:MM" or "HH:MM:SS" -> second of the day; -1 when malformed.
int ParseTimeOfDay(std::string_view text);
// True for the IPv4 loopback addresses 127.x.y.z and "localhost".
bool IsLoopback(std::string_view host);
// Fills the date, clock and first post time that were not given, from the
// local time `now`; keeps the day's last post before midnight.
void ResolveDefaults(Options& o, std::chrono::system_clock::time_point now);
// The day the options describe.
DayPlan DayPlanOf(const Options& o);

std::string Usage();

}  // namespace sim
