/*
 * Unit tests for parsing HTML into Document and Element objects and for url helpers, with no
 * browser involved. Document::Parse takes markup and an optional page address, and
 * Document::FromSnapshot builds nested frame documents from PageSnapshot trees. Elements are
 * queried by tag, class, id and name, and forms, selects and tables are read the way the page
 * readers use them. Inner text and HTML serialisation are checked against browser rules, and
 * missing elements, broken markup and copied documents are checked too. The url tests cover
 * resolving references, host names, loopback detection and origins.
 */
#include "webclient/document/document.h"

#include <gtest/gtest.h>

#include "webclient/document/url.h"

using namespace web;

namespace {

// Inner texts of a collection, in collection order.
std::vector<std::string> texts(const Elements& elements) {
    std::vector<std::string> out;
    for (const Element& e : elements) out.push_back(e.InnerText());
    return out;
}

// Parses with no page address and returns the text of the body only.
std::string bodyText(const std::string& html) {
    return Document::Parse(html).Body().InnerText();
}

}  // namespace

TEST(Document, CollectionsInDocumentOrder) {
    Document d = Document::Parse(R"(
<div class="section02" id="top"><p>1</p><div class="section02 x"><p>2</p></div></div>
<div class="section03"><ul><li><a href="a.html" name="n">3</a></li></ul></div>
<span name="n">4</span>)");
    // Tag names match without regard to case, and results come in document order.
    EXPECT_EQ(texts(d.ByTag("P")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(d.ByTag("div").size(), 3u);
    EXPECT_EQ(d.ByTag("div")[1].ClassName(), "section02 x");
    // Class collections match class names as tokens; readers compare
    // ClassName() when they need the exact attribute.
    EXPECT_EQ(d.ByClassName("section02").size(), 2u);
    // Both tokens must be present, in any order, so only the inner div matches.
    EXPECT_EQ(d.ByClassName("x section02").size(), 1u);
    // An empty class name matches nothing.
    EXPECT_TRUE(d.ByClassName("").empty());
    EXPECT_EQ(d.ById("top").ByTag("p").size(), 2u);
    EXPECT_EQ(texts(d.ByName("n")), (std::vector<std::string>{"3", "4"}));
    // Only direct children count: the p and the inner div, not the nested p.
    EXPECT_EQ(d.ById("top").Children().size(), 2u);
    EXPECT_EQ(d.First("li").First("a").TagName(), "A");
    EXPECT_EQ(d.First("a").Parent().TagName(), "LI");
    // All() starts at the root HTML element and has the same length as the "*" tag collection.
    EXPECT_EQ(d.All().front().TagName(), "HTML");
    EXPECT_EQ(d.All().size(), d.ByTag("*").size());
}

TEST(Document, MissingThingsAreEmptyNotErrors) {
    Document d = Document::Parse("<p>x</p>");
    Element none = d.ById("nothing");
    // A missing element is false, and every reader on it returns an empty value.
    EXPECT_FALSE(none);
    EXPECT_EQ(none.InnerText(), "");
    EXPECT_TRUE(none.ByTag("td").empty());
    EXPECT_EQ(none.Value(), "");
    EXPECT_FALSE(d.Form("LOGIN"));
    EXPECT_FALSE(d.Form("LOGIN").Field("MEMBERIDR"));
    // A missing frame is an unloaded document, and its collections are empty.
    EXPECT_FALSE(d.Frame("Left").Loaded());
    EXPECT_TRUE(d.Frame("Left").ByTag("select").empty());
    Document empty;
    EXPECT_EQ(empty.OuterHtml(), "");
    EXPECT_TRUE(empty.All().empty());
}

TEST(Document, InnerTextBreaksLinesLikeTheBrowser) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<div>a</div><div>b</div>", "a\r\nb"},
        {"a<br>b", "a\r\nb"},
        {"<br>a", "\r\na"},
        {"<p>a</p><p>b</p>", "a\r\n\r\nb"},
        {"  a \n  <b> b </b>\t c  ", "a b c"},
        {"<span>a</span> <div> b </div> c", "a\r\nb\r\nc"},
        {"<ul><li>x</li>\n<li>y</li></ul>", "x\r\ny"},
        {"<table>\n<tr> <td> 1 </td> <td>2</td> </tr>\n<tr><th>3</th><td>4</td></tr>\n</table>",
         "1\t2\r\n3\t4"},
        {"<table><tr><td>1R<br><a href=x>name</a></td></tr></table>", "1R\r\nname"},
        {"<table><tr><td><table><tr><td>i</td></tr><tr><td>j</td></tr></table></td><td>k</td></tr>"
         "<tr><td>l</td></tr></table>",
         "i\r\nj\r\n\tk\r\nl"},
        {"<div hidden>x</div>y<span style='DISPLAY : none'>z</span>", "y"},
        {"<script>var a = 1;</script><style>p{}</style>t<input type=hidden value=v>", "t"},
        {"<pre>a\n  b</pre>", "a\r\n  b"},
        {"a&nbsp;&nbsp;b",
         "a\xC2\xA0\xC2\xA0"
         "b"},
        {"<select><option>x</option><option> y </option></select>", "x\r\ny"},
        {"大井&amp;<b>川崎</b>", "大井&川崎"},
    };
    for (const Case& c : cases) EXPECT_EQ(bodyText(c.html), c.text) << c.html;
}

