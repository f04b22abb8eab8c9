/*
 * Fills the service members of a SchedulerHost with lambdas that hold the commands, the sign-in
 * client and the page driver by reference, so those three must outlive every use of the host.
 * WrittenAt moves a file's write time onto the programs' clock. The window-side members are left
 * for the caller to set.
 */
#include "navigator/automation/scheduler_services.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "navigator/automation/vote_journal.h"
#include "navigator/main/main_commands.h"
#include "shared/records/bank_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"
#include "shared/settings/wait.h"
#include "webclient/driver/page_driver.h"
#include "webclient/signin/login.h"

namespace automation {

std::optional<clock_::TimePoint> WrittenAt(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable file into nullopt instead of an
    // exception.
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto system = std::chrono::time_point_cast<clock_::TimePoint::duration>(
        std::chrono::file_clock::to_sys(written));
    // With the programs' clock set three hours behind the system's, the offset is −3 h, so a file
    // written at 12:00 system time reads 09:00, which matches Now() at that moment.
    return system + (clock_::Now() - std::chrono::system_clock::now());
}

void FillServiceHost(SchedulerHost& host, navigator::MainCommands& commands,
                     ログイン::Client& client, web::PageDriver& driver) {
    host.sendStop = [&driver] { return driver.SendStop(); };
    host.setSendStop = [&driver](bool on) { driver.SetSendStop(on); };
    host.deposits = [&commands, &client] {
        bool any = false;
        for (int account = 0; account < navigator::kAccounts; ++account) {
            const std::string amount = commands.Deposit(account);
            commands.SetDeposit(account, "0");
            // Each amount is read and reset to "0" before this check, so skipped amounts are
            // cleared too; an empty text or one of zeros only ("0", "000") is no deposit.
            if (amount.empty() || amount.find_first_not_of('0') == std::string::npos) continue;
            any = true;
            client.Login_Nyukin(amount, commands.Settings().Accounts[static_cast<size_t>(account)]);
        }
        return any;
    };
    host.signIn = [&commands, &client](int account) {
        client.Login_Open(0, account, commands.Settings().Accounts[static_cast<size_t>(account)]);
    };
    host.scheduleWritten = [&commands] {
        return WrittenAt(設定::ProgramFile(commands.Data().programFolder, schedule::kOvatinfo));
    };
    host.loginCheck = [&commands, &client](int account) {
        const 設定::Account& values = commands.Settings().Accounts[static_cast<size_t>(account)];
        // An account without its values is not one the user bets with.
        if (values.InetId.empty()) return false;
        return client.Login_Check(account, values);
    };
    host.balancePL = [&commands](int account) {
        records::OvatBank bank;
        bank.Pat_Bank(account, commands.Data().programFolder);
        // 0 when the account has no balance file.
        return bank.File() ? bank.PL() : 0LL;
    };
    host.closeBrowser = [&driver] {
        // The browser is unloaded only when a page is open, so a repeated call does nothing.
        if (driver.Page_IsOpen()) driver.Page_Unload();
    };
    host.wait = [](int ms) { WaitMs(ms); };
    host.readBetFile = [&commands](const std::string& path) {
        return commands.ReadBetFile(path, 0).changed;
    };
    host.account = [&commands] { return commands.Account(); };
    host.markFromVotes = [&commands] {
        // A fresh journal for today by the programs' clock is read on each call, so the marks
        // include votes written since the last call.
        VoteJournal journal(commands.Data().programFolder, clock_::Yyyymmdd(clock_::Now()));
        journal.Load();
        journal.Apply(commands.List());
    };
    host.runMinimised = [&commands] { return commands.runMinimised; };
    host.reloadSchedule = [&commands] { navigator::LoadSchedule(commands.Data()); };
}

}  // namespace automation
