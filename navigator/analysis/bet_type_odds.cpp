/*
 * Maps each bet type's service code to the odds reader that holds it and the getter that formats
 * its odds. It returns "" when that reader is absent or has no file. Both functions share the
 * loaded check, so a null reader and an unloaded one give the same empty result.
 */
#include "navigator/analysis/bet_type_odds.h"

#include "shared/race/naming.h"

namespace analysis {
namespace {

template <class Reader>
const Reader* loaded(const Reader* r) {
    // A null pointer or a reader without a file both give nullptr, so the case falls through to
    // the empty result.
    return r && r->File() ? r : nullptr;
}

}  // namespace

std::string BetTypeOdds(const オッズ人気::Readers& o, int betType, int a, int b, int c) {
    using namespace race::BetType;
    switch (betType) {
        case Tansho:
            if (auto r = loaded(o.Tan)) return r->Tan(a);
            break;
        case Fukusho:
            // Place odds come from the win reader o.Tan, so 単勝 and 複勝 both come back empty when
            // that reader is not loaded.
            if (auto r = loaded(o.Tan)) return r->FukL(a);
            break;
        case Wakupuku:
            if (auto r = loaded(o.Wak)) return r->FukOdds(a, b);
            break;
        case Umapuku:
            if (auto r = loaded(o.Uma)) return r->Odds(a, b);
            break;
        case Wakutan:
            if (auto r = loaded(o.Wak)) return r->TanOdds(a, b);
            break;
        case Umatan:
            if (auto r = loaded(o.Tan2)) return r->Odds(a, b);
            break;
        case Wide:
            if (auto r = loaded(o.Wide)) return r->WideL(a, b);
            break;
        case Sanrenpuku:
            if (auto r = loaded(o.Fuk)) return r->Odds(a, b, c);
            break;
        case Sanrentan:
            if (auto r = loaded(o.Tan3)) return r->Odds(a, b, c);
            break;
        default:
            break;
    }
    return {};
}

std::string BetTypeOddsHigh(const オッズ人気::Readers& o, int betType, int a, int b) {
    using namespace race::BetType;
    if (betType == Fukusho) {
        if (auto r = loaded(o.Tan)) return r->FukH(a);
    } else if (betType == Wide) {
        if (auto r = loaded(o.Wide)) return r->WideH(a, b);
    }
    return {};
}

}  // namespace analysis