TEST(Document, OuterTextOfTheDocumentLeavesOutTheHead) {
    Document d = Document::Parse(
        "<html><head><title>インターネット投票</title></head><body><div>開催要領</div></body></"
        "html>");
    EXPECT_EQ(d.OuterText(), "開催要領");
    EXPECT_EQ(d.Title(), "インターネット投票");
    EXPECT_EQ(d.First("title").InnerText(),
              "インターネット投票");  // an unrendered element: its text
}

TEST(Document, HtmlIsSerialisedAsTheBrowserDoes) {
    Document d = Document::Parse(
        "<!DOCTYPE html><html><body><td>x</td><div class=\"a&quot;b\" id=d>x &amp; y&nbsp;<br>"
        "<!-- note --><img src=i.png><script>if (a < b) x();</script></div>");
    Element div = d.ById("d");
    EXPECT_EQ(
        div.InnerHtml(),
        "x &amp; y&nbsp;<br><!-- note --><img src=\"i.png\"><script>if (a < b) x();</script>");
    // 29 characters is exactly the start tag, with the quote inside the value written as &quot;.
    EXPECT_EQ(div.OuterHtml().substr(0, 29), "<div class=\"a&quot;b\" id=\"d\">");
    const std::string page = d.OuterHtml();
    EXPECT_EQ(page.substr(0, 6), "<html>");
    EXPECT_EQ(page.substr(page.size() - 7), "</html>");
    // The doctype is not part of the serialised page.
    EXPECT_EQ(page.find("DOCTYPE"), std::string::npos);
    // A td outside any table is dropped by the parser.
    EXPECT_EQ(d.Body().InnerHtml().find("<td>"), std::string::npos);  // stray cell dropped
}

