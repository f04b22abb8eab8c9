// The submission in Qt WebEngine (offscreen) against ovat-sim in this
// process: the time per entered row and per vote, split into the browser
// (page actions, loads, waiting for the entry page's frames), the fixed
// waits the service's entry page asks for, and our own work (reading the
// frames, deciding, the journal and the bet log). With the fixed waits as
// the programs run ("service waits") and without them (what the browser
// and we cost alone).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/browser_app.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "navigator/automation/kaime_send.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "shared/settings/wait.h"
#include "sim/options.h"
#include "sim/server.h"
#include "sim/service.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"
#include "webclient/signin/login.h"

namespace {

QApplication& app() {
    return bench::BrowserApp();
}

sim::Options simOptions() {
    sim::Options o;
    std::string error;
    sim::ParseOptions({"--account", "demo01:12345678:1234:5678:100000000:100000000", "--date",
                       "2024-01-02", "--clock", "10:00", "--speed", "0", "--start", "10:30",
                       "--seed", "7", "--races", "12"},
                      o, error);
    return o;
}

struct Service {
    Service() : service(simOptions()), server(service) {
        std::string error;
        server.Bind("127.0.0.1", 0, error);
        thread = std::thread([this] { server.Run(); });
    }
    ~Service() {
        server.Stop();
        thread.join();
    }
    sim::Service service;
    sim::Server server;
    std::thread thread;
};

// 20 bets of every type over two races of the day.
bets::BetList rows(const sim::Day& day) {
    bets::BetList list;
    int added = 0;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) {
            if (m.day != 1 || r.Runners() < 9 || added >= 20) continue;
            bool clean = true;
            for (const sim::Horse& h : r.horses) clean = clean && h.scratchAt == sim::kNever;
            if (!clean) continue;
            for (int type = 1; type <= 9 && added < 20; ++type)
                for (int k = 0; k < 2 && added < 20; ++k, ++added) {
                    bets::BetRow row;
                    row[bets::Venue] = m.venue;
                    row[bets::Race] = std::to_string(r.no);
                    row[bets::Type] = std::string(race::BetType::Name(type));
                    const race::BetTypeInfo* info = race::BetType::Info(type);
                    for (int p = 0; p < info->picks; ++p)
                        row[bets::First + p] = std::to_string(k + p + 1);
                    row[bets::Stake] = "100";
                    list.Add(row);
                }
        }
    return list;
}

void BM_Submission(benchmark::State& state) {
    app();
    Service s;
    clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 2, 10, 0); });
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("ovat_submission_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    auto driver = web::MakePageDriver(web::Program::kTessaro);
    driver->Service().SetEntryUrl(s.service.EntryUrl());
    設定::Settings settings;
    settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
    schedule::MeetingSchedule meetings;
    const bets::BetList fresh = rows(s.service.day());
    automation::SendStats st;
    int accepted = 0, run = 0;
    for (auto _ : state) {
        // A program folder of its own each time: the journal of the day
        // would otherwise know the list as bought.
        const std::string folder = (home / std::to_string(++run)).string() + "/";
        std::filesystem::create_directories(folder);
        settings.LogDir = folder + "Log/";
        ログイン::Client client(*driver, folder, meetings);
        client.settleMs = 0;
        bets::BetList list = fresh;
        automation::KaimeSend send(client, settings, meetings, list);
        send.Timing().waitScale = static_cast<double>(state.range(0));
        const automation::SendReport r = send.Bet_Send(automation::kModeBulk, 0);
        accepted += r.accepted;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
        for (auto [to, from] : {std::pair{&st.entry, &send.Stats().entry}, std::pair{&st.vote, &send.Stats().vote}}) {
            to->total += from->total;
            to->browser += from->browser;
            to->waits += from->waits;
        }
        st.rowsEntered += send.Stats().rowsEntered;
        st.votes += send.Stats().votes;
    }
    auto ms = [](automation::SendStats::Duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const double rowsEntered = st.rowsEntered > 0 ? st.rowsEntered : 1;
    const double votes = st.votes > 0 ? st.votes : 1;
    state.counters["row_ms"] = ms(st.entry.total) / rowsEntered;
    state.counters["row_browser_ms"] = ms(st.entry.browser) / rowsEntered;
    state.counters["row_waits_ms"] = ms(st.entry.waits) / rowsEntered;
    state.counters["row_ours_ms"] = ms(st.entry.Ours()) / rowsEntered;
    state.counters["vote_ms"] = ms(st.vote.total) / votes;
    state.counters["vote_browser_ms"] = ms(st.vote.browser) / votes;
    state.counters["vote_waits_ms"] = ms(st.vote.waits) / votes;
    state.counters["vote_ours_ms"] = ms(st.vote.Ours()) / votes;
    state.counters["bets_per_vote"] = rowsEntered / votes;
    state.counters["accepted"] = accepted;
    driver.reset();
    web::CloseUserWindows();
    clock_::SetNow({});
    std::filesystem::remove_all(home);
}

}  // namespace

// Argument: 1 with the service's fixed waits, 0 without.
BENCHMARK(BM_Submission)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
