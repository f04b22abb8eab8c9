/*
 * Keeps the watched-horse list in memory and moves it to and from a Shift-JIS text file, one name
 * and comment per line. Watch_Op maps each button to one list change. It reports in an OpResult
 * what the window must do next: redraw, fill the two boxes, start a search or show a message. Load
 * clears the list before reading, so changes not yet saved are lost by a load.
 */
#include "navigator/analysis/myhouse_list.h"

#include <cstdio>

#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"

namespace 注目馬 {
namespace {

std::string trimmed(std::string_view s) { return std::string(sjis::trim(s)); }

}  // namespace

std::string WatchFile(std::string_view programFolder) {
    std::string folder(programFolder);
    // The separator makes sure the file name lands inside the folder rather than being glued to
    // its last name.
    Directory作成::EnsureTrailingSeparator(folder);
    return folder + std::string(kFileName);
}

std::string IndexLabel(int index) {
    char buf[16];
    // Negative indexes show "0000", and larger ones keep their last four digits: 12345 shows
    // "2345".
    std::snprintf(buf, sizeof buf, "%04d", index < 0 ? 0 : index % 10000);
    return buf;
}

void WatchList::SetTicked(int index, bool ticked) {
    // Indexes outside 1..Count() are ignored.
    if (index >= 1 && index <= Count()) items_[static_cast<size_t>(index - 1)].ticked = ticked;
}

LoadResult WatchList::Load(const std::string& path) {
    LoadResult result;
    items_.clear();
    const std::optional<std::string> bytes = records::ReadWholeFile(path);
    // A file that cannot be read leaves exists false and the list empty.
    if (!bytes) return result;
    result.exists = true;
    // Blank lines are counted as well, so the reported numbers match the file's own lines.
    long lineNo = 0;
    for (std::string_view line : records::SplitLines(*bytes)) {
        ++lineNo;
        if (sjis::trim(line).empty()) continue;
        const std::string where = std::string(kFileName) + " " + std::to_string(lineNo) + "行目: ";
        // Lines that are not valid Shift-JIS or contain a NUL byte are reported and skipped.
        if (!cp932::isValid(line) || line.find('\0') != std::string_view::npos) {
            result.skipped.push_back(where + "読めない文字があるため読み飛ばしました");
            continue;
        }
        const std::string text = cp932::toUtf8(line);
        const size_t comma = text.find(',');
        // Without a comma the whole line is the name. For example, "abc , note" gives the
        // full-width name of "abc" and the comment "note".
        const std::string name = trimmed(受渡::Wide(trimmed(text.substr(0, comma))));
        std::string comment;
        if (comma != std::string::npos) {
            // Anything after a second comma is dropped.
            const size_t next = text.find(',', comma + 1);
            comment = trimmed(text.substr(comma + 1, next == std::string::npos
                                                         ? std::string::npos
                                                         : next - comma - 1));
        }
        if (name.empty()) {
            result.skipped.push_back(where + "馬名がないため読み飛ばしました");
            continue;
        }
        items_.push_back({name, comment, false});
    }
    return result;
}

bool WatchList::Save(const std::string& path) const {
    // Returning here keeps an existing file untouched instead of emptying it.
    if (items_.empty()) return true;
    std::string bytes;
    for (const WatchItem& item : items_)
        bytes += cp932::fromUtf8(trimmed(item.name) + "," + trimmed(item.comment)) + "\r\n";
    return records::ReplaceFile(path, bytes);
}

void WatchList::Add(std::string_view name, std::string_view comment) {
    items_.push_back({std::string(name), std::string(comment), false});
}

bool WatchList::Replace(int index, std::string_view name, std::string_view comment) {
    if (index < 1 || index > Count()) return false;
    WatchItem& item = items_[static_cast<size_t>(index - 1)];
    item.name = name;
    item.comment = comment;
    return true;
}

int WatchList::RemoveTicked() {
    const size_t before = items_.size();
    std::erase_if(items_, [](const WatchItem& i) { return i.ticked; });
    return static_cast<int>(before - items_.size());
}

OpResult Watch_Op(WatchList& list, int op, std::string_view name, std::string_view comment,
                  int index, const std::string& path) {
    OpResult r;
    switch (static_cast<Op>(op)) {
        case Op::Remove:
            list.RemoveTicked();
            r.redraw = true;
            break;
        case Op::Add:
            list.Add(name, comment);
            r.redraw = true;
            break;
        case Op::Replace:
            // Index 0 means no item is chosen: nothing is replaced, but the list is still redrawn.
            if (index != 0) list.Replace(index, name, comment);
            r.redraw = true;
            break;
        case Op::Edit:
            r.fillBoxes = true;
            r.name = name;
            r.comment = comment;
            break;
        case Op::Load:
            r.load = list.Load(path);
            r.redraw = true;
            if (!r.load.skipped.empty()) {
                // The message starts with the count and then gives one line per skipped line.
                r.message = std::to_string(r.load.skipped.size()) + "行を読み飛ばしました";
                for (const std::string& s : r.load.skipped) r.message += "\n" + s;
            }
            break;
        case Op::Save:
            if (!list.Save(path)) {
                r.saveFailed = true;
                r.message = path + " に保存できません";
            }
            break;
        case Op::Search:
            // A blank name starts no search; otherwise the name is made half-width and trimmed.
            if (!sjis::trim(name).empty()) {
                r.search = true;
                r.searchName = trimmed(受渡::Narrow(name));
            }
            break;
        // Unknown ops return a default result, which asks for nothing.
        default:
            break;
    }
    return r;
}

}  // namespace 注目馬