TEST(Document, FormsAndTheirFields) {
    Document d = Document::Parse(R"(
<form name="LOGIN" id="f1">
  <input type="hidden" name="HANDLERR" value="P001S">
  <input type="hidden" name="LOGINR" value="">
  <input name="MEMBERNUMR"><input type="image" src="go.png">
  <select name="S"><option>a</option></select>
  <input type="checkbox" name="DOUI"><input type="checkbox" name="DOUI" value="2" checked>
</form>
<form name="nyukinForm">
  <input type="radio" name="MAILR" value="1"><input type="radio" name="MAILR" value="2" checked>
  <input type="text" id="ENTERR" value="1000" disabled>
</form>
<input name="outside" form="f1" value="o">)");
    Element login = d.Form("LOGIN");
    ASSERT_TRUE(login);
    EXPECT_EQ(d.Form("f1"), login);  // by id when no form has the name
    std::vector<std::string> names;
    // Fields follow document order and include the input outside the form that names it by form
    // attribute; the image input is not a field.
    for (const Element& f : login.Fields()) names.push_back(f.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"HANDLERR", "LOGINR", "MEMBERNUMR", "S", "DOUI",
                                               "DOUI", "outside"}));
    EXPECT_EQ(login.Field("HANDLERR").Value(), "P001S");
    EXPECT_EQ(login.Field("LOGINR").Value(), "");
    EXPECT_EQ(login.Field("MEMBERNUMR").Type(), "text");
    Elements doui = login.FieldsNamed("DOUI");
    ASSERT_EQ(doui.size(), 2u);
    // A checkbox with no value attribute has the value "on".
    EXPECT_EQ(doui[0].Value(), "on");
    EXPECT_FALSE(doui[0].Checked());
    EXPECT_TRUE(doui[1].Checked());
    EXPECT_EQ(login.ByTag("input").size(), 6u);  // the image button is an input all the same

    Element nyukin = d.Form("nyukinForm");
    Elements mail = nyukin.FieldsNamed("MAILR");
    ASSERT_EQ(mail.size(), 2u);
    EXPECT_FALSE(mail[0].Checked());
    EXPECT_EQ(mail[1].Value(), "2");
    // Field falls back to the id when no field has the name.
    Element enter = nyukin.Field("ENTERR");  // by id
    EXPECT_EQ(enter.Value(), "1000");
    EXPECT_TRUE(enter.Disabled());
}

TEST(Document, OptionListsAndTheSelectedOption) {
    Document d = Document::Parse(R"(
<select name="PLACE"><option value="20">大井</option><option value="21" selected> 川崎
 （前日） </option><option disabled selected>x</option></select>
<select name="Race"><option disabled>-</option><option>1</option><option>2</option></select>
<select name="M" multiple><option>a</option><option selected>b</option><option selected>c</option></select>
<select name="E"></select>)");
    Element place = d.ByName("PLACE")[0];
    auto options = place.Options();
    ASSERT_EQ(options.size(), 3u);
    // Option text has its white space collapsed and trimmed.
    EXPECT_EQ(options[1].text, "川崎 （前日）");
    EXPECT_EQ(options[1].value, "21");
    EXPECT_EQ(options[2].value, "x");  // no value attribute: the text
    EXPECT_TRUE(options[2].disabled);
    // Two options are marked selected, so the third is chosen even though it is disabled, and the
    // second reads as not selected.
    EXPECT_EQ(place.SelectedIndex(), 2);  // the last one marked selected wins
    EXPECT_FALSE(options[1].selected);
    Element race = d.ByName("Race")[0];
    EXPECT_EQ(race.SelectedIndex(), 1);  // none marked: the first that is not disabled
    EXPECT_EQ(race.Value(), "1");
    Element multi = d.ByName("M")[0];
    EXPECT_EQ(multi.SelectedIndex(), 1);
    EXPECT_TRUE(multi.Options()[2].selected);
    // A select with no options has index -1 and an empty value.
    EXPECT_EQ(d.ByName("E")[0].SelectedIndex(), -1);
    EXPECT_EQ(d.ByName("E")[0].Value(), "");
}

TEST(Document, TableRowsAndCells) {
    Document d = Document::Parse(R"(
<table class="tbl_01 tbl_01_odds"><thead><tr><th>馬番連勝複式オッズ</th></tr></thead>
<tbody><tr align="right"><td class="kaime_color" colspan="2">2</td><td class="odds_1" bgcolor="red">
<font color="#ff0000">-</font></td></tr>
<tr><td><table><tr><td>inner</td></tr></table></td></tr></tbody></table>)");
    Element table = d.ByTag("table")[0];
    Elements rows = table.Rows();
    // Rows are the header row, the body row and the row holding the nested table.
    ASSERT_EQ(rows.size(), 3u);  // the nested table's row is not one of them
    EXPECT_EQ(rows[0].Cells()[0].InnerText(), "馬番連勝複式オッズ");
    EXPECT_EQ(rows[1].Align(), "right");
    Elements cells = rows[1].Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].ColSpan(), "2");
    EXPECT_EQ(cells[1].BgColor(), "red");
    EXPECT_EQ(cells[1].First("font").Color(), "#ff0000");
    EXPECT_EQ(cells[1].InnerText(), "-");
    EXPECT_EQ(rows[2].Cells().size(), 1u);
}

