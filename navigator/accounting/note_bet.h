#pragma once
// The note-bet window "ノートベット" without its widgets: one text box that
// is a plain editor of bet files (open, save over, save as a new numbered
// bet file of a day) and shows the bet report of a day's bet log, receipt
// by receipt or whole (saved as "LG....txt" beside the logs).
//
// What the window writes: the bet file it opened or created, a new bet
// file, and reports. It never writes a bet log, and never replaces a file
// at a report's name that is not a report.
//
// The text is UTF-8 with "\n" line ends, as the text box holds it; files
// are written in Shift-JIS with CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/note_report.h"
#include "navigator/bets/bet_file.h"

namespace 設定 {
struct Settings;
}
namespace schedule {
class MeetingSchedule;
}

namespace accounting {

inline constexpr std::string_view kNoteCaption = "ノートベット";
inline constexpr std::string_view kNoteFrame = "買目の作成と編集";
inline constexpr std::string_view kAllReceipts = "全投票内容";
inline constexpr std::string_view kFileNotFound = "ファイルが見つかりません";
inline constexpr std::string_view kNoDayChosen = "ファイル名リストを設定してください";
// The smallest size of the window, twips.
inline constexpr int kNoteMinWidth = 10275, kNoteMinHeight = 7080;
// Status-bar panel 1's width, twips.
inline constexpr int kNotePanel1Width = 1800;

class NoteBet {
  public:
    // `settings` is the program's record (the window stores its place in
    // it and in the settings file of `programFolder` on closing).
    NoteBet(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
            std::string programFolder);

    // Opening: the day list (today - 3 .. today + 3, the day after today
    // chosen), "BET FILE", the log year and its log files, panel 1.
    void Open();
    // Where the window opens and, on closing in normal state, where it is
    // kept ("NoteTop", "NoteLeft"), twips.
    struct Place {
        long top = 0, left = 0;
    };
    Place OpeningPlace() const;
    void Close(const Place& where, bool normal);

    // --- State shown -----------------------------------------------------------
    std::string WorkingDate;  // yyyymmdd
    std::vector<std::string> Days;  // "yyyy/mm/dd"
    int Day = -1;                   // chosen entry of Days, -1 none
    int Kind = 0;                   // 0 "BET FILE", 1 "CSV FILE"
    int LogYear = 0;
    std::vector<std::string> LogFiles;  // names in the log folder, newest first
    int LogFile = -1;
    std::vector<std::string> Receipts;  // kAllReceipts, then "受付 mm/dd hh:mm"
    int Receipt = -1;
    std::string Text;    // the text box
    std::string Panel1;  // the working date: "24年1月5日(金)"
    std::string Panel2;  // the file the text belongs to
    // What the last report or file could not read or judge, one line each.
    std::vector<std::string> Notes;

    // --- Commands (an answer that is not empty is an error to show) -----------
    // The open dialog: title, start folder and filters.
    std::string OpenTitle() const { return std::string(BET読込::kOpenTitle); }
    std::string OpenFolder() const;
    std::vector<BET読込::OpenFilter> Filters() const;
    // A file chosen in the open dialog ("" cancelled: nothing happens). Its
    // lines replace the text.
    std::string OpenFile(const std::string& path);
    void Clear();
    // Saves the text as the next free bet file of the chosen day.
    std::string SaveAsNew();
    // "上書保存": writes the text over the file of panel 2.
    std::string Overwrite();
    void ChooseKind(int kind) { Kind = kind == 1 ? 1 : 0; }
    // The log year's arrows.
    void YearStep(int delta);
    void BuildLogList();
    void ChooseLog(int index);
    // Entry k of the receipt list: the report into the text.
    void ChooseReceipt(int k);
    // "履歴保存": the report into its file. Nothing without a chosen log or
    // a report in the text. Sets `saved` when a file was written.
    std::string SaveReport(bool* saved = nullptr);
    // Printing has something to print.
    bool Printable() const;

    // The text as a file holds it: Shift-JIS, CR LF line ends. An error
    // when a character has no Shift-JIS form (it would be lost).
    static std::string FileBytes(std::string_view text, std::string& error);
    const std::string& ProgramFolder() const { return programFolder_; }

  private:
    enum class Source { None, File, Report };
    std::string logFolder() const;
    ReportSources sources() const;
    std::string writeOver(const std::string& path);

    設定::Settings& settings_;
    const schedule::MeetingSchedule& schedule_;
    std::string programFolder_;
    Source source_ = Source::None;  // what panel 2 names
    std::string chosenLog_;         // name of the log file chosen
};

}  // namespace accounting
