// Options of ovat-sim: what is accepted, what is refused and why.
#include <gtest/gtest.h>

#include "sim/options.h"
#include "sim_test_util.h"

using simtest::Contains;

namespace {

TEST(Options, AcceptsTheDocumentedForms) {
    sim::Options o;
    std::string error;
    ASSERT_TRUE(sim::ParseOptions({"--account", "a1:111:1234:9876", "--account=b2:222:4321:6789:5000:300",
                                   "--port", "0", "--seed", "7", "--meetings", "4", "--next-day", "2",
                                   "--start", "09:30", "--interval", "3", "--clock", "09:15:30", "--speed", "60",
                                   "--consent", "--mail-notice", "--control", "--fault", "slow=500@10:30",
                                   "--fault", "error-page=P200S:3@10:00-10:20", "--date", "2024-03-05"},
                                  o, error))
        << error;
    // Both account forms are read; the second's two extra fields become bank and limit.
    EXPECT_EQ(o.accounts.size(), 2u);
    EXPECT_EQ(o.accounts[1].bank, 5000);
    EXPECT_EQ(o.accounts[1].limit, 300);
    // Start is in minutes since midnight: 09:30 gives 570.
    EXPECT_EQ(o.start, 9 * 60 + 30);
    // The clock is in seconds: 09:15:30 gives 33330.
    EXPECT_EQ(o.clock, 9 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(o.speed, 60);
    EXPECT_TRUE(o.consent && o.mailNotice && o.control);
    ASSERT_EQ(o.faults.size(), 2u);
    EXPECT_EQ(o.faults[0].kind, sim::FaultSwitch::Slow);
    EXPECT_EQ(o.faults[0].ms, 500);
    // A fault window is in seconds: @10:30 gives 37800.
    EXPECT_EQ(o.faults[0].from, 10 * 3600 + 30 * 60);
    EXPECT_EQ(o.faults[1].handler, "P200S");
    EXPECT_EQ(o.faults[1].count, 3);
    EXPECT_EQ(o.faults[1].to, 10 * 3600 + 20 * 60);
    EXPECT_EQ(o.date.Yyyymmdd(), "20240305");
}

// Each case must fail, and its error must contain the expected phrase; a failure prints the
// expected phrase or the actual error.
TEST(Options, RefusesWhatCannotWork) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "at least one account"},
        {{"--account", "a:1:2"}, "ID:SUBSCRIBER:PIN:BANKPIN"},
        {{"--account", "a&b:1:2:3"}, "letters and digits"},
        {{"--account", "a:1:2:3", "--account", "a:9:2:3"}, "same user ID"},
        {{"--account", "a:1:2:3", "--host", "0.0.0.0"}, "loopback"},
        {{"--account", "a:1:2:3", "--host", "192.168.0.5"}, "loopback"},
        {{"--account", "a:1:2:3", "--meetings", "5"}, "1 to 4"},
        {{"--account", "a:1:2:3", "--start", "25:00"}, "HH:MM"},
        {{"--account", "a:1:2:3", "--fault", "crash"}, "unknown fault"},
        {{"--account", "a:1:2:3", "--fault", "slow=x"}, "milliseconds"},
        {{"--account", "a:1:2:3", "--fault", "slow=5@9"}, "HH:MM"},
        {{"--account", "a:1:2:3", "--bogus"}, "unknown option"},
        {{"--account", "a:1:2:3", "--port"}, "needs a value"},
    };
    for (const Case& c : cases) {
        sim::Options o;
        std::string error;
        EXPECT_FALSE(sim::ParseOptions(c.args, o, error)) << c.says;
        EXPECT_TRUE(Contains(error, c.says)) << error;
    }
}

TEST(Options, DefaultsPutTheFirstPostAFewMinutesAfterTheClockAndBeforeMidnight) {
    sim::Options o;
    std::string error;
    ASSERT_TRUE(sim::ParseOptions({"--account", "a:1:2:3", "--clock", "10:00"}, o, error));
    sim::ResolveDefaults(o, std::chrono::system_clock::now());
    // With the clock at 10:00 the default first post is five minutes later, 605 minutes.
    EXPECT_EQ(o.start, 10 * 60 + 5);
    // `o = {}` resets the options to their defaults before the second parse, so nothing from the
    // first run is carried over.
    ASSERT_TRUE(sim::ParseOptions({"--account", "b:1:2:3", "--clock", "23:50"}, o = {}, error));
    sim::ResolveDefaults(o, std::chrono::system_clock::now());
    sim::Day day = sim::MakeDay(sim::DayPlanOf(o));
    for (const auto& m : day.meetings)
        if (m.day == 1) {
            // Even with the clock at 23:50, every day-1 meeting's last post stays before
            // kDayMinutes.
            EXPECT_LT(m.races.back().post, sim::kDayMinutes);
        }
}

TEST(Options, LoopbackAddresses) {
    // Any 127.x.x.x address and "localhost" pass; a three-part address, "::", the any-address and
    // other host names do not.
    for (const char* ok : {"127.0.0.1", "127.1.2.3", "localhost"}) EXPECT_TRUE(sim::IsLoopback(ok)) << ok;
    for (const char* no : {"0.0.0.0", "10.0.0.1", "127.0.0", "::", "example.com"}) EXPECT_FALSE(sim::IsLoopback(no)) << no;
}

}  // namespace
