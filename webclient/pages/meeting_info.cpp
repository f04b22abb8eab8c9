/*
 * Turns the service's meeting pages into fixed-width CP932 lines. ReadMeetingPage walks every
 * element in document order and hands "section02", "section04" and "tbl_01" blocks to their
 * readers. section02 gives the time stamp and span links, which the run keeps across pages.
 * section04 builds the meeting prefix in a PageState, and the race table appends race columns and,
 * at the eighth cell of a row, writes meeting prefix, race columns and last span link as one line.
 * Widths are counted in CP932 bytes, so a table read before its section04 gives short lines that
 * are skipped.
 */
#include "webclient/pages/meeting_info.h"

#include <cstdio>

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/schedule/ovatinfo.h"
#include "webclient/pages/service_pages.h"

namespace web {
namespace {

// The digits after this prefix in a span's class give the venue code.
constexpr std::string_view kVenueCodePrefix = "sprite-pc jo_";
// A td with exactly this class starts a race row.
constexpr std::string_view kRowStart = "val-middle w30px";
// Ends the paragraph holding the time stamp; it is cut off before the stamp is kept.
constexpr std::string_view kNow = "現在";

// CP932 bytes of a text, right- or left-justified to a byte width.
std::string right(std::string_view utf8, long width) {
    // The width counts CP932 bytes, so a two-byte character uses two of them.
    return sjis::padLeft(cp932::fromUtf8(utf8), width);
}
std::string left(std::string_view utf8, long width) {
    return sjis::padRight(cp932::fromUtf8(utf8), width);
}
std::string blanks(long width) {
    return std::string(static_cast<size_t>(width), ' ');
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Byte length of the UTF-8 character starting with `lead`.
size_t utf8Length(unsigned char lead) {
    // Below 0x80 is one byte; 110xxxxx, 1110xxxx and 11110xxx lead 2, 3 and 4 bytes. A
    // continuation or invalid byte counts as 1, so every walk moves forward.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The first `count` characters of a UTF-8 text.
std::string firstChars(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n)
        i += utf8Length(static_cast<unsigned char>(text[i]));
    // A last character cut short by the text's end leaves i past the size; the min clamps it.
    return std::string(text.substr(0, std::min(i, text.size())));
}

// The text without its first / last `count` characters.
std::string dropFirstChars(std::string_view text, size_t count) {
    return std::string(text.substr(firstChars(text, count).size()));
}
std::string dropLastChars(std::string_view text, size_t count) {
    // Records where each character starts. Cutting at starts[size - count] keeps all but the last
    // count characters: 5 characters with count 2 are cut at the fourth start. A text of count
    // characters or fewer gives "".
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i += utf8Length(static_cast<unsigned char>(text[i])))
        starts.push_back(i);
    if (starts.size() <= count) return "";
    return std::string(text.substr(0, starts[starts.size() - count]));
}

// "05" for the number a text starts with.
std::string twoDigits(std::string_view text) {
    char buf[32];
    // %02.0f rounds to no decimals and pads to two digits, so 5 gives "05" and 12 gives "12".
    std::snprintf(buf, sizeof buf, "%02.0f", 受渡::LeadingNumber(text));
    return buf;
}

std::vector<std::string> splitBlanks(std::string_view text) {
    std::vector<std::string> parts;
    size_t b = 0;
    // After a trailing blank, b equals size; the <= allows that last pass, which adds nothing.
    // Because e > b is required, runs of blanks give no empty parts: "a  b" gives {"a", "b"}.
    while (b <= text.size()) {
        size_t e = text.find(' ', b);
        if (e == std::string_view::npos) e = text.size();
        if (e > b) parts.emplace_back(text.substr(b, e - b));
        b = e + 1;
    }
    return parts;
}

// The elements with exactly this class name, in document order.
Elements withClass(const Document& page, std::string_view tag, std::string_view className) {
    Elements out;
    // The whole class attribute must match, so an element with more than one class is left out.
    for (const Element& e : page.ByTag(tag))
        if (e.ClassName() == className) out.push_back(e);
    return out;
}

// The state of one meeting page.
struct PageState {
    std::string meeting;  // CP932: day group .. day of meeting (47 bytes)
    std::string race;     // CP932: race .. sale columns of the row being read
    std::string venueCode;
};

void readSection02(const Element& block, MeetingInfoRun& run) {
    for (const Element& p : block.ByTag("p")) {
        const std::string t = TrimText(p.InnerText());
        // The last paragraph ending in kNow wins. A page without one keeps the stamp of an earlier
        // page.
        if (endsWith(t, kNow)) run.timeStamp = t.substr(0, t.size() - kNow.size());
    }
    for (const Element& span : block.ByTag("span"))
        for (const Element& a : span.ByTag("a")) run.spanLinks.push_back(a.Href());
}

void readSection04(const Element& block, int dayGroup, const MeetingInfoRun& run,
                   PageState& s) {
    for (const Element& span : block.ByTag("span")) {
        const std::string cls = span.ClassName();
        const size_t code = cls.find(kVenueCodePrefix);
        if (code != std::string::npos) {
            s.venueCode =
                受渡::NumberText(受渡::LeadingNumber(cls.substr(code + kVenueCodePrefix.size())));
        } else if (cls == "date") {
            // Rebuilt from scratch: first digit of dayGroup, serial in 2 bytes, a blank, date in
            // 14 bytes and stamp in 6, which makes 24 bytes. race_name only appends, so the date
            // span must come first.
            s.meeting = std::to_string(dayGroup).substr(0, 1) +
                        right(std::to_string(run.serial), 2) + " " +
                        right(TrimText(span.InnerText()), 14) + right(run.timeStamp, 6);
        } else if (cls == "race_name") {
            // Round and day stay "00" when no part names them; the venue stays empty and is padded
            // to 12.
            std::string venue, round = "00", day = "00";
            for (const std::string& part : splitBlanks(TrimText(span.InnerText()))) {
                // The part with 競馬 loses its last two characters to give the venue. A part with 回
                // or 日 loses its first character before its number is read. The first test that
                // matches decides.
                if (contains(part, "競馬"))
                    venue = dropLastChars(part, 2);
                else if (contains(part, "回"))
                    round = twoDigits(dropFirstChars(part, 1));
                else if (contains(part, "日"))
                    day = twoDigits(dropFirstChars(part, 1));
            }
            // Adds 1+12+1+3+1+2+1+2 = 23 bytes to the 24 of the date, giving the 47-byte prefix.
            s.meeting += " " + left(venue, 12) + " " + right(s.venueCode, 3) + " " + round + " " +
                         day;
        }
    }
}

void readRaceTable(const Element& table, MeetingInfoRun& run, PageState& s) {
    int column = 0;
    for (const Element& td : table.ByTag("td")) {
        if (td.ClassName() == kRowStart) {
            column = 0;
            // Clearing here means a row that lacks its first cell starts from empty text.
            s.race.clear();
        }
        const Elements links = td.ByTag("a");
        if (links.empty()) {
            const std::string t = TrimText(td.InnerText());
            switch (column) {
                case 0:
                    // Plain cells fill the widths a linked cell would. In column 2 the 60 blanks
                    // stand in the link, and in column 4 the 100 blanks are the whole column.
                    s.race = right(t, 4);
                    break;
                case 1:
                    s.race += right(t, 6);
                    break;
                case 2:
                    s.race += " " + left(RaceNameForFile(t), 60) + blanks(60);
                    break;
                case 3:
                    s.race += left(t, 20);
                    break;
                case 4:
                    s.race += blanks(100);
                    break;
                case 5:
                    s.race += left(t, 8) + blanks(60);
                    break;
                case 6:
                    s.race += left(t, 6);
                    break;
                default:
                    break;
            }
        } else {
            const std::string href = links.front().Href();
            // Linked cells in columns 0, 2, 4 and 5 may span several lines. A line ending in R
            // sets the race number; other lines append text and link in the same widths as plain
            // cells: 60+60, 100 and 8+60.
            if (column == 0 || column == 2 || column == 4 || column == 5) {
                for (const std::string& raw : SplitLines(td.InnerText())) {
                    const std::string line = TrimText(raw);
                    if (endsWith(line, "R")) {
                        // Assigning drops anything read earlier in the row.
                        s.race = right(line, 4);
                    } else if (!line.empty()) {
                        if (column == 2)
                            s.race += " " + left(RaceNameForFile(line), 60) + left(href, 60);
                        else if (column == 4)
                            s.race += left(href, 100);
                        else if (column == 5)
                            s.race += left(line, 8) + left(href, 60);
                    }
                }
            }
            // A linked eighth cell closes the row. A row that ends earlier, or whose eighth cell
            // has no link, writes nothing.
            if (column == 7) {
                const std::string page = run.spanLinks.empty() ? "" : run.spanLinks.back();
                std::string line = s.meeting + s.race + left(page, 128);
                // With every cell present the race columns make 4+6+1+60+60+20+100+8+60+6 = 325
                // bytes, and 47 + 325 + 128 = 500.
                if (line.size() == static_cast<size_t>(schedule::info::kLineLength)) {
                    run.lines.push_back(std::move(line));
                } else {
                    // The first 4 bytes of race hold the padded race number, decoded for the
                    // message.
                    const std::string number = TrimText(cp932::toUtf8(s.race.substr(0, 4)));
                    run.skipped.push_back("meeting " + std::to_string(run.serial) + ", row \"" +
                                          number + "\": " + std::to_string(line.size()) +
                                          " bytes instead of 500 (cells missing), not written");
                }
            }
        }
        // Every td moves the column on, whether it holds links or not.
        ++column;
    }
}

}  // namespace

bool IsMeetingOverview(const Document& page) {
    // "section02" is searched in the whole HTML, not only in class names.
    return contains(page.OuterText(), kMeetingGuide) && contains(page.OuterHtml(), "section02");
}

std::string OtherDayAddress(const Document& page) {
    std::string address;
    for (const Element& div : withClass(page, "div", "section02"))
        for (const Element& li : div.ByTag("li"))
            for (const Element& a : li.ByTag("a")) {
                const std::string text = li.InnerText();
                // The test is on the list item's text, and each match overwrites the last, so the
                // last such link wins.
                if (contains(text, "月") && contains(text, "日")) address = a.Href();
            }
    return address;
}

std::string FirstMeetingAddress(const Document& page) {
    const Elements blocks = withClass(page, "div", "section03");
    // Each missing level gives "" rather than failing.
    if (blocks.empty()) return "";
    const Elements items = blocks.front().ByTag("li");
    if (items.empty()) return "";
    const Elements links = items.front().ByTag("a");
    return links.empty() ? "" : links.front().Href();
}

std::vector<std::string> MeetingAddresses(const Document& page) {
    std::vector<std::string> out;
    const Elements blocks = withClass(page, "div", "section03");
    if (blocks.empty()) return out;
    // Only the first "section03" block is read.
    for (const Element& li : blocks.front().ByTag("li"))
        for (const Element& a : li.ByTag("a")) out.push_back(a.Href());
    return out;
}

void ReadMeetingPage(const Document& page, int dayGroup, MeetingInfoRun& run) {
    // Counted before reading, so the first page puts serial 1 into its lines.
    ++run.serial;
    // A fresh state for each page; only the run carries over.
    PageState s;
    for (const Element& e : page.All()) {
        const std::string cls = e.ClassName();
        if (cls == "section02")
            readSection02(e, run);
        else if (cls == "section04")
            readSection04(e, dayGroup, run, s);
        else if (cls == "tbl_01")
            readRaceTable(e, run, s);
    }
}

std::string RaceNameForFile(const std::string& name) {
    // Example: a name of 40 two-byte characters (80 bytes) is cut to 30 characters, 60 bytes, and
    // returned.
    if (cp932::fromUtf8(name).size() <= 60) return name;
    std::string cut = firstChars(name, 30);
    if (cp932::fromUtf8(cut).size() <= 60) return cut;
    // Whole characters up to 58 bytes.
    std::string kept;
    for (size_t i = 0; i < cut.size();) {
        const size_t n = utf8Length(static_cast<unsigned char>(cut[i]));
        const std::string next = kept + cut.substr(i, n);
        // Grows one whole character at a time and stops before the CP932 length would pass 58, so
        // no character is split.
        if (cp932::fromUtf8(next).size() > 58) break;
        kept = next;
        i += n;
    }
    return kept;
}

}  // namespace web
