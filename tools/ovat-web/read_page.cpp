/*
 * Reads saved service pages offline with the collector's page readers and reports the outcome as
 * JSON. ReadPage parses the options, decodes every file as UTF-8 or CP932 into a parsed document,
 * and calls the reader of the chosen kind with an odds target inside a private scratch folder.
 * Further pages reach the reader through a callback that hands out the pages of first horses 1, 2,
 * ... in the order given. The JSON lists the pages, the reader's status and every file it wrote,
 * with lines and dumped fields; the scratch folder is removed when ReadPage returns.
 */
#include "tools/ovat-web/read_page.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "collector/readers/page_kinds.h"
#include "collector/schedule/acquisition.h"
#include "shared/json/json.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "shared/settings/command_line.h"
#include "tools/ovat-data/commands.h"

namespace ovatweb {

const char* const kReadPageUsage =
    "       ovat-web read-page FILE.html [MORE.html ...] --kind KIND [--race N]\n"
    "                          [--date YYYYMMDD]\n"
    "         reads a saved page (CP932 or UTF-8) with the collector's reader of\n"
    "         KIND and prints as JSON what it would save, or why it refuses the\n"
    "         page (exit code 1). KIND by number or name:\n"
    "           1 win (単勝複勝)   2 bracket (枠複枠単)   3 quinella (馬複)\n"
    "           4 exacta (馬単)    5 wide (ワイド)        6 trio (三連複)\n"
    "           7 trifecta (三連単) 8 card (出馬表)       9 result (成績)\n"
    "           10 payouts (払戻一覧)\n"
    "         (the file extensions tan wak uma tan2 wide fuk3 tan3 den sei pay\n"
    "         name them too). Trio and trifecta pages come one a first horse:\n"
    "         give the pages of first horses 1, 2, ... in that order. --race N\n"
    "         shows race N of a payout list only; --date is the meeting date the\n"
    "         odds files are named by (default today)\n";

namespace {

namespace fs = std::filesystem;

struct PageKind {
    int kind;
    const char* name;
};

// Kinds 1 to 7 are odds pages given by number, while the card, result and payout kinds use the
// collector's constants. kindNamed and nameOf search this table in order.
constexpr PageKind kKinds[] = {
    {1, "win"},
    {2, "bracket"},
    {3, "quinella"},
    {4, "exacta"},
    {5, "wide"},
    {6, "trio"},
    {7, "trifecta"},
    {collector::kCardKind, "card"},
    {collector::kResultKind, "result"},
    {collector::kPayoutKind, "payouts"},
};

std::string_view extOf(int kind) {
    // The payout kind's extension is set here rather than taken from collector::KindExt.
    if (kind == collector::kPayoutKind) return ".pay";
    return collector::KindExt(kind);
}

std::string labelOf(int kind) {
    // Likewise, the payout kind's label is set here rather than taken from collector::KindLabel.
    if (kind == collector::kPayoutKind) return "払戻一覧";
    return std::string(collector::KindLabel(kind));
}

// The kind named by its number, name or file extension; 0 when none.
int kindNamed(std::string text) {
    // Matching ignores case and a leading dot. ".Pay" becomes "pay", and "." + "pay" equals extOf
    // of the payout kind, so that kind is returned; "1" matches by number.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!text.empty() && text[0] == '.') text.erase(0, 1);
    for (const PageKind& k : kKinds)
        if (text == k.name || text == std::to_string(k.kind) || "." + text == extOf(k.kind))
            return k.kind;
    return 0;
}

// Returns "" for a kind that is not in kKinds.
const char* nameOf(int kind) {
    for (const PageKind& k : kKinds)
        if (k.kind == kind) return k.name;
    return "";
}

const char* statusName(collector::ReadStatus s) {
    using collector::ReadStatus;
    switch (s) {
        case ReadStatus::Saved:
            return "saved";
        case ReadStatus::NotThePage:
            return "not-the-page";
        case ReadStatus::NoTimeStamp:
            return "no-time-stamp";
        case ReadStatus::Incomplete:
            return "incomplete";
        case ReadStatus::NotYet:
            return "not-yet";
        case ReadStatus::WriteFailed:
            return "write-failed";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

struct Options {
    std::vector<std::string> files;
    int kind = 0;
    int race = 0;  // 0: every race of a payout list
    // parse leaves this empty when --date is not given, and ReadPage then fills in today.
    std::string date;
};

std::string parse(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) { return 設定::NextValue(args, i, into); };
        std::string v;
        if (a == "--kind") {
            if (!value(v) || (o.kind = kindNamed(v)) == 0)
                return "--kind takes a kind from 1 to 10 or its name (see --help)";
        } else if (a == "--race") {
            // Only one or two digits are accepted, so std::stoi cannot fail or overflow; the value
            // must then be 1 to 12.
            if (!value(v) || v.empty() || v.size() > 2 ||
                v.find_first_not_of("0123456789") != std::string::npos ||
                (o.race = std::stoi(v)) < 1 || o.race > 12)
                return "--race takes a race number from 1 to 12";
        } else if (a == "--date") {
            // Only the form is checked: eight digits, not a real calendar date.
            if (!value(v) || v.size() != 8 ||
                v.find_first_not_of("0123456789") != std::string::npos)
                return "--date takes the meeting date as YYYYMMDD";
            o.date = v;
        } else if (a.rfind("--", 0) == 0) {
            return "unknown option \"" + a + "\"";
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) return "read-page needs the page file";
    if (o.kind == 0) return "read-page needs the kind of the page (--kind)";
    // --race is refused for every kind other than the payout list.
    if (o.race > 0 && o.kind != collector::kPayoutKind)
        return "--race chooses a race of a payout list only";
    // Several pages are allowed only for kinds 6 and 7, whose readers ask for one page per first
    // horse.
    if (o.files.size() > 1 && o.kind != 6 && o.kind != 7)
        return "only trio and trifecta pages come several to a reading";
    return "";
}

// Checks well-formedness by taking the sequence length from each lead byte and then checking its
// continuation bytes.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, fall to the final
        // else and fail.
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        // The n continuation bytes sit at i+1..i+n, so i+n must be below the size. For example,
        // "\xE3\x81" alone gives 0+2 >= 2 and fails.
        if (n > 0 && i + n >= s.size()) return false;  // cut short
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Overlong three- and four-byte forms, surrogates, beyond U+10FFFF.
        const auto d = n > 0 ? static_cast<unsigned char>(s[i + 1]) : 0;
        // The second byte's range is narrowed for lead bytes E0, ED, F0 and F4. d is 0 for a
        // one-byte character, which none of these tests can match.
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d >= 0x90))
            return false;
        i += n + 1;
    }
    return true;
}

