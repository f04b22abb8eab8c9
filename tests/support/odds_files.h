#pragma once
// Odds files for tests: snapshots built with `odds::OddsLine` and appended
// as the collector appends them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/records/odds_store.h"

namespace testsupport {

// Appends one snapshot of `kind` per time to the file at `path`: venue 大井,
// race `race`, the time as OddsTime, the rest filled by `fill`.
inline void AppendSnapshots(odds::OddsKind kind, int tosu, const std::string& path,
                            const std::vector<std::string>& times,
                            const std::function<void(odds::OddsLine&)>& fill = {}, int race = 11) {
    for (const auto& t : times) {
        odds::OddsLine l(kind, tosu);
        l.SetHeader("大井", race, t);
        if (fill) fill(l);
        EXPECT_TRUE(odds::AppendSnapshotTo(kind, path, l.Bytes(), true)) << path;
    }
}

}  // namespace testsupport
