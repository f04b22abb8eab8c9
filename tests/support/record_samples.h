#pragma once
// A small record for the tests of the dumps: a result of one row with a
// trifecta payout and a refund note.
#include "shared/records/payouts.h"

namespace testsupport {

inline records::SeiResult SampleResult() {
    records::SeiResult sei;
    sei.Baba = "大井";
    sei.Race = "11";
    sei.rows = {{"2", "ﾎｰｽB", "騎手B", "2:05.3", ""}};
    sei.payouts.slots[9] = {{2, 1, 3, "12,340"}};
    sei.payouts.Henkan = {"返還 3番"};
    return sei;
}

}  // namespace testsupport
