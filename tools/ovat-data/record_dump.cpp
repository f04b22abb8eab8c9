// dump of the race card, result, payout and trifecta list files and of the
// meeting schedule and venue table: fields by their names, texts trimmed.
#include <string_view>

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/records/record_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "shared/schedule/venues.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {
namespace {

// Returns the text from the last dot on, dot included, but only when that dot comes after the last
// slash. For example, "a/b.den3" gives ".den3", while "dir.v/file" gives "" because its only dot
// lies in a folder name.
std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the extension found by extensionOf, so "a/b.sei" gives "a/b". A path with no extension
// is returned whole.
std::string stemOf(const std::string& path) {
    return path.substr(0, path.size() - extensionOf(path).size());
}

// Raw CP932 bytes of a record as trimmed UTF-8 text: the conversion every
// text field goes through (records::FieldText), for the accessors that give
// bytes as stored.
std::string text(std::string_view bytes) {
    return cp932::toUtf8(sjis::trim(bytes));
}

// Opens the object, which done closes after the dumper has added its keys.
void head(Json& j, const std::string& path, std::string_view kind) {
    j.beginObject().key("file").value(path).key("kind").value(kind);
}

// Writes each FieldAt in [begin, end) under its name, read from the record at offset base. Entries
// and rows pass their own base so that the same field table serves every entry or row.
void fields(Json& j, std::string_view record, long base, const records::FieldAt* begin,
            const records::FieldAt* end) {
    for (const records::FieldAt* f = begin; f != end; ++f)
        j.key(f->name).value(records::TextField(record, base, *f));
}

// An empty vector still writes the key, with an empty array.
void strings(Json& j, std::string_view k, const std::vector<std::string>& values) {
    j.key(k).beginArray();
    for (const auto& v : values) j.value(v);
    j.endArray();
}

// The filled payout slots of every bet type as parallel arrays, and the
// refund notes.
void payouts(Json& j, const records::PayoutRecord& r, const records::PayBlock* blocks) {
    // blocks must hold at least nine entries. A slot is skipped only when both its combo and its
    // amount are empty, so the two arrays stay parallel and element k of one belongs with element
    // k of the other.
    for (int b = 0; b < 9; ++b) {
        const records::PayBlock& blk = blocks[b];
        std::vector<std::string> combos, amounts;
        for (int s = 1; s <= blk.slots; ++s) {
            std::string combo = text(r.Combo(blk.betType, s));
            std::string amount = r.Amount(blk.betType, s);
            if (combo.empty() && amount.empty()) continue;
            combos.push_back(std::move(combo));
            amounts.push_back(std::move(amount));
        }
        strings(j, blk.combo, combos);
        strings(j, blk.amount, amounts);
    }
    std::vector<std::string> notes;
    // Refund notes 1 to kHenkanCount are read, and the empty ones are dropped.
    for (int i = 1; i <= records::kHenkanCount; ++i)
        if (std::string h = r.Henkan(i); !h.empty()) notes.push_back(h);
    strings(j, "Henkan", notes);
}

// Closes the object and its line.
int done(Json& j, std::ostream& out) {
    j.endObject();
    out << "\n";
    return 0;
}

// Returns 2, the same code as every other failure of dump.
int cannotRead(const std::string& path, std::ostream& err) {
    err << "ovat-data dump: " << path << ": no whole record to read\n";
    return 2;
}

// Without --race, this returns true when the race is optional and leaves race unchanged (callers
// start it at 0), or prints a message and returns false when it is required. Given a value, it
// must be all digits and from 1 to 12, so "3a" and "13" are refused.
bool raceOption(const Args& args, int& race, bool required, std::ostream& err) {
    std::string text;
    if (!Option(args, "--race", text)) {
        if (required) err << "ovat-data dump: give the race with --race N (1 to 12)\n";
        return !required;
    }
    race = static_cast<int>(受渡::LeadingNumber(text));
    if (race < 1 || race > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
        err << "ovat-data dump: --race wants a race number from 1 to 12, not \"" << text << "\"\n";
        return false;
    }
    return true;
}

int dumpDen(const std::string& path, std::ostream& out, std::ostream& err) {
    using namespace records;
    DenRecord r;
    r.Load(stemOf(path));
    // Empty bytes after Load are taken to mean that nothing whole was read.
    if (r.Bytes().empty()) return cannotRead(path, err);
    Json j(out);
    head(j, path, ".den");
    j.key("File").value(r.File());
    fields(j, r.Bytes(), 0, std::begin(den::kHeader), std::end(den::kHeader));
    j.key("Kakutei").value(r.Kakutei());
    j.key("entries").beginArray();
    // The count is capped at the record's entry capacity, so a head count larger than the record
    // holds reads no further than den::kEntries.
    for (int i = 1; i <= std::min<int>(r.Tosu(), den::kEntries); ++i) {
        j.beginObject();
        fields(j, r.Bytes(), den::EntryBase(i), std::begin(den::kEntry), std::end(den::kEntry));
        j.key("Minarai").value(r.Minarai(i));
        j.endObject();
    }
    j.endArray();
    return done(j, out);
}

int dumpSei(const std::string& path, std::ostream& out, std::ostream& err) {
    using namespace records;
    pSei r;
    if (!r.Pat_Sei(stemOf(path))) return cannotRead(path, err);
    Json j(out);
    head(j, path, ".sei");
    fields(j, r.Bytes(), 0, std::begin(sei::kHeader), std::end(sei::kHeader));
    j.key("rows").beginArray();
    for (int row = 1; row <= sei::kRows; ++row) {
        // Each row is kRowLength bytes after the previous one. For example, row 3 starts at
        // kRowsAt + 2 * kRowLength. Rows that trim to nothing are left out.
        const long base = sei::kRowsAt + (row - 1) * sei::kRowLength;
        if (sjis::trim(FieldBytes(r.Bytes(), base, sei::kRowLength)).empty()) continue;
        j.beginObject();
        fields(j, r.Bytes(), base, std::begin(sei::kRow), std::end(sei::kRow));
        j.endObject();
    }
    j.endArray();
    payouts(j, r, sei::kBlocks);
    return done(j, out);
}

// record is the 1-based race number, which is also the position in Pat_PayAll's vector plus one.
void payRace(Json& j, int record, const records::pPay& r) {
    using namespace records;
    j.beginObject().key("record").value(record);
    fields(j, r.Bytes(), 0, std::begin(pay::kHeader), std::end(pay::kHeader));
    payouts(j, r, pay::kBlocks);
    j.endObject();
}

// Without --race, every race whose File() is true is written, followed by the skipped messages.
// The command fails only when there are neither races nor skipped messages. With --race N, the
// race must be within the vector and have a file, or the skipped messages are printed to err and 2
// is returned.
int dumpPay(const std::string& path, const Args& args, std::ostream& out, std::ostream& err) {
    using namespace records;
    int race = 0;
    if (!raceOption(args, race, false, err)) return 2;
    std::vector<std::string> skipped;
    const std::vector<pPay> all = pPay::Pat_PayAll(stemOf(path), skipped);
    if (race > 0 && (race > static_cast<int>(all.size()) || !all[race - 1].File())) {
        for (const auto& s : skipped) err << "ovat-data dump: " << s << "\n";
        err << "ovat-data dump: " << path << ": no whole record for race " << race << "\n";
        return 2;
    }
    if (all.empty() && skipped.empty()) return cannotRead(path, err);
    Json j(out);
    head(j, path, ".pay");
    if (race > 0) {
        j.key("race");
        payRace(j, race, all[race - 1]);
    } else {
        j.key("races").beginArray();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].File()) payRace(j, static_cast<int>(i) + 1, all[i]);
        j.endArray();
        strings(j, "skipped", skipped);
    }
    return done(j, out);
}

