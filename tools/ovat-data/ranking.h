#pragma once
// The popularity rankings of one odds snapshot as the navigator's readers
// work them out: what `rank` shows and the ranks `export` writes.
#include <string>
#include <vector>

#include "shared/records/odds_store.h"

namespace ovatdata {

struct Ranking {
    bool loaded = false;  // false: no readable snapshot (damaged, head count out of range)
    // Header of the snapshot.
    long records = 0, record = 0;
    std::string Baba, Race, OddsTime;
    bool Kakutei = false;
    int Tosu = 0;
    // .tan: every horse with its three ranks.
    struct Horse {
        int Uma = 0;
        std::string Bamei, Tan, FukL, FukH;
        int RankTan = 0, RankFukL = 0, RankFukH = 0;
    };
    std::vector<Horse> horses;
    // Members (horses or brackets) by popularity position: "bracketsFuk",
    // "bracketsTan" (.wak), "horses" (pairs).
    struct Order {
        std::string key;
        std::vector<int> members;
    };
    std::vector<Order> orders;
    // Combinations in popularity order: "fuk", "tan" (.wak), "order" (the
    // other kinds). Equal odds share the rank of the first of them; `odds`
    // is the value ranked by, `text` what the reader shows.
    struct Row {
        int rank = 0;
        odds::Combo combo;
        std::string odds, text;
    };
    struct List {
        std::string key;
        std::vector<Row> rows;
    };
    std::vector<List> lists;
};

// The ranking of the snapshot of race stem `stem` current at time key `at`
// ("" the newest).
Ranking RankAt(odds::OddsKind kind, const std::string& stem, const std::string& at);
// The ranking of a snapshot already read from the stem's file.
Ranking RankOf(odds::OddsKind kind, const std::string& stem, odds::Snapshot snapshot);

}  // namespace ovatdata
