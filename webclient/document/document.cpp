/*
 * Parses HTML with gumbo into one flat, document-ordered node array and answers DOM-style queries
 * over it through Element and Document handles. Each node records its parent and `end`, the index
 * one past its last descendant, so an element's subtree is the contiguous range [index+1, end),
 * which ByTag, ByClassName, First and Fields scan linearly. An Element is a data pointer plus an
 * index, and one without data acts as empty: its accessors return "" or empty lists. Document
 * holds the parsed data through a shared_ptr, resolves its base URL from the first base element
 * with an href, and nests frame documents built from a PageSnapshot.
 */
#include "webclient/document/document.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "webclient/document/tree.h"
#include "webclient/document/url.h"

namespace web {
namespace detail {

// Lowers ASCII letters only; the cast to unsigned char keeps bytes above 127 from reaching tolower
// as negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Known tags take gumbo's normalized name; unknown ones take the original source text, narrowed by
// gumbo to the bare tag name and then lowered, or "" when gumbo gives no text.
std::string tagName(const GumboNode* node) {
    const GumboElement& e = node->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (piece.data == nullptr) return "";
    return Lower(std::string_view(piece.data, piece.length));
}

// Only document, element and template nodes have child lists; text and comments get null, which
// build treats as a leaf.
const GumboVector* childrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

// Copies gumbo's tree into document-ordered nodes without recursion.
void build(const GumboNode* document, DocData& doc) {
    // One level of the walk: the gumbo node, the next child to visit and the node's index in
    // doc.nodes (-1 for the document itself).
    struct Frame {
        const GumboNode* node;
        unsigned next;
        int index;
    };
    std::vector<Frame> stack;
    stack.push_back({document, 0, -1});
    while (!stack.empty()) {
        // `top` is used only before anything is pushed, because a push can reallocate the stack
        // and invalidate the reference.
        Frame& top = stack.back();
        const GumboVector* kids = childrenOf(top.node);
        // All children done, so the current size is one past the last descendant. Example: html 0,
        // head 1 (empty), body 2 holding text 3 gives head.end 2, body.end 4, html.end 4.
        if (kids == nullptr || top.next >= kids->length) {
            if (top.index >= 0) doc.nodes[top.index].end = static_cast<int>(doc.nodes.size());
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(kids->data[top.next++]);
        const int parent = top.index;
        Node n;
        n.parent = parent;
        switch (child->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                n.kind = Node::kElement;
                n.name = tagName(child);
                const GumboVector& attrs = child->v.element.attributes;
                n.attrs.reserve(attrs.length);
                for (unsigned i = 0; i < attrs.length; ++i) {
                    const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
                    n.attrs.emplace_back(Lower(a->name), a->value);
                }
                const int index = static_cast<int>(doc.nodes.size());
                doc.nodes.push_back(std::move(n));
                // Only a top-level element (parent < 0) named html becomes the root; otherwise
                // root stays -1 and Root() is empty.
                if (doc.root < 0 && parent < 0 && doc.nodes[index].name == "html") doc.root = index;
                stack.push_back({child, 0, index});
                continue;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                n.kind = Node::kText;
                n.text = child->v.text.text;
                break;
            case GUMBO_NODE_COMMENT:
                n.kind = Node::kComment;
                n.text = child->v.text.text;
                break;
            // Any other node type is dropped and takes no index.
            default:
                continue;
        }
        // A leaf has no descendants, so its end is its own index plus one.
        n.end = static_cast<int>(doc.nodes.size()) + 1;
        doc.nodes.push_back(std::move(n));
    }
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Splits on ASCII whitespace only; the views point into `s`, which must outlive the result. " a
// b\t" gives {"a", "b"}.
std::vector<std::string_view> classTokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isAsciiSpace(s[i])) ++i;
        size_t b = i;
        while (i < s.size() && !isAsciiSpace(s[i])) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Every wanted token must be among the element's classes, in any order; an element without a class
// attribute never matches.
bool hasClasses(const Node& n, const std::vector<std::string_view>& wanted) {
    const std::string* cls = n.attr("class");
    if (cls == nullptr) return false;
    auto have = classTokens(*cls);
    for (auto w : wanted)
        if (std::find(have.begin(), have.end(), w) == have.end()) return false;
    return true;
}

// Elements of the range [begin, end) that pass the test.
template <class Pred>
Elements collect(const DocData& doc, int begin, int end, Pred pred) {
    Elements out;
    for (int i = begin; i < end; ++i) {
        const Node& n = doc.nodes[i];
        if (n.kind == Node::kElement && pred(n)) out.push_back(doc.element(i));
    }
    return out;
}

// Same scan as collect but stops at the first match; an empty Element when nothing matches.
template <class Pred>
Element findFirst(const DocData& doc, int begin, int end, Pred pred) {
    for (int i = begin; i < end; ++i) {
        const Node& n = doc.nodes[i];
        if (n.kind == Node::kElement && pred(n)) return doc.element(i);
    }
    return {};
}

Elements byTag(const DocData& doc, int begin, int end, std::string_view tag) {
    // "*" takes every element of the range.
    if (tag == "*") return collect(doc, begin, end, [](const Node&) { return true; });
    std::string t = Lower(tag);
    return collect(doc, begin, end, [&](const Node& n) { return n.name == t; });
}

Elements byClass(const DocData& doc, int begin, int end, std::string_view names) {
    auto wanted = classTokens(names);
    // Names that are empty or only whitespace match nothing rather than everything.
    if (wanted.empty()) return {};
    return collect(doc, begin, end, [&](const Node& n) { return hasClasses(n, wanted); });
}

// An input counts unless its type is "image" in any letter case; an input with no type counts.
bool isListedField(const Node& n) {
    if (n.name == "input") {
        const std::string* type = n.attr("type");
        return type == nullptr || Lower(*type) != "image";
    }
    return n.name == "select" || n.name == "textarea" || n.name == "button" ||
           n.name == "fieldset" || n.name == "object" || n.name == "output";
}

// Exact, case-sensitive value comparison; a missing attribute never matches.
bool attrIs(const Node& n, std::string_view name, std::string_view value) {
    const std::string* v = n.attr(name);
    return v != nullptr && *v == value;
}

}  // namespace
}  // namespace detail

using detail::DocData;
using detail::Node;

// ----- Element -----

std::string Element::TagName() const {
    // Names are stored lowercase, so the tag name is uppercased here.
    if (!doc_) return "";
    std::string t = doc_->nodes[index_].name;
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

bool Element::Is(std::string_view tag) const {
    return doc_ && doc_->nodes[index_].name == detail::Lower(tag);
}

std::string Element::Attr(std::string_view name) const {
    if (!doc_) return "";
    // Attribute names were lowered when the tree was built, so the asked name is lowered too:
    // Attr("HREF") finds href.
    const std::string* v = doc_->nodes[index_].attr(detail::Lower(name));
    return v ? *v : "";
}

bool Element::HasAttr(std::string_view name) const {
    return doc_ && doc_->nodes[index_].attr(detail::Lower(name)) != nullptr;
}

std::string Element::Type() const {
    if (!doc_) return "";
    std::string t = detail::Lower(Attr("type"));
    // An input with no or empty type reports "text"; other elements without a type give "".
    if (t.empty() && Is("input")) return "text";
    return t;
}

std::string Element::Href() const {
    if (!doc_ || !HasAttr("href")) return "";
    // Resolved against the document base, which a base element may have moved away from the page
    // URL.
    return url::Resolve(doc_->base, Attr("href"));
}

std::string Element::Src() const {
    if (!doc_ || !HasAttr("src")) return "";
    return url::Resolve(doc_->base, Attr("src"));
}

// Per-kind value: input without value gives "on" for checkbox and radio, else ""; select gives its
// selected option's value or "" when none is selected; textarea gives its text; option falls back
// to its collapsed text.
std::string Element::Value() const {
    if (!doc_) return "";
    const Node& n = doc_->nodes[index_];
    if (n.name == "input") {
        if (const std::string* v = n.attr("value")) return *v;
        std::string type = Type();
        return (type == "checkbox" || type == "radio") ? "on" : "";
    }
    if (n.name == "select") {
        auto options = Options();
        int i = SelectedIndex();
        return i >= 0 ? options[i].value : "";
    }
    if (n.name == "textarea") return detail::TextContent(*doc_, index_);
    if (n.name == "option") {
        if (const std::string* v = n.attr("value")) return *v;
        return detail::CollapsedText(*doc_, index_);
    }
    return Attr("value");
}

std::string Element::InnerText() const {
    return doc_ ? detail::InnerText(*doc_, index_) : "";
}
std::string Element::InnerHtml() const {
    return doc_ ? detail::SerializeChildren(*doc_, index_) : "";
}
std::string Element::OuterHtml() const {
    return doc_ ? detail::SerializeElement(*doc_, index_) : "";
}

Element Element::Parent() const {
    if (!doc_) return {};
    int p = doc_->nodes[index_].parent;
    return p >= 0 ? doc_->element(p) : Element();
}

Elements Element::Children() const {
    Elements out;
    if (!doc_) return out;
    const int end = doc_->nodes[index_].end;
    // Steps from child to child by jumping to each child's end, skipping its subtree. With the
    // build example, html visits 1 (head), then 2 (body), then stops at 4.
    for (int c = index_ + 1; c < end; c = doc_->nodes[c].end)
        if (doc_->nodes[c].kind == Node::kElement) out.push_back(doc_->element(c));
    return out;
}

Elements Element::All() const {
    return ByTag("*");
}

Elements Element::ByTag(std::string_view tag) const {
    if (!doc_) return {};
    // Starts at index_+1, so the element itself is never in the result, only its descendants.
    return detail::byTag(*doc_, index_ + 1, doc_->nodes[index_].end, tag);
}

Elements Element::ByClassName(std::string_view names) const {
    if (!doc_) return {};
    return detail::byClass(*doc_, index_ + 1, doc_->nodes[index_].end, names);
}

Element Element::First(std::string_view tag) const {
    if (!doc_) return {};
    std::string t = detail::Lower(tag);
    return detail::findFirst(*doc_, index_ + 1, doc_->nodes[index_].end,
                             [&](const Node& n) { return n.name == t; });
}

// Takes rows that are direct children or children of tbody, thead or tfoot; rows of nested tables
// are not included.
Elements Element::Rows() const {
    Elements out;
    if (!doc_ || !Is("table")) return out;
    for (const Element& child : Children()) {
        if (child.Is("tr")) {
            out.push_back(child);
        } else if (child.Is("tbody") || child.Is("thead") || child.Is("tfoot")) {
            for (const Element& row : child.Children())
                if (row.Is("tr")) out.push_back(row);
        }
    }
    return out;
}

Elements Element::Cells() const {
    Elements out;
    if (!doc_ || !Is("tr")) return out;
    for (const Element& child : Children())
        if (child.Is("td") || child.Is("th")) out.push_back(child);
    return out;
}

std::vector<Option> Element::Options() const {
    std::vector<Option> out;
    if (!doc_ || !Is("select")) return out;
    // ByTag reaches options at any depth, so options inside an optgroup are listed too.
    for (const Element& o : ByTag("option")) {
        Option opt;
        opt.text = detail::CollapsedText(*doc_, o.index_);
        opt.value = o.HasAttr("value") ? o.Attr("value") : opt.text;
        opt.selected = o.HasAttr("selected");
        opt.disabled = o.HasAttr("disabled");
        out.push_back(std::move(opt));
    }
    // A list showing one line always has exactly one selected option: the
    // last one marked selected, else the first that is not disabled.
    const bool oneLine = !HasAttr("multiple") && std::atoi(Attr("size").c_str()) <= 1;
    if (oneLine && !out.empty()) {
        int chosen = -1;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].selected) chosen = static_cast<int>(i);
        if (chosen < 0)
            for (size_t i = 0; i < out.size() && chosen < 0; ++i)
                if (!out[i].disabled) chosen = static_cast<int>(i);
        for (size_t i = 0; i < out.size(); ++i) out[i].selected = static_cast<int>(i) == chosen;
    }
    return out;
}

