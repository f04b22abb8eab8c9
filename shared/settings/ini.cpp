/*
 * Reads and writes INI settings files. Load classifies each line and keeps the key entries in file
 * order, reporting what it skips or cuts; Find converts the UTF-8 query to CP932 and returns the
 * first matching entry converted back. Ini_Write and Ini_Delete work on the raw lines from
 * readLines, find sections and keys with the same classify, and rewrite the whole file through
 * writeLines; a file that exists but cannot be read is never rewritten. The two-argument forms use
 * the path held in currentIniFile, which SetIniFile sets.
 */
#include "shared/settings/ini.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "shared/race/cp932.h"
#include "shared/records/layout.h"
#include "shared/records/record_file.h"

namespace API {
namespace {

// Only spaces and tabs count as blanks.
std::string_view trimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Latin letters compare without case; double-byte characters byte by byte
// (their second byte may look like a letter).
bool sameName(std::string_view a, std::string_view b) {
    // "tessaro" and "TESSARO" are equal. When a double-byte character begins, both of its bytes
    // must match exactly, and a lead byte in the last position fails the comparison.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (cp932::charLength(ca) == 2) {
            if (i + 1 >= a.size() || ca != cb || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        // Only a..z are folded to upper case; every other single byte must match exactly.
        auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        if (fold(ca) != fold(cb)) return false;
    }
    return true;
}

// The longest head of `bytes` of at most `max` bytes that ends on a whole
// character.
std::string_view cutToCharacters(std::string_view bytes, size_t max) {
    // With max 254, a two-byte character starting at byte 253 would end at 255, so the cut stops
    // at 253. A lone lead byte at the very end can push end past the size, which std::min clamps.
    size_t end = 0;
    while (end < bytes.size()) {
        size_t len = static_cast<size_t>(cp932::charLength(static_cast<unsigned char>(bytes[end])));
        if (end + len > max) break;
        end += len;
    }
    return bytes.substr(0, std::min(end, bytes.size()));
}

std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One line of an INI file as the reader and the writer both see it.
struct Line {
    // name and value are views into the raw line, so a Line must not outlive the text it was
    // classified from.
    enum Kind { Blank, Comment, Section, Key, Bad } kind = Blank;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // trimmed, not yet cut
    std::string problem;     // for Bad lines and odd Section lines
};

Line classify(std::string_view raw) {
    Line l;
    std::string_view s = trimBlanks(raw);
    if (s.empty()) return l;
    if (s.front() == ';') {
        l.kind = Line::Comment;
        return l;
    }
    // A missing "]" makes the rest of the line the name, reported but still used. An over-long
    // name stays a Section with a problem, and Load then treats its keys as outside any section.
    if (s.front() == '[') {
        l.kind = Line::Section;
        size_t close = s.find(']');
        if (close == std::string_view::npos) {
            l.problem = "no \"]\" after the section name";
            close = s.size();
        }
        l.name = trimBlanks(s.substr(1, close - 1));
        if (l.name.size() > kIniMaxNameBytes) {
            l.problem = "section name longer than 254 bytes";
        }
        return l;
    }
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    size_t eq = s.find('=');
    l.kind = Line::Bad;
    if (eq == std::string_view::npos) {
        l.problem = "no \"=\"";
        return l;
    }
    l.name = trimBlanks(s.substr(0, eq));
    l.value = trimBlanks(s.substr(eq + 1));
    if (l.name.empty()) {
        l.problem = "no key before \"=\"";
    } else if (l.name.size() > kIniMaxNameBytes) {
        l.problem = "key longer than 254 bytes";
    } else {
        l.kind = Line::Key;
    }
    return l;
}

// Empty until SetIniFile is called; with an empty path Ini_Write and Ini_Delete return false.
std::string currentIniFile;

// Names and values as the file holds them; nothing when they cannot be
// stored without breaking the file's line structure.
bool validName(std::string_view name, bool section) {
    if (name.empty() || name.size() > kIniMaxNameBytes) return false;
    // Names with outer blanks are refused, since reading would trim them and they would never be
    // found again.
    if (name != trimBlanks(name)) return false;
    for (char c : name)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    if (section) return name.find(']') == std::string_view::npos;
    // A '=' would split the key, and a leading '[' or ';' would be read back as a section or a
    // comment.
    return name.find('=') == std::string_view::npos && name.front() != '[' && name.front() != ';';
}

bool validValue(std::string_view value) {
    // No blank check is needed here, because Ini_Write trims the value before validating it.
    if (value.size() > kIniMaxValueBytes) return false;
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// The file's lines, or nothing when it exists but cannot be read (then it
// must not be replaced).
std::optional<std::vector<std::string>> readLines(const std::string& path) {
    std::optional<std::string> bytes = records::ReadWholeFile(path);
    std::vector<std::string> lines;
    if (!bytes) {
        // A file that exists but cannot be read gives nothing, so callers stop; a missing file
        // gives no lines, so a write creates it.
        if (::access(path.c_str(), F_OK) == 0) return std::nullopt;
        return lines;
    }
    for (std::string_view l : records::SplitLines(*bytes)) lines.emplace_back(l);
    return lines;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    return records::ReplaceLines(path, {lines.begin(), lines.end()}, records::kOwnerOnly);
}

}  // namespace

IniDocument IniDocument::Load(const std::string& path) {
    IniDocument doc;
    std::optional<std::string> bytes = records::ReadWholeFile(path);
    if (!bytes) return doc;
    doc.exists_ = true;
    const std::string name = fileName(path);
    auto report = [&](size_t lineNo, const std::string& what) {
        doc.skipped_.push_back(name + " line " + std::to_string(lineNo) + ": " + what);
    };
    std::string_view section;
    bool inSection = false;
    size_t lineNo = 0;
    for (std::string_view raw : records::SplitLines(*bytes)) {
        ++lineNo;
        // The line is still parsed after the report.
        if (!cp932::isValid(raw)) report(lineNo, "bytes that are not Shift-JIS text read as \"?\"");
        Line l = classify(raw);
        switch (l.kind) {
            case Line::Blank:
            case Line::Comment:
                break;
            case Line::Section:
                if (!l.problem.empty()) report(lineNo, l.problem);
                section = l.name;
                // A section with an over-long name shuts off its keys until the next valid section
                // head.
                inSection = l.name.size() <= kIniMaxNameBytes;
                break;
            case Line::Bad:
                report(lineNo, l.problem + ", line skipped");
                break;
            case Line::Key: {
                if (!inSection) {
                    report(lineNo, "key outside a section, line skipped");
                    break;
                }
                std::string_view value = l.value;
                // A value that is too long is cut to whole characters and kept, with the new
                // length reported.
                if (value.size() > kIniMaxValueBytes) {
                    value = cutToCharacters(value, kIniMaxValueBytes);
                    report(lineNo, "value longer than 254 bytes, cut to " +
                                       std::to_string(value.size()) + " bytes");
                }
                // Repeated keys are all stored; Find returns the first one.
                doc.entries_.push_back(
                    {std::string(section), std::string(l.name), std::string(value)});
                break;
            }
        }
    }
    return doc;
}

std::string IniDocument::Read(std::string_view section, std::string_view key) const {
    return Find(section, key).value_or(std::string());
}

std::optional<std::string> IniDocument::Find(std::string_view section,
                                             std::string_view key) const {
    // Entries hold CP932 bytes, so the query is converted before comparing.
    const std::string s = cp932::fromUtf8(section);
    const std::string k = cp932::fromUtf8(key);
    for (const auto& e : entries_)
        if (sameName(e.section, s) && sameName(e.key, k)) return cp932::toUtf8(e.value);
    return std::nullopt;
}

void SetIniFile(std::string path) {
    currentIniFile = std::move(path);
}
const std::string& IniFile() {
    return currentIniFile;
}

std::string Ini_Read(std::string_view section, std::string_view key) {
    return Ini_Read(currentIniFile, section, key);
}
bool Ini_Write(std::string_view section, std::string_view key, std::string_view value) {
    return Ini_Write(currentIniFile, section, key, value);
}
bool Ini_Delete(std::string_view section, std::string_view key) {
    return Ini_Delete(currentIniFile, section, key);
}

std::string Ini_Read(const std::string& file, std::string_view section, std::string_view key) {
    return IniDocument::Load(file).Read(section, key);
}

bool Ini_Write(const std::string& file, std::string_view section, std::string_view key,
               std::string_view value) {
    const std::string s = cp932::fromUtf8(section);
    const std::string k = cp932::fromUtf8(key);
    // The value is trimmed as reading would trim it, so the stored line reads back as the value
    // written.
    const std::string v = cp932::fromUtf8(trimBlanks(value));
    if (file.empty() || !validName(s, true) || !validName(k, false) || !validValue(v)) return false;
    std::optional<std::vector<std::string>> lines = readLines(file);
    if (!lines) return false;
    const std::string newLine = k + "=" + v;

    bool inSection = false;
    bool inFirstSection = false;
    // A later repeat of the section can still have a key replaced, but a new key is always
    // inserted into its first occurrence.
    std::optional<size_t> insertAfter;  // last non-blank line of the section's first occurrence
    for (size_t i = 0; i < lines->size(); ++i) {
        Line l = classify((*lines)[i]);
        if (l.kind == Line::Section) {
            inSection = sameName(l.name, s);
            inFirstSection = inSection && !insertAfter;
            if (inFirstSection) insertAfter = i;
            continue;
        }
        if (!inSection) continue;
        if (l.kind == Line::Key && sameName(l.name, k)) {
            // An identical line leaves the file as it is and still reports success.
            if ((*lines)[i] == newLine) return true;
            (*lines)[i] = newLine;
            return writeLines(file, *lines);
        }
        // Blank lines are not counted, so a new key goes after the last entry and before trailing
        // blank lines: in "[A]", "x=1", "", "[B]" it goes after "x=1".
        if (inFirstSection && l.kind != Line::Blank) insertAfter = i;
    }
    if (insertAfter) {
        lines->insert(lines->begin() + static_cast<long>(*insertAfter) + 1, newLine);
    } else {
        // With no matching section, a new one is added at the end of the file.
        lines->push_back("[" + s + "]");
        lines->push_back(newLine);
    }
    return writeLines(file, *lines);
}

bool Ini_Delete(const std::string& file, std::string_view section, std::string_view key) {
    const std::string s = cp932::fromUtf8(section);
    const std::string k = cp932::fromUtf8(key);
    if (file.empty()) return false;
    std::optional<std::vector<std::string>> lines = readLines(file);
    if (!lines) return false;
    std::vector<std::string> kept;
    bool inSection = false;
    bool removed = false;
    for (auto& raw : *lines) {
        Line l = classify(raw);
        if (l.kind == Line::Section) inSection = sameName(l.name, s);
        // Matching keys are removed in every occurrence of the section, repeats included.
        if (inSection && l.kind == Line::Key && sameName(l.name, k)) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(raw));
    }
    // When nothing was removed, or the file is missing, the result is true without a write.
    return !removed || writeLines(file, kept);
}

}  // namespace API
