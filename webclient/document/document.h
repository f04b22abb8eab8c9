#pragma once
// A parsed snapshot of a page: the top document and its frames, with the
// queries the page readers use. Readers take a `Document` and never talk to
// the browser, so every reader runs on saved HTML without one.
//
// Text is UTF-8 throughout. Tag names compare without regard to case and
// come back upper-case ("TD"), as the browser reports them; attribute names
// are lower-case. Collections are in document order.
//
// `Element` is a small handle into the tree of its `Document`; it stays valid
// as long as any copy of that `Document` lives. A missing element is an
// empty handle (`!e`), and every query on it gives an empty result, so a
// page that is not the expected one is never an error.
//
// Inner text follows the browser's rules for rendered text: blanks collapse,
// block elements and <br> break lines, table cells are separated by a tab
// and rows by a line break. Line breaks are CR LF, as the browser component
// of the original programs reported them; readers split with `SplitLines`.
// Display set by style sheets is not known here: only the `hidden` attribute
// and an inline "display:none" hide an element.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace web {

namespace detail {
struct DocData;
}  // namespace detail

class Element;
using Elements = std::vector<Element>;

// One option of a selection list.
struct Option {
    std::string text;   // blanks collapsed and trimmed, as the browser's `text`
    std::string value;  // the value attribute, else the text
    bool selected = false;
    bool disabled = false;
};

class Element {
  public:
    Element() = default;

    explicit operator bool() const { return doc_ != nullptr; }
    bool operator==(const Element& o) const { return doc_ == o.doc_ && index_ == o.index_; }

    // Upper-case tag name ("TD"); "" for an empty handle.
    std::string TagName() const;
    bool Is(std::string_view tag) const;  // tag name, any case

    // Attribute values; "" when absent.
    std::string Attr(std::string_view name) const;
    bool HasAttr(std::string_view name) const;
    std::string Id() const { return Attr("id"); }
    std::string Name() const { return Attr("name"); }
    std::string ClassName() const { return Attr("class"); }  // as written
    std::string Type() const;  // input type, lower-case; "text" when absent
    std::string Align() const { return Attr("align"); }
    std::string BgColor() const { return Attr("bgcolor"); }
    std::string Color() const { return Attr("color"); }
    std::string ColSpan() const { return Attr("colspan"); }
    // href and src resolved against the page's address, as the browser
    // reports them.
    std::string Href() const;
    std::string Src() const;
    // The field value: input -> value attribute ("on" for a check box or
    // radio button without one), select -> value of the selected option,
    // textarea -> its text, option -> `Option::value`, others -> value attribute.
    std::string Value() const;
    bool Checked() const { return HasAttr("checked"); }
    bool Disabled() const { return HasAttr("disabled"); }

    std::string InnerText() const;
    std::string OuterText() const { return InnerText(); }
    std::string InnerHtml() const;
    std::string OuterHtml() const;

    Element Parent() const;
    Elements Children() const;  // child elements
    // Descendants (not the element itself), document order.
    Elements All() const;
    Elements ByTag(std::string_view tag) const;  // "*" = all
    // Elements whose class attribute holds all the given class names
    // (getElementsByClassName).
    Elements ByClassName(std::string_view classNames) const;
    Element First(std::string_view tag) const;  // first descendant with the tag

    // Tables: rows of this table (its own, not those of nested tables);
    // cells (TD/TH) of a row.
    Elements Rows() const;
    Elements Cells() const;

    // Selection lists.
    std::vector<Option> Options() const;
    int SelectedIndex() const;  // -1 when nothing is selected

    // Forms: the fields (input, select, textarea, button, fieldset, object,
    // output) inside the form and those naming it by a `form` attribute.
    Elements Fields() const;
    Elements FieldsNamed(std::string_view name) const;  // by name, else by id
    Element Field(std::string_view name) const;         // first of them

  private:
    friend class Document;
    friend struct detail::DocData;
    Element(const detail::DocData* doc, int index) : doc_(doc), index_(index) {}
    const detail::DocData* doc_ = nullptr;
    int index_ = -1;
};

// What the browser hands over for one document: the outer HTML of its
// document element and, recursively, its frames.
struct PageSnapshot {
    std::string name;   // frame name; "" for the top document
    std::string url;    // address of the document
    std::string title;  // document title
    std::string html;   // UTF-8 outer HTML; "" when the frame could not be read
    std::vector<PageSnapshot> frames;
};

class Document {
  public:
    Document() = default;  // an empty document: every query is empty
    // Parses UTF-8 HTML; `url` is the page's address (for links).
    static Document Parse(std::string_view html, std::string url = {});
    // Parses a snapshot with all its frames.
    static Document FromSnapshot(const PageSnapshot& snapshot);

    bool Loaded() const { return data_ != nullptr; }
    const std::string& Url() const;
    const std::string& FrameName() const;
    std::string Title() const;

    Element Root() const;  // the HTML element
    Element Body() const;  // BODY or FRAMESET
    Element Head() const;

    // Outer HTML / outer text of the document element.
    std::string OuterHtml() const;
    std::string OuterText() const;

    Elements All() const;
    Elements ByTag(std::string_view tag) const;
    Elements ByClassName(std::string_view classNames) const;
    Element ById(std::string_view id) const;
    Elements ByName(std::string_view name) const;  // name attribute
    Element First(std::string_view tag) const;

    Elements Forms() const;
    Element Form(std::string_view name) const;  // by name, else by id

    // Frames (FRAME and IFRAME documents) in document order, and by name.
    // A frame that is not in the snapshot gives an empty `Document`.
    std::vector<std::string> FrameNames() const;
    Document Frame(std::string_view name) const;

  private:
    std::shared_ptr<const detail::DocData> data_;
};

// Splits a text at line breaks (CR LF, or a lone LF or CR).
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace web