// Rebuilds the option list on each call and returns the first selected one, or -1.
int Element::SelectedIndex() const {
    auto options = Options();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].selected) return static_cast<int>(i);
    return -1;
}

// Scans the whole document, because a field with a form attribute may sit outside the form
// element.
Elements Element::Fields() const {
    if (!doc_ || !Is("form")) return {};
    const int begin = index_ + 1;
    const int end = doc_->nodes[index_].end;
    const std::string id = Id();
    return detail::collect(*doc_, 0, static_cast<int>(doc_->nodes.size()), [&](const Node& n) {
        if (!detail::isListedField(n)) return false;
        // collect passes a reference into doc_->nodes, so the node's index comes from pointer
        // arithmetic.
        const int i = static_cast<int>(&n - doc_->nodes.data());
        // A form attribute decides alone, whatever the position: it must equal this form's id, and
        // a form without an id owns no such field.
        if (const std::string* owner = n.attr("form")) return !id.empty() && *owner == id;
        return i >= begin && i < end;
    });
}

// Fields matching by name win; id matches are used only when no name matches.
Elements Element::FieldsNamed(std::string_view name) const {
    Elements out;
    for (const Element& f : Fields())
        if (f.Name() == name) out.push_back(f);
    if (out.empty())
        for (const Element& f : Fields())
            if (f.Id() == name) out.push_back(f);
    return out;
}