// A folder of its own for the reader's files, removed with its contents.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "ovat-read-page-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. On failure path_ stays empty, which ReadPage
        // checks before using the folder.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // Removal errors are swallowed through ec, so the destructor does not throw.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Not copyable, so only one object removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Every file below `folder`, by name.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // An error opening or walking the folder ends the list quietly with what was found so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    // Sorted so the JSON lists written files in a stable order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string without(std::string text, const std::string& part) {
    // After an erase, the search resumes at the same position, because the following text has
    // moved into it.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// One file the reader wrote: its name below the odds folder, its lines as
// text (a payout list: those of the races read) and its fields as
// `ovat-data dump` gives them.
void writtenFile(json::Json& j, const std::string& path, const std::string& folder,
                 const collector::KindReading& read, int race) {
    // Names are made relative to folder; the +1 skips the slash after it.
    const std::string name = path.substr(folder.size() + 1);
    const bool pay = name.size() > 4 && name.ends_with(".pay");
    const bool den3 = name.ends_with(".den3");
    j.beginObject().key("name").value(name);
    j.key("lines").beginArray();
    if (const std::optional<std::string> bytes = records::ReadWholeFile(path)) {
        int n = 0;
        for (std::string_view line : records::SplitLines(*bytes)) {
            // In a payout list, line n holds race n. With --race only that line is kept, otherwise
            // the lines of the races the reader read; other files keep their non-blank lines.
            ++n;
            const bool wanted = pay ? (race > 0 ? n == race
                                                : std::find(read.races.begin(), read.races.end(),
                                                            n) != read.races.end())
                                    : !sjis::trim(line).empty();
            // File lines are CP932 and are converted to UTF-8 for the JSON output.
            if (wanted) j.value(cp932::toUtf8(line));
        }
    }
    j.endArray();

    std::ostringstream fields, problems;
    int code = 0;
    // Odds files are dumped by their layout and every other file as a record. A payout list gets
    // --race when a race was chosen, and a .den3 file gets the race the reader read.
    if (ovatdata::OddsLayoutOfPath(path) != nullptr) {
        code = ovatdata::DumpOdds(path, "", fields, problems);
    } else {
        std::vector<std::string> args;
        if (pay && race > 0) args = {"--race", std::to_string(race)};
        if (den3) args = {"--race", std::to_string(read.race)};
        code = ovatdata::DumpRecord(path, args, fields, problems);
    }
    // The scratch folder's path is cut out of the dump so that names appear relative to it.
    std::string record = without(fields.str(), folder + "/");
    while (!record.empty() && record.back() == '\n') record.pop_back();
    // The dump is inserted as it stands; a failed or empty dump gives its problem text instead.
    if (code == 0 && !record.empty())
        j.key("record").raw(record);
    else
        j.key("problem").value(without(problems.str(), folder + "/"));
    j.endObject();
}

}  // namespace