TEST(Document, LinksResolveAgainstThePage) {
    Document d = Document::Parse(
        R"(<a href="?HANDLERR=P600S">1</a><a href="../odds/o.html?x=1">2</a>
<a href=" https://other.example/p ">3</a><a>4</a><frameset><frame name="Left" src="left.html?RACER=01"></frameset>)",
        "http://127.0.0.1:8080/keiba/pc?HANDLERR=P100S");
    Elements a = d.ByTag("a");
    // A query-only href keeps the page path and replaces its query; "../" climbs one folder from
    // /keiba/.
    EXPECT_EQ(a[0].Href(), "http://127.0.0.1:8080/keiba/pc?HANDLERR=P600S");
    EXPECT_EQ(a[1].Href(), "http://127.0.0.1:8080/odds/o.html?x=1");
    // Spaces around an href are trimmed before resolving.
    EXPECT_EQ(a[2].Href(), "https://other.example/p");
    EXPECT_EQ(a[3].Href(), "");
    // Attr returns the attribute as written, not resolved.
    EXPECT_EQ(a[1].Attr("href"), "../odds/o.html?x=1");

    Document based =
        Document::Parse(R"(<base href="http://h/keiba/"><a href="x">y</a>)", "http://127.0.0.1/");
    // A base element replaces the page address when links are resolved.
    EXPECT_EQ(based.First("a").Href(), "http://h/keiba/x");
}

TEST(Document, FramesAreDocumentsOfTheirOwn) {
    PageSnapshot top;
    top.url = "http://127.0.0.1/keiba/pc";
    top.html =
        R"(<html><frameset><frame name="Left" src="l.html"><frameset><frame name="Center" src="c.html"></frameset></frameset></html>)";
    PageSnapshot left{"Left",
                      "http://127.0.0.1/keiba/l.html",
                      "",
                      R"(<select name="PLACE"><option>大井</option></select>
<p>レース・式別プルダウン表示用script部分呼び出しSTART</p>)",
                      {}};
    PageSnapshot center{
        "Center", "http://127.0.0.1/keiba/c.html", "", "<input name=c1 value=3>", {}};
    PageSnapshot inner{"Inner", "http://127.0.0.1/keiba/i.html", "", "<b>deep</b>", {}};
    // Center holds a frame of its own, reached through two Frame calls.
    center.frames.push_back(inner);
    top.frames = {left, center};
    Document d = Document::FromSnapshot(top);
    EXPECT_EQ(d.FrameNames(), (std::vector<std::string>{"Left", "Center"}));
    // A frame's src is resolved against the top page address.
    EXPECT_EQ(d.ByName("Left")[0].Src(), "http://127.0.0.1/keiba/l.html");
    Document l = d.Frame("Left");
    ASSERT_TRUE(l.Loaded());
    EXPECT_EQ(l.FrameName(), "Left");
    EXPECT_EQ(l.ByName("PLACE")[0].Options()[0].text, "大井");
    EXPECT_NE(l.OuterHtml().find("レース・式別プルダウン表示用script部分呼び出しSTART"),
              std::string::npos);
    EXPECT_EQ(d.Frame("Center").ByName("c1")[0].Value(), "3");
    EXPECT_EQ(d.Frame("Center").Frame("Inner").Body().InnerText(), "deep");
    EXPECT_FALSE(d.Frame("Right").Loaded());
    // On a frameset page, Body() returns the frameset.
    EXPECT_NE(d.Body().TagName(), "BODY");  // a frameset page
    EXPECT_EQ(d.Body().TagName(), "FRAMESET");
}