Element Element::Field(std::string_view name) const {
    Elements all = FieldsNamed(name);
    return all.empty() ? Element() : all.front();
}

// ----- Document -----

namespace {
// Copies gumbo's tree into the node array and then frees gumbo's output; nothing refers to it
// afterwards.
std::shared_ptr<DocData> parse(std::string_view html, std::string url, std::string name) {
    auto doc = std::make_shared<DocData>();
    doc->url = std::move(url);
    doc->frameName = std::move(name);
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    detail::build(out->document, *doc);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    doc->base = doc->url;
    for (const Node& n : doc->nodes) {
        if (n.kind == Node::kElement && n.name == "base") {
            // A base without href is skipped and the search goes on; the first one with href is
            // resolved against the page URL.
            if (const std::string* href = n.attr("href")) {
                doc->base = url::Resolve(doc->url, *href);
                break;
            }
        }
    }
    return doc;
}
}  // namespace

Document Document::Parse(std::string_view html, std::string url) {
    Document d;
    d.data_ = parse(html, std::move(url), "");
    return d;
}

Document Document::FromSnapshot(const PageSnapshot& s) {
    Document d;
    // Frames are built recursively, each keeping its name both in the pair and in its own data.
    auto data = parse(s.html, s.url, s.name);
    data->title = s.title;
    for (const PageSnapshot& f : s.frames) data->frames.emplace_back(f.name, FromSnapshot(f));
    d.data_ = std::move(data);
    return d;
}