int dumpDen3(const std::string& path, const Args& args, std::ostream& out, std::ostream& err) {
    using namespace records;
    int race = 0;
    if (!raceOption(args, race, true, err)) return 2;
    Den3Record r;
    // --race is required for .den3, and it picks the record loaded.
    if (!r.Load(stemOf(path), race)) {
        err << "ovat-data dump: " << path << ": no whole record for race " << race << "\n";
        return 2;
    }
    Json j(out);
    head(j, path, ".den3");
    j.key("record").value(race);
    for (const FieldAt& f : {den3::Baba, den3::Race, den3::OddsTime, den3::Tosu})
        j.key(f.name).value(r.Text(f));
    j.key("names").beginArray();
    // The names are capped at den3::kNames whatever Tosu says.
    for (int i = 1; i <= std::min<int>(r.Tosu(), den3::kNames); ++i)
        j.beginObject()
            .key("UmaNo")
            .value(r.Name(i, den3::UmaNo))
            .key("Bamei")
            .value(r.Name(i, den3::Bamei))
            .endObject();
    j.endArray();
    std::vector<std::string> labels;
    for (long p = 1; p <= den3::kLabels; ++p) {
        const auto l = r.Label(p);
        // A label is skipped when it is absent or its first part is blank. The three parts are
        // joined with "-" before conversion, so only the ends of the joined text are trimmed.
        if (!l || sjis::trim((*l)[0]).empty()) continue;
        labels.push_back(text((*l)[0] + "-" + (*l)[1] + "-" + (*l)[2]));
    }
    strings(j, "labels", labels);
    return done(j, out);
}

