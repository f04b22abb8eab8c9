/*
 * Turns a race's horses into odds for every bet type at a given minute. ChancesAt gives each
 * starter a win chance from its strength and a seeded, time-varying factor. OddsAt builds ordered
 * pair and triple probabilities from those chances, the second place being a win among the
 * remaining horses and so on, and sums them into the unordered, bracket, place and wide tables.
 * Each probability becomes odds as the paid-back share divided by it, cut to a tenth and capped.
 */
#include "sim/odds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/rng.h"

namespace sim {
namespace {

constexpr double kCapLow = 9999.9;    // win, place, bracket, quinella, wide
constexpr double kCapHigh = 99999.9;  // exacta, trio, trifecta

double OddsOf(double p, double takeout, double cap) {
    if (p <= 1e-12) return 0;
    double o = std::floor(takeout / p * 10.0 + 1e-9) / 10.0;
    return std::clamp(o, 1.0, cap);
}

// Low and high bound of a place or wide price around its middle odds.
void Range(double p, double takeout, double& lo, double& hi) {
    double mid = OddsOf(p, takeout, kCapLow);
    if (mid == 0) {
        lo = hi = 0;
        return;
    }
    // A middle of 2.0 gives 1.6 to 2.6; the low end never drops below 1.0 and the high end never
    // below the low end.
    lo = std::max(1.0, std::floor(mid * 0.8 * 10.0) / 10.0);
    hi = std::max(lo, std::min(kCapLow, std::floor(mid * 1.3 * 10.0) / 10.0));
}

double Signed(std::uint64_t h) { return 2.0 * Unit(h) - 1.0; }

}  // namespace

double Odds::Trio(int a, int b, int c) const {
    int v[3] = {a, b, c};
    std::sort(v, v + 3);
    return trio[I3(v[0], v[1], v[2])];
}

std::vector<double> ChancesAt(const Race& race, std::uint64_t seed, std::uint64_t tag,
                              int minute) {
    int t = std::min(minute, race.post);
    int n = race.Runners();
    std::vector<double> p(static_cast<size_t>(n) + 1, 0.0);
    double sum = 0;
    // Floors t to a 20-minute knot for negative minutes too: t = -5 gives knot -1 and frac 0.75, t
    // = 45 gives knot 2 and frac 0.25. The slow part is interpolated between the two knots'
    // hashes; the fast part is drawn afresh each minute.
    int knot = t >= 0 ? t / 20 : (t - 19) / 20;
    double frac = (t - knot * 20) / 20.0;
    for (const Horse& h : race.horses) {
        // Scratched horses keep chance 0 and the rest are scaled to sum to 1; when no horse is
        // starting, every entry stays 0.
        if (h.OutAt(t)) continue;
        std::uint64_t hk = static_cast<std::uint64_t>(h.no);
        double a = Signed(Hash({seed, tag, hk, static_cast<std::uint64_t>(knot), 1}));
        double b = Signed(Hash({seed, tag, hk, static_cast<std::uint64_t>(knot + 1), 1}));
        double slow = a + (b - a) * frac;
        double fast = Signed(Hash({seed, tag, hk, static_cast<std::uint64_t>(t), 2}));
        double v = h.strength * std::exp(0.35 * slow + 0.06 * fast);
        p[static_cast<size_t>(h.no)] = v;
        sum += v;
    }
    if (sum > 0)
        for (double& v : p) v /= sum;
    return p;
}

Odds OddsAt(const Race& race, std::uint64_t seed, std::uint64_t tag, int minute) {
    Odds o;
    const int n = race.Runners();
    o.n = n;
    o.final = minute >= race.post;
    std::vector<double> p = ChancesAt(race, seed, tag, minute);
    const int places = race.PlacesPaid();

    std::vector<double> placeP(17, 0.0), wideP(17 * 17, 0.0), qP(17 * 17, 0.0), eP(17 * 17, 0.0),
        trioP(17 * 17 * 17, 0.0), triP(17 * 17 * 17, 0.0), wq(81, 0.0), we(81, 0.0);
    for (int i = 1; i <= n; ++i) {
        if (p[i] <= 0) continue;
        for (int j = 1; j <= n; ++j) {
            if (j == i || p[j] <= 0) continue;
            // Chance of i first and j second: j winning among the horses other than i. Triples
            // extend this with k winning among the rest; when i and j hold all the chance no third
            // is possible, and the skip avoids dividing by zero.
            double p2 = p[i] * p[j] / (1.0 - p[i]);
            eP[Odds::I2(i, j)] = p2;
            qP[Odds::I2(std::min(i, j), std::max(i, j))] += p2;
            if (race.BracketsSold()) {
                int a = Bracket(i, n), b = Bracket(j, n);
                we[Odds::W2(a, b)] += p2;
                wq[Odds::W2(std::min(a, b), std::max(a, b))] += p2;
            }
            // Place chances add up every order that puts the horse among the first two or three;
            // for any other PlacesPaid count they stay 0 and the place odds read 0.
            if (places == 2) {
                placeP[i] += p2;
                placeP[j] += p2;
            }
            double rest = 1.0 - p[i] - p[j];
            if (rest <= 1e-12) continue;
            for (int k = 1; k <= n; ++k) {
                if (k == i || k == j || p[k] <= 0) continue;
                double p3 = p2 * p[k] / rest;
                triP[Odds::I3(i, j, k)] = p3;
                int v[3] = {i, j, k};
                std::sort(v, v + 3);
                trioP[Odds::I3(v[0], v[1], v[2])] += p3;
                wideP[Odds::I2(v[0], v[1])] += p3;
                wideP[Odds::I2(v[0], v[2])] += p3;
                wideP[Odds::I2(v[1], v[2])] += p3;
                if (places == 3) {
                    placeP[i] += p3;
                    placeP[j] += p3;
                    placeP[k] += p3;
                }
            }
        }
    }

    o.win.assign(17, 0.0);
    o.placeLo.assign(17, 0.0);
    o.placeHi.assign(17, 0.0);
    for (int i = 1; i <= n; ++i) {
        o.win[i] = OddsOf(p[i], 0.80, kCapLow);
        Range(placeP[i], 0.80, o.placeLo[i], o.placeHi[i]);
    }
    o.umaQ.assign(17 * 17, 0.0);
    o.umaE.assign(17 * 17, 0.0);
    o.wideLo.assign(17 * 17, 0.0);
    o.wideHi.assign(17 * 17, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            int k = Odds::I2(i, j);
            o.umaE[k] = OddsOf(eP[k], 0.75, kCapHigh);
            if (i < j) {
                o.umaQ[k] = OddsOf(qP[k], 0.775, kCapLow);
                Range(wideP[k], 0.775, o.wideLo[k], o.wideHi[k]);
            }
        }
    o.wakQ.assign(81, 0.0);
    o.wakE.assign(81, 0.0);
    if (race.BracketsSold())
        for (int a = 1; a <= 8; ++a)
            for (int b = 1; b <= 8; ++b) {
                o.wakE[Odds::W2(a, b)] = OddsOf(we[Odds::W2(a, b)], 0.775, kCapLow);
                if (a <= b) o.wakQ[Odds::W2(a, b)] = OddsOf(wq[Odds::W2(a, b)], 0.775, kCapLow);
            }
    o.trio.assign(17 * 17 * 17, 0.0);
    o.tri.assign(17 * 17 * 17, 0.0);
    // Cells never filled, such as those with repeated numbers, keep probability 0 and so odds 0.
    for (size_t k = 0; k < triP.size(); ++k) {
        o.tri[k] = OddsOf(triP[k], 0.725, kCapHigh);
        o.trio[k] = OddsOf(trioP[k], 0.75, kCapHigh);
    }
    return o;
}

std::string OddsText(double odds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", odds);
    return buf;
}

}  // namespace sim
