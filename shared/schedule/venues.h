#pragma once
// Quorin's venue table "Ovatbaba.txt": which bet types to fetch at which
// venue. Records of 32 bytes and CR LF; without the file, the 25 venues of
// the day's racing with every bet type on.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/layout.h"

namespace schedule {

inline constexpr std::string_view kOvatbaba = "Ovatbaba.txt";

namespace baba {
inline constexpr long kLineLength = 32;
using records::FieldAt;
inline constexpr FieldAt Index{"index", 0, 4}, Code{"code", 4, 4}, Name{"name", 8, 10},
    BetType{"betType", 18, 4}, Flag{"flag", 31, 1};
}  // namespace baba

struct Venue {
    std::string code;
    std::string name;
    std::array<bool, 10> fetch{};  // by bet type index 1..9 (0 unused)
};

class VenueTable {
  public:
    // The table of the default 25 venues, all bet types on.
    static VenueTable Default();
    // Reads the file; the default table when it is missing. Records that
    // cannot be used are told in `skipped`.
    static VenueTable Load(const std::string& path, std::vector<std::string>& skipped);

    // Venues by index 1..Count() (an index the file skipped is an empty venue).
    int Count() const { return static_cast<int>(venues_.size()); }
    const Venue& At(int index) const { return venues_[static_cast<size_t>(index - 1)]; }
    // The venue of that name; nullptr when it is not in the table.
    const Venue* Find(std::string_view name) const;
    // Fetch bet type 1..9 at the venue; false for a venue not in the table.
    bool Fetch(std::string_view venue, int betType) const;

  private:
    std::vector<Venue> venues_;
};

// The 32-byte records of a table, for writing one.
std::vector<std::string> VenueTableLines(const VenueTable& table);

}  // namespace schedule
