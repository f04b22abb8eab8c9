// dump of odds files: the chosen snapshot as one JSON object.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/records/record_file.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {
namespace {

namespace fs = std::filesystem;
using odds::OddsKind;
using odds::OddsRecord;

// The text's leading number, narrowed to int.
int number(const std::string& text) {
    return static_cast<int>(受渡::LeadingNumber(text));
}

// Length of the file's first line (up to the first CR LF within one record
// and a little more); -1 when there is none.
long firstLineLength(const std::string& path, long recordLength) {
    // Reads recordLength + 64 bytes from offset 0 with a single pread; for a record length of 100
    // that is 164 bytes. The result is the position of the first CR LF, which is the line length
    // without the line end.
    const int fd = records::OpenRegularFile(path);
    if (fd < 0) return -1;
    std::string head(static_cast<size_t>(recordLength + 64), '\0');
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    // pread returns -1 on failure; that resizes the buffer to 0, so no CR LF is found and the
    // result is -1.
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    const size_t end = head.find("\r\n");
    return end == std::string::npos ? -1 : static_cast<long>(end);
}

// One object per horse from 1 to Tosu, with its bracket as a number, its name, win odds and place
// low/high.
void horses(Json& j, const OddsRecord& r) {
    j.key("horses").beginArray();
    for (int i = 1; i <= r.Tosu(); ++i) {
        j.beginObject();
        j.key("Uma").value(i).key("Wak").value(number(r.Wak(i))).key("Bamei").value(r.Bamei(i));
        j.key("Tan").value(r.Tan(i)).key("FukL").value(r.FukL(i)).key("FukH").value(r.FukH(i));
        j.endObject();
    }
    j.endArray();
}

void names(Json& j, const OddsRecord& r) {
    j.key("names").beginArray();
    for (int i = 1; i <= r.Tosu(); ++i) j.value(r.Bamei(i));
    j.endArray();
}

// Keys are the combination texts in table position order. Wide values are [odds, upper] pairs,
// read without a table index; other kinds give one odds value from the given table.
void combos(Json& j, const OddsRecord& r, const char* key, int table) {
    const odds::ComboOrder order = r.layout().tables[table].order;
    const bool wide = r.kind() == OddsKind::Wide;
    j.key(key).beginObject();
    for (int p = 1; p <= r.ComboCount(table); ++p) {
        j.key(odds::ComboText(odds::ComboAt(order, p, r.Tosu())));
        if (wide)
            j.beginArray().value(r.OddsAt(p)).value(r.UpperAt(p)).endArray();
        else
            j.value(r.OddsAt(p, table));
    }
    j.endObject();
}

}  // namespace

// Returns "" when the file looks usable, otherwise a reason. Checks run in order: existence,
// regular file, size readable, non-empty, then first-line length against the layout.
std::string OddsFileProblem(const std::string& path, const odds::OddsLayout& l) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A status error other than not-found also yields an unknown status, which this reports as "no
    // such file".
    if (!fs::exists(st)) return "no such file";
    if (!fs::is_regular_file(st)) return "not a regular file";
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot read the file";
    if (size == 0) return "empty file, no snapshot";
    const long first = firstLineLength(path, l.recordLength());
    if (first < 0)
        return "no line end within the first " + std::to_string(l.recordLength()) + " bytes; a " +
               std::string(l.ext) + " line has " + std::to_string(l.lineLength) + " bytes";
    // A first line of a different length means the file does not have this extension's layout, so
    // reading it as records is refused.
    if (first != l.lineLength)
        return "lines of " + std::to_string(first) + " bytes; a " + std::string(l.ext) +
               " line has " + std::to_string(l.lineLength) + " bytes";
    return {};
}

// Uses the same extension rule as extensionOf in dump.cpp, and returns null when there is no
// extension.
const odds::OddsLayout* OddsLayoutOfPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    return odds::LayoutOfExt(std::string_view(path).substr(dot));
}

// where prefixes every message. Returns null after reporting, so callers only need to return.
const odds::OddsLayout* CheckedOddsFile(const std::string& path, const std::string& where,
                                        std::ostream& err) {
    const odds::OddsLayout* l = OddsLayoutOfPath(path);
    if (!l) {
        err << where << "not an odds file\n";
        return nullptr;
    }
    if (std::string problem = OddsFileProblem(path, *l); !problem.empty()) {
        err << where << problem << "\n";
        return nullptr;
    }
    return l;
}

int DumpOdds(const std::string& path, const std::string& at, std::ostream& out, std::ostream& err,
             long record) {
    const std::string where = "ovat-data dump: " + path + ": ";
    const odds::OddsLayout* l = CheckedOddsFile(path, where, err);
    if (!l) return 2;
    // A record number above 0 selects the snapshot by number; otherwise at selects it by time,
    // passed as given even when empty.
    const odds::Snapshot s = record > 0 ? odds::ReadRecordOf(l->kind, path, record)
                                        : odds::ReadAtTimeOf(l->kind, path, at);
    // Without a complete matching record there is nothing to print. The message gives the file's
    // snapshot count when a record number was asked for.
    if (!s.File) {
        if (record > 0)
            err << where << "no complete record " << record << " (the file has "
                << odds::SnapshotCountOf(l->kind, path) << ")\n";
        else
            err << where << "no complete " << l->ext << " record\n";
        return 2;
    }
    const OddsRecord& r = *s.Record;
    // A head count above the maximum is refused before horses and names loop over Tosu.
    if (r.Tosu() > odds::kMaxHorses) {
        err << where << "snapshot " << s.Number << " has the head count " << r.Tosu()
            << ", more than " << odds::kMaxHorses << "\n";
        return 2;
    }

    Json j(out);
    j.beginObject();
    j.key("kind").value(l->ext).key("records").value(s.Count).key("record").value(s.Number);
    j.key("Baba").value(r.Baba()).key("Race").value(r.Race()).key("OddsTime").value(r.OddsTime());
    j.key("Kakutei").value(r.Kakutei());
    // Tosu is printed only when the layout has a head-count field.
    if (l->tosuOffset >= 0) j.key("Tosu").value(r.Tosu());
    switch (l->kind) {
        case OddsKind::Tan:
            horses(j, r);
            break;
        // The bracket file holds two tables: table 0 is printed as "fuk" and table 1 as "tan".
        case OddsKind::Wak:
            combos(j, r, "fuk", 0);
            combos(j, r, "tan", 1);
            break;
        case OddsKind::Fuk3:
        case OddsKind::Tan3:
            names(j, r);
            combos(j, r, "odds", 0);
            break;
        default:
            combos(j, r, "odds", 0);
    }
    j.endObject();
    out << "\n";

    // A trailing partial record only triggers a warning after the output, and the exit code stays
    // 0. For example, a record length of 100 and a size of 250 report the last 50 bytes.
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size % static_cast<uintmax_t>(l->recordLength()) != 0)
        err << where << "warning: the last " << size % static_cast<uintmax_t>(l->recordLength())
            << " bytes are not a whole record and were left out\n";
    return 0;
}

}  // namespace ovatdata
