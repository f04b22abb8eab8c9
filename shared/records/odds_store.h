#pragma once
// The snapshot store: every odds file is the history of one race's odds, one
// fixed-length record per snapshot, oldest first, at most 1000 snapshots.
//
// Writers never put saved history at risk: a snapshot that drops nothing is
// appended with one write at the end of the file; when lines must go (the
// same OddsTime taken again, the 1000 cap, damaged lines, history off), the
// new content is written beside the file and renamed over it. Readers count
// whole records only and skip a record that does not end in CR LF, so a
// record being written at the same moment is never read.
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/odds_format.h"

namespace odds {

inline constexpr long kMaxSnapshots = 1000;

// The file of one kind of a race: RaceStem + extension.
std::string OddsFilePath(std::string_view raceStem, std::string_view ext);

// Adds a snapshot line (CP932 bytes without CR LF) to the file. Nothing is
// written, and the result is false, when the line is not exactly the kind's
// length, contains a CR or LF, the extension is not an odds kind, or the
// file cannot be written (a missing folder, a folder in the file's place).
// With `keepHistory` the file keeps its lines of the right length except
// those with the new line's OddsTime, at most the first 999 of them, then
// the new line; without it the file holds only the new line.
bool AppendSnapshot(std::string_view ext, std::string_view raceStem, std::string_view line,
                    bool keepHistory);
bool AppendSnapshotTo(OddsKind kind, const std::string& path, std::string_view line,
                      bool keepHistory);

// Whole records in the file (a part record at the end is not counted); 0
// when the file is missing or not a regular file.
long SnapshotCount(std::string_view ext, std::string_view raceStem);
long SnapshotCountOf(OddsKind kind, const std::string& path);

// One snapshot read from a file. `File` is false (and `Record` empty) when
// the file is missing, not a regular file or holds no readable record.
struct Snapshot {
    bool File = false;
    long Number = 0;  // record number, from 1
    long Count = 0;   // whole records in the file at the time of reading
    std::optional<OddsRecord> Record;
};

// The newest readable record (a damaged last record is passed over).
Snapshot ReadNewest(std::string_view ext, std::string_view raceStem);
Snapshot ReadNewestOf(OddsKind kind, const std::string& path);

// The last record whose time key is not greater than `wantedKey` (keys
// compared as texts); the newest when even the first record is later or
// `wantedKey` is empty. Only the OddsTime fields are scanned; one record is
// read. A chosen record that is damaged is passed over for the one before.
Snapshot ReadAtTime(std::string_view ext, std::string_view raceStem, std::string_view wantedKey);
Snapshot ReadAtTimeOf(OddsKind kind, const std::string& path, std::string_view wantedKey);

// Record `number` (from 1) exactly; `File` false when it is missing or
// damaged (the record before is not taken instead).
Snapshot ReadRecordOf(OddsKind kind, const std::string& path, long number);
// Every readable record of the file in file order, from one opening (a
// damaged record is passed over; `Count` is the whole records at opening).
std::vector<Snapshot> ReadAllOf(OddsKind kind, const std::string& path);

}  // namespace odds