const std::string& Document::Url() const {
    // A static empty string lets the reference stay valid for a Document without data.
    static const std::string none;
    return data_ ? data_->url : none;
}

const std::string& Document::FrameName() const {
    static const std::string none;
    return data_ ? data_->frameName : none;
}

std::string Document::Title() const {
    if (!data_) return "";
    // A title from the snapshot takes precedence over the page's title element.
    if (!data_->title.empty()) return data_->title;
    Element t = First("title");
    return t ? detail::CollapsedText(*data_, t.index_) : "";
}

Element Document::Root() const {
    return data_ && data_->root >= 0 ? data_->element(data_->root) : Element();
}

Element Document::Body() const {
    // The first direct child of the root that is body or frameset; empty when there is no root.
    for (const Element& c : Root().Children())
        if (c.Is("body") || c.Is("frameset")) return c;
    return {};
}

Element Document::Head() const {
    for (const Element& c : Root().Children())
        if (c.Is("head")) return c;
    return {};
}

std::string Document::OuterHtml() const {
    return Root().OuterHtml();
}
std::string Document::OuterText() const {
    return Root().InnerText();
}

Elements Document::All() const {
    return ByTag("*");
}

Elements Document::ByTag(std::string_view tag) const {
    if (!data_) return {};
    return detail::byTag(*data_, 0, static_cast<int>(data_->nodes.size()), tag);
}

Elements Document::ByClassName(std::string_view names) const {
    if (!data_) return {};
    return detail::byClass(*data_, 0, static_cast<int>(data_->nodes.size()), names);
}

Element Document::ById(std::string_view id) const {
    // An empty id never matches, not even an element with id="".
    if (!data_ || id.empty()) return {};
    return detail::findFirst(*data_, 0, static_cast<int>(data_->nodes.size()),
                             [&](const Node& n) { return detail::attrIs(n, "id", id); });
}

Elements Document::ByName(std::string_view name) const {
    if (!data_) return {};
    return detail::collect(*data_, 0, static_cast<int>(data_->nodes.size()),
                           [&](const Node& n) { return detail::attrIs(n, "name", name); });
}

Element Document::First(std::string_view tag) const {
    if (!data_) return {};
    std::string t = detail::Lower(tag);
    return detail::findFirst(*data_, 0, static_cast<int>(data_->nodes.size()),
                             [&](const Node& n) { return n.name == t; });
}

Elements Document::Forms() const {
    return ByTag("form");
}

// Looks through all forms by name first, then by id.
Element Document::Form(std::string_view name) const {
    Elements forms = Forms();
    for (const Element& f : forms)
        if (f.Name() == name) return f;
    for (const Element& f : forms)
        if (f.Id() == name) return f;
    return {};
}

std::vector<std::string> Document::FrameNames() const {
    std::vector<std::string> out;
    if (data_)
        for (const auto& f : data_->frames) out.push_back(f.first);
    return out;
}

// The first frame with this name; a Document without data when none has it.
Document Document::Frame(std::string_view name) const {
    if (data_)
        for (const auto& f : data_->frames)
            if (f.first == name) return f.second;
    return {};
}

// CR, LF and CRLF each end a line, CRLF counted once, and the result always has at least one
// entry. "a\r\nb\n" gives {"a", "b", ""}: the final terminator leaves an empty last line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> out;
    size_t b = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.emplace_back(text.substr(b, i - b));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            b = i + 1;
        }
    }
    out.emplace_back(text.substr(b));
    return out;
}

}  // namespace web