std::string PageText(std::string_view bytes, std::string& encoding) {
    encoding = "utf-8";
    // A UTF-8 byte order mark is dropped and settles the encoding without any further check.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (validUtf8(bytes)) return std::string(bytes);
    encoding = "cp932";
    // Anything that is not well-formed UTF-8 is taken as CP932.
    return cp932::toUtf8(bytes);
}

int ReadPage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (std::string problem = parse(args, o); !problem.empty()) {
        err << "ovat-web read-page: " << problem << "\nusage:\n" << kReadPageUsage;
        return 2;
    }
    if (o.date.empty()) o.date = clock_::Yyyymmdd(clock_::Now());

    std::vector<web::Document> pages;
    std::vector<std::string> encodings;
    std::string firstHtml;
    // Every file is read and parsed before the reader runs; a single unreadable file ends the run
    // with exit code 2.
    for (const std::string& file : o.files) {
        const std::optional<std::string> bytes = records::ReadWholeFile(file);
        if (!bytes) {
            err << "ovat-web read-page: " << file << ": cannot be read (no such regular file)\n";
            return 2;
        }
        std::string encoding;
        const std::string html = PageText(*bytes, encoding);
        // The first page's text is kept for the service-page check below.
        if (pages.empty()) firstHtml = html;
        pages.push_back(web::Document::Parse(html));
        encodings.push_back(encoding);
    }

    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        err << "ovat-web read-page: no temporary folder for the reader's files\n";
        return 2;
    }
    // Previous-day pages stamp their final odds with the closing time of
    // previous-day sales, which only the day's meetings tell: a page read
    // alone shows the time as the page does.
    const collector::OddsTarget target{scratch.path() + "/", o.date, "", true};
    // Starts at 1 because the first page reaches the reader directly as its page argument.
    int asked = 1;  // pages handed to the reader
    // Hands the reader the page of first horse n, which is the n-th file. A horse beyond the files
    // gets an empty document, and asked records the highest horse requested.
    const collector::HorsePage horses = [&](int horse) -> web::Document {
        asked = std::max(asked, horse);
        return horse >= 1 && static_cast<size_t>(horse) <= pages.size()
                   ? pages[static_cast<size_t>(horse - 1)]
                   : web::Document();
    };
    // The reader writes its files into the scratch folder through target.
    const collector::KindReading read = collector::ReadKind(o.kind, pages.front(), target, horses);

    json::Json j(out);
    j.beginObject();
    j.key("pages").beginArray();
    for (size_t i = 0; i < o.files.size(); ++i)
        j.beginObject()
            .key("file")
            .value(o.files[i])
            .key("encoding")
            .value(encodings[i])
            .endObject();
    j.endArray();
    j.key("kind").value(nameOf(o.kind)).key("reader").value(labelOf(o.kind));
    j.key("status").value(statusName(read.result.status));
    j.key("text").value(read.result.Text());
    if (!read.result.detail.empty()) j.key("detail").value(read.result.detail);
    // A page the service shows in place of the one asked for says more
    // than the reader can.
    const std::string servicePage =
        read.result.Saved()
            ? std::string()
            : collector::ServicePageProblem(firstHtml, [&pages] { return pages.front(); });
    if (!servicePage.empty()) j.key("service_page").value(servicePage);
    // The saved file's name is shown relative to the scratch folder.
    if (!read.result.file.empty())
        j.key("file").value(without(read.result.file, scratch.path() + "/"));
    if (!read.races.empty()) {
        j.key("races").beginArray();
        for (int r : read.races) j.value(r);
        j.endArray();
    }
    j.key("files").beginArray();
    // Every file the reader left in the scratch folder is listed, whether or not it is the saved
    // one.
    for (const std::string& path : filesBelow(scratch.path()))
        writtenFile(j, path, scratch.path(), read, o.race);
    j.endArray();
    j.endObject();
    out << "\n";

    // When there are more pages than the reader asked for, a note is printed but the exit code
    // stays 0: three files with asked at 2 give "took 2 of the 3".
    if (o.files.size() > static_cast<size_t>(asked) && read.result.Saved())
        err << "ovat-web read-page: note: the reader took " << asked << " of the " << o.files.size()
            << " pages given\n";
    if (read.result.Saved()) return 0;
    // A refusal gives exit code 1, and the reader's text is joined with any service page message.
    err << "ovat-web read-page: " << o.files.front() << ": the " << nameOf(o.kind)
        << " reader refuses it: " << read.result.Text()
        << (servicePage.empty() ? std::string() : "; " + servicePage) << "\n";
    // The reader asked for a horse past the last file, so the hint on page order is added to the
    // refusal.
    if (static_cast<size_t>(asked) > o.files.size())
        err << "ovat-web read-page: the reader asked for the page of first horse " << asked
            << ": give the pages of first horses 1, 2, ... in that order\n";
    return 1;
}

}  // namespace ovatweb
