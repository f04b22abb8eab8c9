/*
 * Writes and reads the snapshot history of one odds kind per race file, each record one
 * layout-length line plus CR LF. AppendSnapshotTo chooses among three writes: replacing the file
 * with the lone new record when history is off, a plain append when the file is missing or
 * appendsInPlace finds the file already obeys the history rules, and otherwise a rewrite of
 * keptLines followed by the new record. Readers open one records::RecordFile and turn its lines
 * into OddsRecord values, and readAtOrBefore fills a Snapshot from the nearest readable record at
 * or before a number. The extension-based functions only map the extension to a layout and the
 * stem to a path, giving false, 0 or an empty Snapshot for an unknown extension.
 */
#include "shared/records/odds_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shared/race/cp932.h"
#include "shared/records/record_file.h"

namespace odds {
namespace {

namespace fs = std::filesystem;

// The kept lines of a file: lines of the right length whose OddsTime differs
// from the new line's, the first 999 of them, in their order.
std::string keptLines(std::string_view fileBytes, const OddsLayout& l, std::string_view newTime) {
    std::string kept;
    long n = 0;
    for (std::string_view line : records::SplitLines(fileBytes)) {
        // Stopping at 999 leaves room for the new record, so a rewritten file holds at most
        // kMaxSnapshots; the file is oldest first, so the oldest lines are the ones kept.
        if (n >= kMaxSnapshots - 1) break;
        if (static_cast<long>(line.size()) != l.lineLength) continue;
        // The time is compared as its raw 10 CP932 bytes, padding included, so only a
        // byte-identical OddsTime drops an older snapshot.
        if (line.substr(static_cast<size_t>(kOddsTime.offset),
                        static_cast<size_t>(kOddsTime.width)) == newTime)
            continue;
        kept.append(line);
        kept.append(records::kCrLf);
        ++n;
    }
    return kept;
}

// True when appending the new record gives what rewriting by the history
// rules would: the file is whole records, each ending in CR LF, fewer than
// 1000, none with the new line's OddsTime. Reads only those two small
// fields of each record.
bool appendsInPlace(const std::string& path, const OddsLayout& l, std::string_view newTime) {
    const records::RecordFile f(path, l.lineLength);
    // A size that is not a whole multiple of the record length means a part record at the end,
    // which an append would run into the new record; such files take the rewrite.
    if (!f.ok() || f.Size() % l.recordLength() != 0) return false;
    const long count = f.Count();
    // At most 999 records pass here, so the appended one makes at most 1000.
    if (count >= kMaxSnapshots) return false;
    const auto times = f.FieldOfAll(kOddsTime.offset, kOddsTime.width);
    if (static_cast<long>(times.size()) != count) return false;
    if (std::find(times.begin(), times.end(), newTime) != times.end()) return false;
    // The two bytes after each line must be CR LF; any other pair means a record keptLines would
    // drop, so the rewrite is taken instead.
    const auto ends = f.FieldOfAll(l.lineLength, 2);
    if (static_cast<long>(ends.size()) != count) return false;
    return std::all_of(ends.begin(), ends.end(),
                       [](const std::string& e) { return e == records::kCrLf; });
}

// The readable record at or before record n, walking back over damaged ones.
Snapshot readAtOrBefore(const OddsLayout& l, const records::RecordFile& f, long n) {
    Snapshot s;
    if (auto rec = f.ReadAtOrBefore(n)) {
        // File is set from the read alone; Record holds whatever FromLine gives for those bytes.
        s.Record = OddsRecord::FromLine(l.kind, std::move(rec->bytes));
        s.File = true;
        s.Number = rec->number;
        s.Count = f.Count();
    }
    return s;
}

}  // namespace

std::string OddsFilePath(std::string_view raceStem, std::string_view ext) {
    return std::string(raceStem) + std::string(ext);
}

bool AppendSnapshotTo(OddsKind kind, const std::string& path, std::string_view line,
                      bool keepHistory) {
    const OddsLayout& l = Layout(kind);
    if (static_cast<long>(line.size()) != l.lineLength) return false;
    // A CR or LF inside the line would split it into records of the wrong length on the next read.
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    std::string record(line);
    record.append(records::kCrLf);

    std::error_code ec;
    // With the error_code overload a missing path yields a not-found status instead of an
    // exception, so exists is simply false.
    const fs::file_status st = fs::status(path, ec);
    const bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st)) return false;
    if (!keepHistory) return records::ReplaceFile(path, record);
    // A new file has nothing to drop, so its first snapshot is one append.
    if (!exists) return records::AppendToFile(path, record);

    const std::string_view newTime =
        line.substr(static_cast<size_t>(kOddsTime.offset), static_cast<size_t>(kOddsTime.width));
    if (appendsInPlace(path, l, newTime)) return records::AppendToFile(path, record);

    const auto bytes = records::ReadWholeFile(path);
    if (!bytes) return false;
    // When the whole file cannot be read nothing is written and the old history stays.
    return records::ReplaceFile(path, keptLines(*bytes, l, newTime) + record);
}

