// Inner text and HTML serialisation of the parsed tree.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "webclient/document/tree.h"

namespace web::detail {
namespace {

// The HTML whitespace set (space, tab, LF, CR, FF); any other byte, including a vertical tab,
// counts as visible text.
bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

template <size_t N>
bool among(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// How an element takes part in rendered text, from its tag's default
// display (no style sheets here).
enum class Display { kNone, kInline, kBlock, kParagraph, kRow, kCell, kBreak };

// Elements whose content never shows in inner text; when one of them is the root of `InnerText`,
// its raw `TextContent` comes back instead.
constexpr std::array<std::string_view, 19> kNotRendered = {
    "head",     "title",    "meta",     "link",     "style",   "script", "base",
    "template", "noscript", "area",     "datalist", "param",   "source", "track",
    "rp",       "noembed",  "noframes", "iframe",   "textarea"};

constexpr std::array<std::string_view, 41> kBlocks = {
    "html",     "body",       "address", "article", "aside",  "blockquote", "center",
    "dd",       "details",    "dialog",  "dir",     "div",    "dl",         "dt",
    "fieldset", "figcaption", "figure",  "footer",  "form",   "h1",         "h2",
    "h3",       "h4",         "h5",      "h6",      "header", "hgroup",     "hr",
    "legend",   "li",         "listing", "main",    "menu",   "nav",        "ol",
    "pre",      "section",    "summary", "table",   "ul",     "xmp"};

constexpr std::array<std::string_view, 5> kMoreBlocks = {"caption", "option", "optgroup",
                                                         "plaintext", "frameset"};

// The style value is lower-cased and stripped of all blanks before the search, so "Display : NONE"
// also hides; the text may appear anywhere in the attribute.
bool hiddenByAttribute(const Node& n) {
    if (n.attr("hidden") != nullptr) return true;
    const std::string* style = n.attr("style");
    if (style == nullptr) return false;
    std::string compact;
    for (char c : Lower(*style))
        if (!isAsciiSpace(c)) compact += c;
    return compact.find("display:none") != std::string::npos;
}

// The hidden checks come before the tag cases, so a hidden TR or P gives kNone, and its whole
// subtree is skipped.
Display displayOf(const Node& n) {
    if (among(n.name, kNotRendered) || hiddenByAttribute(n)) return Display::kNone;
    if (n.name == "input" && n.attr("type") != nullptr && Lower(*n.attr("type")) == "hidden")
        return Display::kNone;
    if (n.name == "br") return Display::kBreak;
    if (n.name == "p") return Display::kParagraph;
    if (n.name == "tr") return Display::kRow;
    if (n.name == "td" || n.name == "th") return Display::kCell;
    if (among(n.name, kBlocks) || among(n.name, kMoreBlocks)) return Display::kBlock;
    return Display::kInline;
}

// Line breaks required around an element (they merge with their
// neighbours').
int requiredBreaks(Display d) {
    // P asks for 2 breaks so paragraphs end up separated by an empty line; rows and cells give 0
    // because their separators are added as literals when they close.
    if (d == Display::kParagraph) return 2;
    if (d == Display::kBlock) return 1;
    return 0;
}

bool preservesBlanks(const Node& n) {
    return n.name == "pre" || n.name == "listing" || n.name == "xmp" || n.name == "plaintext";
}

// Collects rendered text: collapsible blanks, required line breaks that
// merge (the larger count wins, none at the start or end) and literal
// breaks and tabs that do not.
class TextBuilder {
  public:
    // Outside preserved blocks a run of blanks becomes one pending space, which is written only
    // before the next visible character and dropped at a line start; "  a \n b " gives "a b".
    // Inside them CR is dropped and each LF becomes a CR LF literal.
    void text(std::string_view s, bool preserve) {
        for (char c : s) {
            if (preserve) {
                if (c == '\r') continue;
                if (c == '\n') {
                    literal("\r\n");
                    continue;
                }
                put(c);
            } else if (isAsciiSpace(c)) {
                if (!lineStart_) space_ = true;
            } else {
                put(c);
            }
        }
    }
    // Pending required breaks are written first; a pending space is dropped and the following
    // blanks are dropped too, so a <br> or a cell tab never has blanks around it.
    void literal(std::string_view s) {
        flush();
        space_ = false;
        out_ += s;
        lineStart_ = true;
    }
    // Only raises the pending count: </p> (2) followed by <div> (1) writes 2 breaks, not 3.
    // Nothing is written until a character or literal follows, so breaks at the end never appear.
    void requireBreaks(int count) {
        space_ = false;
        required_ = std::max(required_, count);
        lineStart_ = true;
    }
    std::string take() { return std::move(out_); }

  private:
    // Breaks are suppressed while nothing has been written, so text never starts with a line
    // break.
    void flush() {
        if (required_ > 0 && !out_.empty())
            for (int i = 0; i < required_; ++i) out_ += "\r\n";
        required_ = 0;
    }
    void put(char c) {
        flush();
        if (space_) out_ += ' ';
        space_ = false;
        out_ += c;
        lineStart_ = false;
    }
    std::string out_;
    int required_ = 0;
    bool space_ = false;
    bool lineStart_ = true;
};

// The last row of a table's own rows (direct or in its row groups).
int lastRowIndex(const DocData& doc, int table) {
    int last = -1;
    for (int c = table + 1; c < doc.nodes[table].end; c = doc.nodes[c].end) {
        const Node& n = doc.nodes[c];
        if (n.kind != Node::kElement) continue;
        if (n.name == "tr") {
            last = c;
        } else if (n.name == "tbody" || n.name == "thead" || n.name == "tfoot") {
            for (int r = c + 1; r < n.end; r = doc.nodes[r].end)
                if (doc.nodes[r].kind == Node::kElement && doc.nodes[r].name == "tr") last = r;
        }
    }
    return last;
}

// The closest TABLE ancestor of a node, or -1 when it has none.
int nearestTable(const DocData& doc, int i) {
    for (int p = doc.nodes[i].parent; p >= 0; p = doc.nodes[p].parent)
        if (doc.nodes[p].name == "table") return p;
    return -1;
}

// Looks only at the cell's later siblings in its parent; the cell needs a parent. Any later TD or
// TH means a tab must follow this cell.
bool isLastCell(const DocData& doc, int cell) {
    const Node& row = doc.nodes[doc.nodes[cell].parent];
    for (int c = doc.nodes[cell].end; c < row.end; c = doc.nodes[c].end) {
        const Node& n = doc.nodes[c];
        if (n.kind == Node::kElement && (n.name == "td" || n.name == "th")) return false;
    }
    return true;
}

// Visits the subtree of `root` in document order without recursion: `enter`
// decides whether to descend into an element, `leave` runs after its last
// descendant, `other` gets every text and comment node.
template <class Enter, class Leave, class Other>
void walk(const DocData& doc, int root, Enter enter, Leave leave, Other other) {
    // `open` holds the entered elements; before each node, the ones whose range ends at or before
    // it are closed, innermost first. The root is never entered or left, only its descendants.
    std::vector<int> open;
    const int end = doc.nodes[root].end;
    int i = root + 1;
    while (true) {
        // This loop runs once more after the last node, so every open element gets its `leave`
        // before the walk stops.
        while (!open.empty() && doc.nodes[open.back()].end <= i) {
            leave(open.back());
            open.pop_back();
        }
        if (i >= end) break;
        const Node& n = doc.nodes[i];
        if (n.kind == Node::kElement) {
            if (enter(i)) {
                open.push_back(i);
                ++i;
            } else {
                i = n.end;
            }
        } else {
            other(i);
            ++i;
        }
    }
}

// In attribute mode only '&', '"' and the UTF-8 no-break space are escaped; in text mode '&', '<',
// '>' and the no-break space are.
void escape(std::string& out, std::string_view s, bool attribute) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0') {
            out += "&nbsp;";
            ++i;
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (!attribute && c == '<') {
            out += "&lt;";
        } else if (!attribute && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

// Void elements get an opening tag only: `enter` returns false for them, so no children and no
// closing tag are written.
constexpr std::array<std::string_view, 18> kVoid = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};

// Text directly inside one of these is written as is, without escaping.
constexpr std::array<std::string_view, 8> kRawText = {
    "style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"};

// Attributes are written in stored order, each with a double-quoted value, including an empty one.
void openTag(std::string& out, const Node& n) {
    out += '<';
    out += n.name;
    for (const auto& [name, value] : n.attrs) {
        out += ' ';
        out += name;
        out += "=\"";
        escape(out, value, true);
        out += '"';
    }
    out += '>';
}

// Writes the markup of the children of `root` only; `SerializeElement` adds the root's own tags.
void serialize(const DocData& doc, int root, std::string& out) {
    auto enter = [&](int i) {
        const Node& n = doc.nodes[i];
        openTag(out, n);
        return !among(n.name, kVoid);
    };
    auto leave = [&](int i) {
        out += "</";
        out += doc.nodes[i].name;
        out += '>';
    };
    walk(doc, root, enter, leave, [&](int i) {
        const Node& n = doc.nodes[i];
        if (n.kind == Node::kComment) {
            out += "<!--" + n.text + "-->";
            return;
        }
        const Node* parent = n.parent >= 0 ? &doc.nodes[n.parent] : nullptr;
        if (parent && among(parent->name, kRawText))
            out += n.text;
        else
            escape(out, n.text, false);
    });
}

}  // namespace

// A root that is not rendered gives its raw text. Each row's `leave` asks for its table's last
// row, so the answer is cached per table. `preserveDepth` counts the PRE-like elements open around
// the current node, counting the root.
std::string InnerText(const DocData& doc, int root) {
    if (displayOf(doc.nodes[root]) == Display::kNone) return TextContent(doc, root);
    TextBuilder b;
    std::unordered_map<int, int> lastRowOfTable;
    int preserveDepth = preservesBlanks(doc.nodes[root]) ? 1 : 0;
    auto lastRow = [&](int table) {
        auto it = lastRowOfTable.find(table);
        if (it != lastRowOfTable.end()) return it->second;
        return lastRowOfTable[table] = lastRowIndex(doc, table);
    };
    auto enter = [&](int i) {
        const Node& n = doc.nodes[i];
        const Display d = displayOf(n);
        if (d == Display::kNone) return false;
        if (d == Display::kBreak) {
            b.literal("\r\n");
            return false;
        }
        // A cell or row is a block container of its own: leading blanks go.
        if (d != Display::kInline) b.requireBreaks(requiredBreaks(d));
        if (preservesBlanks(n)) ++preserveDepth;
        return true;
    };
    auto leave = [&](int i) {
        const Node& n = doc.nodes[i];
        if (preservesBlanks(n)) --preserveDepth;
        const Display d = displayOf(n);
        // Blocks and paragraphs also require breaks after them. A 2x2 table of a, b, c, d traces
        // to "a\tb\r\nc\td": there is a tab after each cell but the last of its row, a CR LF after
        // each row but the table's last, and the table's own breaks are still pending at the end,
        // so they are never written.
        if (requiredBreaks(d) > 0) b.requireBreaks(requiredBreaks(d));
        switch (d) {
            case Display::kCell:
                if (!isLastCell(doc, i)) b.literal("\t");
                break;
            case Display::kRow: {
                int table = nearestTable(doc, i);
                if (table >= 0 && lastRow(table) != i) b.literal("\r\n");
                break;
            }
            default:
                break;
        }
    };
    walk(doc, root, enter, leave, [&](int i) {
        if (doc.nodes[i].kind == Node::kText) b.text(doc.nodes[i].text, preserveDepth > 0);
    });
    return b.take();
}

// All descendant text nodes joined as they are, script and style included; comments are left out
// and blanks are not changed.
std::string TextContent(const DocData& doc, int root) {
    std::string out;
    for (int i = root + 1; i < doc.nodes[root].end; ++i)
        if (doc.nodes[i].kind == Node::kText) out += doc.nodes[i].text;
    return out;
}

// Option text: text directly inside SCRIPT is skipped, and blank runs become one space only
// between visible characters; "  Big \n Apple " gives "Big Apple".
std::string CollapsedText(const DocData& doc, int root) {
    std::string out;
    bool space = false;
    for (int i = root + 1; i < doc.nodes[root].end; ++i) {
        const Node& n = doc.nodes[i];
        if (n.kind != Node::kText) continue;
        if (n.parent >= 0 && doc.nodes[n.parent].name == "script") continue;
        for (char c : n.text) {
            if (isAsciiSpace(c)) {
                space = !out.empty();
            } else {
                if (space) out += ' ';
                space = false;
                out += c;
            }
        }
    }
    return out;
}

std::string SerializeChildren(const DocData& doc, int element) {
    std::string out;
    serialize(doc, element, out);
    return out;
}

// A void element gives only its opening tag.
std::string SerializeElement(const DocData& doc, int element) {
    const Node& n = doc.nodes[element];
    std::string out;
    openTag(out, n);
    if (among(n.name, kVoid)) return out;
    serialize(doc, element, out);
    out += "</" + n.name + ">";
    return out;
}

}  // namespace web::detail
