#pragma once
// Deterministic randomness: everything the stand-in service makes up is a
// pure function of the seed and a few tags (race, horse, minute), so the same
// seed and clock always give the same day and the same pages.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sim {

inline std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

inline std::uint64_t Hash(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t p : parts) h = Mix(h ^ p);
    return h;
}

// A value in [0, 1).
inline double Unit(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

// A sequence of values for building the day.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(Mix(seed)) {}
    std::uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ull); }
    double Unit() { return sim::Unit(Next()); }
    // An integer in [lo, hi].
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Unit() * static_cast<double>(hi - lo + 1));
    }
    bool Chance(double p) { return Unit() < p; }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::uint64_t state_;
};

}  // namespace sim
