/*
 * Builds the venue table either from the built-in list or from fixed-width 32-byte records, and
 * turns a table back into such records. Load walks the file line by line; a change in the index
 * field selects venue slot index−1, growing the vector as needed and taking that line's code and
 * name, and every accepted line then sets one bet type's fetch flag of the current venue. Slots
 * for indexes the file never names stay empty venues, which Find and VenueTableLines pass over.
 * Lines with a wrong length, index or bet type are reported in `skipped` and ignored.
 */
#include "shared/schedule/venues.h"

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"

namespace schedule {
namespace {

// Venue indexes beyond this are not a table but a broken file.
constexpr long kMaxVenues = 99;

// The order gives each venue its index, since Default pushes them in turn and At(i) reads
// venues_[i − 1]: the first name is venue 1.
constexpr std::string_view kDefaultVenues[] = {
    "北見", "岩見沢", "帯広", "札幌", "旭川",   "門別", "盛岡", "水沢", "上山",
    "浦和", "船橋",   "大井", "川崎", "宇都宮", "高崎", "金沢", "笠松", "名古屋",
    "中京", "園田",   "姫路", "福山", "高知",   "佐賀", "荒尾",
};

}  // namespace

VenueTable VenueTable::Default() {
    VenueTable t;
    for (std::string_view name : kDefaultVenues) {
        Venue v;
        v.name = std::string(name);
        v.code = 受渡::VenueCode(name);
        // Slot 0 of fetch stays false, because bet types are indexed 1..9.
        for (int b = 1; b <= 9; ++b) v.fetch[static_cast<size_t>(b)] = true;
        t.venues_.push_back(std::move(v));
    }
    return t;
}

VenueTable VenueTable::Load(const std::string& path, std::vector<std::string>& skipped) {
    std::optional<std::string> bytes = records::ReadWholeFile(path);
    // Without readable bytes the built-in table is returned and nothing is added to `skipped`.
    if (!bytes) return Default();
    // Only the file name goes into the messages; a path without '/' gives npos + 1 = 0, so the
    // whole path is kept.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    auto report = [&](size_t lineNo, const std::string& what) {
        skipped.push_back(file + " line " + std::to_string(lineNo) + ": " + what);
    };
    VenueTable t;
    long current = 0;
    size_t lineNo = 0;
    for (std::string_view line : records::SplitLines(*bytes)) {
        ++lineNo;
        // Lines of another length are dropped; only those that still hold text after trimming are
        // reported, so empty lines pass silently.
        if (line.size() != static_cast<size_t>(baba::kLineLength)) {
            if (!sjis::trim(line).empty())
                report(lineNo, std::to_string(line.size()) + " bytes instead of 32, skipped");
            continue;
        }
        const double index = 受渡::LeadingNumber(records::RawField(line, 0, baba::Index));
        // The index must be a whole number from 0 to 99; a value such as 3.5 differs from its cast
        // and is rejected.
        if (index < 0 || index > kMaxVenues || index != static_cast<long>(index)) {
            report(lineNo, "venue index out of range, skipped");
            continue;
        }
        // Code and name come only from the first line of a run with one index. resize only grows,
        // so an index that comes back later takes over its existing slot, keeping the flags set
        // before.
        if (static_cast<long>(index) != current) {
            current = static_cast<long>(index);
            if (current >= 1) {
                if (t.venues_.size() < static_cast<size_t>(current))
                    t.venues_.resize(static_cast<size_t>(current));
                Venue& v = t.venues_[static_cast<size_t>(current - 1)];
                v.code = records::TextField(line, 0, baba::Code);
                v.name = records::TextField(line, 0, baba::Name);
            }
        }
        // current starts at 0, so lines before the first venue, and index-0 lines, are checked but
        // set nothing.
        if (current == 0) continue;  // no venue (before the first one, or index 0)
        const double betType = 受渡::LeadingNumber(records::RawField(line, 0, baba::BetType));
        if (betType < 1 || betType > 9 || betType != static_cast<int>(betType)) {
            report(lineNo, "bet type index not 1 to 9, skipped");
            continue;
        }
        // Only the text "1" turns fetch on; a blank or any other flag turns it off. A repeated bet
        // type is decided by its last line.
        t.venues_[static_cast<size_t>(current - 1)].fetch[static_cast<size_t>(betType)] =
            records::RawField(line, 0, baba::Flag) == "1";
    }
    return t;
}

const Venue* VenueTable::Find(std::string_view name) const {
    for (const Venue& v : venues_)
        if (!v.name.empty() && v.name == name) return &v;
    return nullptr;
}

bool VenueTable::Fetch(std::string_view venue, int betType) const {
    const Venue* v = Find(venue);
    // Unknown venues and bet types outside 1..9 both give false.
    return v && betType >= 1 && betType <= 9 && v->fetch[static_cast<size_t>(betType)];
}

// Each named venue gives nine records, for bet types 1 to 9. The index written is the venue's
// position, so gaps keep their numbers when the file is read back.
std::vector<std::string> VenueTableLines(const VenueTable& table) {
    std::vector<std::string> lines;
    for (int i = 1; i <= table.Count(); ++i) {
        const Venue& v = table.At(i);
        if (v.name.empty()) continue;
        for (int b = 1; b <= 9; ++b) {
            std::string line(static_cast<size_t>(baba::kLineLength), ' ');
            records::PutField(line, 0, baba::Index, std::to_string(i), true);
            records::PutField(line, 0, baba::Code, v.code, true);
            records::PutField(line, 0, baba::Name, v.name);
            records::PutField(line, 0, baba::BetType, std::to_string(b), true);
            records::PutField(line, 0, baba::Flag, v.fetch[static_cast<size_t>(b)] ? "1" : "0");
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace schedule