TEST(Document, ElementsStayValidWhileAnyCopyOfTheirDocumentLives) {
    Document d = Document::Parse("<table><tr><td>残高</td></tr></table>");
    Element cell;
    {
        Document copy = d;
        cell = copy.First("td");
    }
    // The element keeps its document alive after the copy it came from is gone.
    EXPECT_EQ(cell.InnerText(), "残高");
    EXPECT_EQ(cell.Parent().TagName(), "TR");
}

TEST(Document, BrokenHtmlParsesWithoutHarm) {
    std::string deep;
    for (int i = 0; i < 3000; ++i) deep += "<div>";  // gumbo is quadratic in depth
    deep += "x";
    // Each input must parse without a crash and still give a root: empty input, unclosed cells,
    // nested tags closed out of order, bytes that are not valid text, unclosed options and 3000
    // nested divs.
    const std::string cases[] = {
        "",
        "<table><tr><td>1<td>2</tr></td></table></table>",
        "<a href='x'>unclosed <b>bold <i>both</a> after",
        std::string("\0\xff\xfe<p>\x80\x81 junk", 16),
        "<select><option>a<option>b</select>",
        deep,
    };
    for (const std::string& html : cases) {
        Document d = Document::Parse(html);
        EXPECT_TRUE(d.Root());
        d.OuterHtml();
        d.OuterText();
    }
    Document d = Document::Parse(cases[1]);
    ASSERT_EQ(d.ByTag("td").size(), 2u);
    // Cells left open are still closed as two cells in one row.
    EXPECT_EQ(d.First("tr").InnerText(), "1\t2");
    EXPECT_EQ(Document::Parse(deep).OuterText(), "x");
}

TEST(Document, SplitLinesTakesEveryKindOfBreak) {
    // CRLF, LF and a lone CR each end a line.
    EXPECT_EQ(SplitLines("1R\r\n大井\nx\ry"), (std::vector<std::string>{"1R", "大井", "x", "y"}));
    // Empty input gives one empty line, not an empty list.
    EXPECT_EQ(SplitLines(""), (std::vector<std::string>{""}));
}

TEST(Url, ResolvesReferencesAsBrowsersDo) {
    const char* base = "http://a/b/c/d;p?q";
    struct Case {
        const char* ref;
        const char* expected;
    } cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"HTTPS://X/y", "https://X/y"},
        {"java\nscript:x", "javascript:x"},
    };
    for (const Case& c : cases) EXPECT_EQ(url::Resolve(base, c.ref), c.expected) << c.ref;
    // With no base, the reference is returned as given.
    EXPECT_EQ(url::Resolve("", "x.html"), "x.html");
}

TEST(Url, HostsAndLoopback) {
    // User name and port are removed, and the host is lower-cased.
    EXPECT_EQ(url::Host("https://User@WWW.Example.com:8443/keiba/pc"), "www.example.com");
    // IPv6 brackets are removed from the host.
    EXPECT_EQ(url::Host("http://[::1]:80/x"), "::1");
    EXPECT_EQ(url::Host("/keiba/pc"), "");
    struct Case {
        const char* host;
        bool loopback;
    } cases[] = {{"localhost", true},
                 {"LOCALHOST.", true},
                 {"127.0.0.1", true},
                 {"127.1.2.3", true},
                 {"::1", true},
                 {"127.0.0.1.example", false},
                 {"127.0.0.256", false},
                 {"128.0.0.1", false},
                 {"localhost.example", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(url::IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(Url, Origins) {
    struct Case {
        const char* address;
        const char* origin;
    } cases[] = {
        {"http://127.0.0.1:8080/keiba/pc?HANDLERR=P001S", "http://127.0.0.1:8080"},
        {"HTTPS://User:pw@WWW.Example.com:443/x", "https://www.example.com"},
        {"http://example.com:80/", "http://example.com"},
        {"https://example.com:80/", "https://example.com:80"},
        {"http://[::1]:9000/x", "http://[::1]:9000"},
        {"http://127.0.0.2:08080", "http://127.0.0.2:8080"},
        {"/keiba/pc", ""},
        {"data:text/html,x", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(url::Origin(c.address), c.origin) << c.address;
}
