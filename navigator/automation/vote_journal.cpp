/*
 * Keeps one append-only journal file a day, one tab-separated line per event, each ending in a tab
 * and "END". Posting, Bought and NotBought each write their line through append, which syncs it to
 * disk, and only then change the votes in memory. Load rebuilds the votes by replaying the lines
 * in file order, so a later "bought" or "none" line settles the earlier "vote" line with the same
 * id. VoteKey helpers put bets from receipt pages and bet logs into one comparable form. Apply and
 * PendingRow map the votes back onto a list of the same shape.
 */
#include "navigator/automation/vote_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "navigator/accounting/money.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "webclient/pages/service_pages.h"

namespace automation {

namespace {

constexpr const char* kFolder = "VoteJournal";
// Load treats a line that does not end in a tab and this word as written only in part.
constexpr const char* kEnd = "END";

// Only these types have their numbers sorted by ServiceOrder; the others keep the given order.
bool unordered(int type) {
    return type == race::BetType::Wakupuku || type == race::BetType::Umapuku ||
           type == race::BetType::Wide || type == race::BetType::Sanrenpuku;
}

// 0 for a code race::BetType does not know, so such a key keeps no numbers and Describe shows
// none.
int picksOf(int type) {
    const race::BetTypeInfo* info = race::BetType::Info(type);
    return info ? info->picks : 0;
}

// The numbers of a selection text ("3", "3-12", "3→12→5"), in order.
std::array<int, 3> numbersOf(std::string_view text) {
    // Slots not filled stay 0, and numbers after the third are ignored; "3→12→5" gives {3,12,5}
    // and "3-12" gives {3,12,0}.
    std::array<int, 3> n{};
    size_t k = 0;
    for (size_t i = 0; i < text.size() && k < 3;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
        n[k++] = v;
    }
    return n;
}

// A field of a journal line: the characters that separate fields escaped.
std::string esc(std::string_view s) {
    // Each such byte becomes '%' and two uppercase hex digits (',' becomes "%2C"). A field then
    // never holds the tab or comma that split cuts on, and escaping '%' keeps unesc's reading
    // unambiguous.
    std::string out;
    for (char c : s) {
        if (c == '\t' || c == ',' || c == '%' || c == '\n' || c == '\r') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string unesc(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' in one of the last two positions is copied as it is. A pair that is not hex can
        // make std::stoi throw, and apply catches that.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Empty fields are kept: "a,,b" gives three parts and an empty text gives one empty part, so the
// field counts in apply see every separator.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.emplace_back(s.substr(start, at == std::string_view::npos ? s.npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool syncFolder(const std::string& folder) {
    // Syncing the folder makes the directory entry of a newly created file durable. The result is
    // false when the folder cannot be opened or synced.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Slots past the type's pick count are zeroed, and for unordered types the used slots are sorted
// ascending with equal numbers kept side by side; for a two-pick unordered type {12,3,7} becomes
// {3,12,0}.
std::array<int, 3> ServiceOrder(int type, std::array<int, 3> picks) {
    const size_t n = static_cast<size_t>(std::clamp(picksOf(type), 0, 3));
    for (size_t i = n; i < 3; ++i) picks[i] = 0;
    if (unordered(type))
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (picks[j] < picks[i]) std::swap(picks[i], picks[j]);
    return picks;
}

// Text fields are trimmed and parsed: the race from its leading number, the type from its name to
// a code, and a stake of 0 when the text has no yen value. Both overloads pass the picks through
// ServiceOrder, so keys from either source compare equal with ==.
VoteKey KeyOf(const accounting::LogBet& bet) {
    VoteKey k;
    k.venue = web::TrimText(bet.venue);
    k.race = static_cast<int>(受渡::LeadingNumber(bet.race));
    k.type = race::BetType::Code(web::TrimText(bet.type));
    k.picks = ServiceOrder(k.type, numbersOf(bet.selection));
    k.stake = accounting::YenOf(bet.stake).value_or(0);
    return k;
}

VoteKey KeyOf(const accounting::LogSlot& slot) {
    VoteKey k;
    k.venue = slot.venue;
    k.race = slot.raceNo;
    k.type = slot.betType;
    k.picks = ServiceOrder(k.type, numbersOf(slot.selection));
    k.stake = slot.stake.value_or(0);
    return k;
}

// Unordered or unknown types join the numbers with '-' and ordered ones with '→'.
std::string Describe(const VoteKey& key) {
    const race::BetTypeInfo* info = race::BetType::Info(key.type);
    std::string selection;
    for (int i = 0; i < picksOf(key.type); ++i) {
        if (i > 0) selection += info && info->ordered ? "→" : "-";
        selection += std::to_string(key.picks[static_cast<size_t>(i)]);
    }
    return key.venue + " " + std::to_string(key.race) + "R " +
           std::string(race::BetType::Name(key.type)) + " " + selection + " " +
           bets::Grouped(key.stake) + "円";
}

std::string ListShape(const bets::BetList& list) {
    // FNV-1a over the venue, race and bet type of every row.
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        // Mixing in a fixed byte after each field keeps the fields "ab","c" apart from "a","bc".
        // Only venue, race and type are hashed, so changing numbers, stakes or marks keeps the
        // shape.
        h = (h ^ 0x1F) * 1099511628211ull;
    };
    for (const bets::BetRow& row : list.Rows()) {
        add(web::TrimText(row[bets::Venue]));
        add(web::TrimText(row[bets::Race]));
        add(web::TrimText(row[bets::Type]));
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d-%016llx", list.Count(), static_cast<unsigned long long>(h));
    return buf;
}

VoteJournal::VoteJournal(std::string programFolder, std::string yyyymmdd) {
    folder_ = std::move(programFolder);
    // The slash is added only when missing; an empty folder gives the relative path
    // "VoteJournal/…".
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    folder_ += kFolder;
    path_ = folder_ + "/" + yyyymmdd + ".txt";
}

// The pointer points into votes_ and stays valid only until votes_ grows.
JournalVote* VoteJournal::find(const std::string& id) {
    for (JournalVote& v : votes_)
        if (v.id == id) return &v;
    return nullptr;
}

void VoteJournal::Load() {
    votes_.clear();
    notes_.clear();
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    int number = 0;
    // A missing file yields no lines, so the journal stays empty.
    while (std::getline(in, line)) {
        ++number;
        if (!line.ends_with(std::string("\t") + kEnd)) {
            notes_.push_back(path_ + " line " + std::to_string(number) +
                             ": cut off (a crash while it was written), passed over");
            continue;
        }
        apply(line);
    }
}

void VoteJournal::apply(const std::string& line) {
    // split always returns at least one part, so f[0] exists for any line.
    const std::vector<std::string> f = split(line, '\t');
    try {
        if (f[0] == "vote" && f.size() >= 6) {
            JournalVote v;
            v.id = f[1];
            v.account = std::stoi(f[2]);
            v.shape = f[3];
            const size_t count = std::stoul(f[4]);
            // A vote line has exactly 6 + count fields: kind, id, account, shape, count, one field
            // per bet and the closing END.
            if (f.size() != 6 + count) throw std::invalid_argument("count");
            for (size_t i = 0; i < count; ++i) {
                const std::vector<std::string> b = split(f[5 + i], ',');
                // The eight comma parts are the row, the escaped venue, the race, the type, three
                // picks and the stake.
                if (b.size() != 8) throw std::invalid_argument("bet");
                v.rows.push_back(std::stoi(b[0]));
                VoteKey k;
                k.venue = unesc(b[1]);
                k.race = std::stoi(b[2]);
                k.type = std::stoi(b[3]);
                k.picks = {std::stoi(b[4]), std::stoi(b[5]), std::stoi(b[6])};
                k.stake = std::stoll(b[7]);
                v.bets.push_back(k);
            }
            // If an id appears twice, its first vote line is kept.
            if (!find(v.id)) votes_.push_back(std::move(v));
            // This raises serial_ to at least the number of votes loaded, so the counter in the
            // ids made by Posting continues above it.
            serial_ = std::max(serial_, static_cast<int>(votes_.size()));
        } else if (f[0] == "bought" && f.size() == 5) {
            // A bought or none line whose id has no vote line is ignored.
            if (JournalVote* v = find(f[1])) {
                v->state = JournalVote::State::Bought;
                v->receipt = unesc(f[2]);
                v->marks = split(f[3], ',');
            }
        } else if (f[0] == "none" && f.size() == 3) {
            if (JournalVote* v = find(f[1])) v->state = JournalVote::State::NotBought;
        } else {
            notes_.push_back(path_ + ": a line of an unknown kind passed over");
        }
    } catch (const std::exception&) {
        // Any parse failure or count mismatch drops only this line; the lines before and after it
        // still apply.
        notes_.push_back(path_ + ": a malformed \"" + f[0] + "\" line passed over");
    }
}

bool VoteJournal::AnyPending() const {
    return std::any_of(votes_.begin(), votes_.end(), [](const JournalVote& v) {
        return v.state == JournalVote::State::Pending;
    });
}

bool VoteJournal::append(const std::string& line) {
    // The folder is created with mode 0700 and the file with 0600, so only the owner can read
    // them.
    const bool made = ::mkdir(folder_.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return false;
    struct stat st {};
    // The check runs before open, which may create the file, so a new file also triggers the
    // folder sync.
    const bool existed = ::stat(path_.c_str(), &st) == 0;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    // Partial writes are continued and EINTR is retried. A failed or zero-byte write stops the
    // loop, and the result is then false.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == line.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A new file is only there for sure once its folder is synced too.
    if (ok && !existed) return syncFolder(folder_);
    return ok;
}

bool VoteJournal::Posting(JournalVote& vote) {
    const clock_::TimePoint now = clock_::Now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now.time_since_epoch()).count() % 1000;
    char id[64];
    // The id is the yyyymmddhhmm stamp, the milliseconds as three digits, the process id and the
    // next serial; the last three are joined with hyphens.
    std::snprintf(id, sizeof id, "%s%03lld-%d-%d", clock_::YyyymmddHhmm(now).c_str(),
                  static_cast<long long>(ms), static_cast<int>(::getpid()), ++serial_);
    vote.id = id;
    vote.state = JournalVote::State::Pending;
    std::string line = "vote\t" + vote.id + "\t" + std::to_string(vote.account) + "\t" +
                       esc(vote.shape) + "\t" + std::to_string(vote.bets.size());
    // vote.rows must have an entry for every bet, because it is indexed alongside them.
    for (size_t i = 0; i < vote.bets.size(); ++i) {
        const VoteKey& k = vote.bets[i];
        line += "\t" + std::to_string(vote.rows[i]) + "," + esc(k.venue) + "," +
                std::to_string(k.race) + "," + std::to_string(k.type) + "," +
                std::to_string(k.picks[0]) + "," + std::to_string(k.picks[1]) + "," +
                std::to_string(k.picks[2]) + "," + std::to_string(k.stake);
    }
    line += std::string("\t") + kEnd + "\n";
    if (!append(line)) return false;
    // The vote joins votes_ only once its line is on disk. On failure the caller's vote still has
    // its id and Pending state, but the journal does not hold it.
    votes_.push_back(vote);
    return true;
}

bool VoteJournal::Bought(const std::string& id, const std::string& receipt,
                         const std::vector<std::string>& marks) {
    std::string joined;
    // The marks are escaped one by one and joined with commas.
    for (const std::string& m : marks) joined += (joined.empty() ? "" : ",") + esc(m);
    if (!append("bought\t" + id + "\t" + esc(receipt) + "\t" + joined + "\t" + kEnd + "\n"))
        return false;
    // The line is written even for an id unknown in memory; the state changes only if find locates
    // it.
    if (JournalVote* v = find(id)) {
        v->state = JournalVote::State::Bought;
        v->receipt = receipt;
        v->marks = marks;
    }
    return true;
}

bool VoteJournal::NotBought(const std::string& id) {
    if (!append("none\t" + id + "\t" + kEnd + "\n")) return false;
    if (JournalVote* v = find(id)) v->state = JournalVote::State::NotBought;
    return true;
}

// True when any pending vote taken from a list of this shape lists this row.
bool VoteJournal::PendingRow(const std::string& shape, int row) const {
    for (const JournalVote& v : votes_)
        if (v.state == JournalVote::State::Pending && v.shape == shape &&
            std::find(v.rows.begin(), v.rows.end(), row) != v.rows.end())
            return true;
    return false;
}

int VoteJournal::Apply(bets::BetList& list, std::vector<std::string>* receipts) const {
    const std::string shape = ListShape(list);
    // resize keeps the existing entries, and the added ones are empty.
    if (receipts) receipts->resize(static_cast<size_t>(list.Count()));
    int changed = 0;
    for (const JournalVote& v : votes_) {
        // Not-bought votes are skipped, so their rows can be sent again. Votes are applied in file
        // order, so a later vote on a row wins.
        if (v.shape != shape || v.state == JournalVote::State::NotBought) continue;
        for (size_t i = 0; i < v.rows.size(); ++i) {
            const int n = v.rows[i];
            if (n < 1 || n > list.Count()) continue;
            bets::BetRow& row = list.Row(n);
            if (v.state == JournalVote::State::Pending) {
                // A pending vote marks its rows waiting, unless they are already marked sent or
                // waiting.
                if (row[bets::Mark] != bets::kSent && row[bets::Mark] != bets::kWaiting) {
                    row[bets::Mark] = std::string(bets::kWaiting);
                    ++changed;
                }
                continue;
            }
            // When a bought vote holds fewer marks than bets, the missing ones become the
            // not-to-send mark.
            const std::string mark = i < v.marks.size() ? v.marks[i] : std::string(bets::kNotToSend);
            const VoteKey& k = v.bets[i];
            if (receipts) (*receipts)[static_cast<size_t>(n - 1)] = v.receipt;
            // The receipt is recorded even when the mark already matches; the numbers and stake
            // are rewritten only when the mark changes.
            if (row[bets::Mark] == mark) continue;
            row[bets::Mark] = mark;
            const int picks = picksOf(k.type);
            for (int p = 0; p < 3; ++p)
                row[bets::First + p] = p < picks ? std::to_string(k.picks[static_cast<size_t>(p)]) : "";
            row[bets::Stake] = std::to_string(k.stake);
            ++changed;
        }
    }
    return changed;
}

}  // namespace automation
