#pragma once
// The odds archive behind the collector's menu "ファイル(&F)": each entry
// runs one archive operation on what the window gives at that moment (its
// folders, schedule and dialogs) and shows the operation's outcome in
// status panel 3. The archive module has no start-up step for the
// collector, so that entry stays empty.
#include <functional>
#include <string>

#include "collector/main/archive_commands.h"
#include "shared/archive/archive.h"

namespace collector {

// Panel 3 after an archive operation: its first fault and how many there
// were, else how many files it wrote, placed, moved or deleted and how many
// it left as they were; "" when it did nothing.
inline std::string ArchiveReportText(const オッズ保存::Report& report) {
    return オッズ保存::ReportText(report);
}

// The menu entries. `context` gives the operation's context when the user
// chooses an entry; `panel3` shows the outcome.
ArchiveCommands QuorinArchive(std::function<オッズ保存::Context()> context,
                              std::function<void(const std::string&)> panel3);

}  // namespace collector
