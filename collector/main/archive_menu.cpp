/*
 * Builds the collector's archive menu entries. Each entry wraps one archive operation: when
 * chosen, it asks `context` for a fresh context, runs the operation, and shows the report's text
 * in panel 3 if panel3 is set. startupCheck is never filled, so that entry stays empty.
 */
#include "collector/main/archive_menu.h"

#include <utility>

namespace collector {

ArchiveCommands QuorinArchive(std::function<オッズ保存::Context()> context,
                              std::function<void(const std::string&)> panel3) {
    using Operation = std::function<オッズ保存::Report(const オッズ保存::Context&)>;
    // Each entry holds its own copies of context and panel3, so the menu does not depend on the
    // caller keeping its std::function objects alive.
    auto entry = [context, panel3](Operation op) -> std::function<void()> {
        return [context, panel3, op = std::move(op)] {
            const オッズ保存::Report report = op(context());
            if (panel3) panel3(ArchiveReportText(report));
        };
    };
    ArchiveCommands c;
    c.saveMeetings = entry([](const auto& ctx) { return オッズ保存::Archive_Save(ctx, 0); });
    c.saveYear = entry([](const auto& ctx) { return オッズ保存::Archive_Save(ctx, 1); });
    c.extractMeetings =
        entry([](const auto& ctx) { return オッズ保存::Archive_ExtractMeetings(ctx); });
    c.deleteOdds = entry([](const auto& ctx) { return オッズ保存::Archive_Delete(ctx, 0); });
    c.toYearFolders =
        entry([](const auto& ctx) { return オッズ保存::Archive_ToYearFolders(ctx); });
    return c;
}

}  // namespace collector
