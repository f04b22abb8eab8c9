// ovat-sim: the stand-in OVAT4 betting service for development, tests and
// the demo. See sim/README.md.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "shared/race/clock.h"
#include "shared/settings/command_line.h"
#include "sim/options.h"
#include "sim/server.h"
#include "sim/service.h"

int main(int argc, char** argv) {
    if (設定::AnswerHelpOrVersion("ovat-sim", sim::Usage(), argc, argv)) return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::Options options;
    std::string error;
    if (!sim::ParseOptions(args, options, error)) {
        // ParseOptions reports --help as the error "help", which ends with status 0; every other
        // error ends with status 2 after the usage text.
        if (error == "help") {
            std::cout << sim::Usage();
            return 0;
        }
        std::cerr << "ovat-sim: " << error << "\n\n" << sim::Usage();
        return 2;
    }
    sim::ResolveDefaults(options, clock_::Now());

    // SIGINT and SIGTERM end the server cleanly; they are waited for on a
    // thread of their own.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking here, before the service, server and waiter exist, means every later thread
    // inherits the mask, so the signals stay pending for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::Service service(options);
    sim::Server server(service);
    if (!server.Bind(options.host, options.port, error)) {
        std::cerr << "ovat-sim: " << error << "\n";
        return 1;
    }
    // Flushed at once, so whatever reads stdout sees the address while the server is running.
    std::printf("listening on %s\n", service.EntryUrl().c_str());
    std::fflush(stdout);
    const sim::Day& day = service.day();
    std::fprintf(stderr, "ovat-sim: race day %s, seed %llu, clock %s, speed %g\n",
                 day.plan.date.Slashed().c_str(), static_cast<unsigned long long>(day.plan.seed),
                 sim::Hhmm(static_cast<int>(options.clock / 60)).c_str(), options.speed);
    for (const sim::Meeting& m : day.meetings)
        std::fprintf(stderr, "ovat-sim:   %s %s: %zu races, posts %s to %s\n",
                     m.day == 1 ? "today   " : "next day", m.venue.c_str(), m.races.size(),
                     sim::Hhmm(m.races.front().post).c_str(), sim::Hhmm(m.races.back().post).c_str());

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.Stop();
    });
    bool ok = server.Run();
    // When Run ends on its own the waiter is still inside sigwait; the SIGTERM sent to it is
    // blocked there, so sigwait takes it, the waiter calls Stop and returns, and the join can
    // finish.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}
