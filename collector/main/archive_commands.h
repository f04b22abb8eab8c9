#pragma once
// The odds archive as the collector's main window uses it: the start-up
// check and the commands of the menu "ファイル(&F)". Each entry runs one
// operation to its end on the window thread; the window shows progress and
// messages through what it hands the archive when the entries are made. An
// empty entry leaves its menu item disabled.
#include <functional>

namespace collector {

struct ArchiveCommands {
    std::function<void()> startupCheck;     // once, after the settings and the schedule are read
    std::function<void()> saveMeetings;     // "開催オッズ保存": Archive_Save(0)
    std::function<void()> saveYear;         // "本年オッズ保存": Archive_Save(1)
    std::function<void()> extractMeetings;  // "開催オッズ解凍": Archive_ExtractMeetings
    std::function<void()> deleteOdds;       // "オッズ削除": Archive_Delete(0)
    std::function<void()> toYearFolders;    // "年度別フォルダ移動": Archive_ToYearFolders
};

}  // namespace collector