bool AppendSnapshot(std::string_view ext, std::string_view raceStem, std::string_view line,
                    bool keepHistory) {
    const OddsLayout* l = LayoutOfExt(ext);
    return l && AppendSnapshotTo(l->kind, OddsFilePath(raceStem, ext), line, keepHistory);
}

long SnapshotCountOf(OddsKind kind, const std::string& path) {
    return records::RecordCount(path, Layout(kind).lineLength);
}

long SnapshotCount(std::string_view ext, std::string_view raceStem) {
    const OddsLayout* l = LayoutOfExt(ext);
    return l ? SnapshotCountOf(l->kind, OddsFilePath(raceStem, ext)) : 0;
}

Snapshot ReadNewestOf(OddsKind kind, const std::string& path) {
    const OddsLayout& l = Layout(kind);
    const records::RecordFile f(path, l.lineLength);
    return readAtOrBefore(l, f, f.Count());
}

Snapshot ReadNewest(std::string_view ext, std::string_view raceStem) {
    const OddsLayout* l = LayoutOfExt(ext);
    return l ? ReadNewestOf(l->kind, OddsFilePath(raceStem, ext)) : Snapshot{};
}

Snapshot ReadAtTimeOf(OddsKind kind, const std::string& path, std::string_view wantedKey) {
    if (wantedKey.empty()) return ReadNewestOf(kind, path);
    const OddsLayout& l = Layout(kind);
    // One open file for the scan and the read: a snapshot written meanwhile
    // cannot shift the records between the two.
    const records::RecordFile f(path, l.lineLength);
    const auto times = f.FieldOfAll(kOddsTime.offset, kOddsTime.width);
    const auto count = static_cast<long>(times.size());
    // chosen doubles as a record number: times[i] belongs to record i+1, so the first later key at
    // index i makes record i the last one not later. Keys 1030, 1100, 1130 with wanted 1115: index
    // 2 is first greater, record 2 (1100) is read; wanted 0900 breaks at index 0 and takes the
    // newest, 3; wanted 1200 never breaks and stays 3.
    long chosen = count;
    for (long i = 0; i < count; ++i) {
        if (TimeKey(cp932::toUtf8(times[static_cast<size_t>(i)])) > wantedKey) {
            chosen = i == 0 ? count : i;
            break;
        }
    }
    Snapshot s = readAtOrBefore(l, f, chosen);
    // When nothing readable lies at or before the chosen record, the newest readable one is
    // returned instead.
    return s.File ? s : readAtOrBefore(l, f, f.Count());
}

Snapshot ReadRecordOf(OddsKind kind, const std::string& path, long number) {
    const OddsLayout& l = Layout(kind);
    const records::RecordFile f(path, l.lineLength);
    Snapshot s;
    if (auto line = f.Read(number)) {
        s.Record = OddsRecord::FromLine(l.kind, std::move(*line));
        // Unlike readAtOrBefore, File is true only when the line parses.
        s.File = s.Record.has_value();
        s.Number = number;
        s.Count = f.Count();
    }
    return s;
}

std::vector<Snapshot> ReadAllOf(OddsKind kind, const std::string& path) {
    const OddsLayout& l = Layout(kind);
    const records::RecordFile f(path, l.lineLength);
    std::vector<Snapshot> all;
    all.reserve(static_cast<size_t>(f.Count()));
    // Number keeps each record's own position, so a skipped record leaves a gap in the numbers.
    for (long n = 1; n <= f.Count(); ++n) {
        auto line = f.Read(n);
        if (!line) continue;
        Snapshot s;
        s.Record = OddsRecord::FromLine(l.kind, std::move(*line));
        if (!s.Record) continue;
        s.File = true;
        s.Number = n;
        s.Count = f.Count();
        all.push_back(std::move(s));
    }
    return all;
}

Snapshot ReadAtTime(std::string_view ext, std::string_view raceStem, std::string_view wantedKey) {
    const OddsLayout* l = LayoutOfExt(ext);
    return l ? ReadAtTimeOf(l->kind, OddsFilePath(raceStem, ext), wantedKey) : Snapshot{};
}

}  // namespace odds