int dumpOvatinfo(const std::string& path, std::ostream& out, std::ostream& err) {
    using namespace schedule;
    // The raw file is read here for the line dump, while MeetingSchedule loads the same path
    // separately for the meeting count and its skipped messages.
    std::optional<std::string> bytes = records::ReadWholeFile(path);
    if (!bytes) return cannotRead(path, err);
    std::vector<std::string> skipped;
    MeetingSchedule model;
    model.Load(path, {}, skipped);
    Json j(out);
    head(j, path, "Ovatinfo.txt");
    j.key("lines").beginArray();
    long lineNo = 0;
    for (std::string_view line : records::SplitLines(*bytes)) {
        ++lineNo;
        // Lines not exactly kLineLength long are left out, but lineNo still counts them, so "line"
        // stays the 1-based position in the file.
        if (line.size() != static_cast<size_t>(info::kLineLength)) continue;
        j.beginObject().key("line").value(lineNo);
        fields(j, line, 0, std::begin(info::kFields), std::end(info::kFields));
        j.endObject();
    }
    j.endArray();
    j.key("meetings").value(model.Count());
    strings(j, "skipped", skipped);
    return done(j, out);
}

int dumpOvatbaba(const std::string& path, std::ostream& out, std::ostream& err) {
    using namespace schedule;
    if (!records::ReadWholeFile(path)) return cannotRead(path, err);
    std::vector<std::string> skipped;
    const VenueTable t = VenueTable::Load(path, skipped);
    Json j(out);
    head(j, path, "Ovatbaba.txt");
    j.key("venues").beginArray();
    // Venues are numbered 1 to Count, and those without a name are left out. Only fetch entries 1
    // to 9 are written, so index 0 is never shown.
    for (int i = 1; i <= t.Count(); ++i) {
        const Venue& v = t.At(i);
        if (v.name.empty()) continue;
        j.beginObject().key("index").value(i).key("code").value(v.code).key("name").value(v.name);
        j.key("fetch").beginArray();
        for (int b = 1; b <= 9; ++b) j.value(v.fetch[static_cast<size_t>(b)]);
        j.endArray().endObject();
    }
    j.endArray();
    strings(j, "skipped", skipped);
    return done(j, out);
}

}  // namespace

// Accepts exactly the files that DumpRecord has a dumper for.
bool IsRecordFile(const std::string& path) {
    const std::string ext = extensionOf(path);
    const std::string name = fileNameOf(path);
    return ext == ".den" || ext == ".sei" || ext == ".pay" || ext == ".den3" ||
           name == schedule::kOvatinfo || name == schedule::kOvatbaba;
}

int DumpRecord(const std::string& path, const Args& args, std::ostream& out, std::ostream& err) {
    const std::string ext = extensionOf(path);
    const std::string name = fileNameOf(path);
    // The two schedule files are matched by their whole name before any extension is looked at.
    if (name == schedule::kOvatinfo) return dumpOvatinfo(path, out, err);
    if (name == schedule::kOvatbaba) return dumpOvatbaba(path, out, err);
    if (ext == ".den") return dumpDen(path, out, err);
    if (ext == ".sei") return dumpSei(path, out, err);
    if (ext == ".pay") return dumpPay(path, args, out, err);
    if (ext == ".den3") return dumpDen3(path, args, out, err);
    err << "ovat-data dump: " << path << ": not a race card, result, payout or schedule file\n";
    return 2;
}

}  // namespace ovatdata
