/*
 * Test helpers that drive a `sim::Service` in-process, without sockets. `MakeOptions` builds the
 * service options. `Client` passes requests straight to `Service::Handle`, cutting absolute
 * addresses down to their target and sending back the cookie from the last Set-Cookie, so `SignIn`
 * must run before pages that need a session. `Dom` parses a UTF-8 page with gumbo and answers
 * queries over element nodes only. `LinesOf` splits the CR LF breaks that `Dom::Text` writes for
 * `<br>`.
 */
#pragma once
// Helpers of the ovat-sim tests: a service with a known day, a client that
// keeps the session cookie, and a small document tree over gumbo.
#include <gumbo.h>

#include <string>
#include <vector>

#include "shared/race/cp932.h"
#include "sim/options.h"
#include "sim/service.h"

namespace simtest {

// `SignIn` posts member number 12345678 and id demo01, which match the first two fields of this
// account.
inline const char kAccount[] = "demo01:12345678:1234:5678";

// A day at 2024-01-02, clock stopped at `clock`, first post 10:05 every 5
// minutes, control endpoint on.
inline sim::Options MakeOptions(int seed = 1, const char* clock = "10:00", int meetings = 2) {
    sim::Options o;
    std::string error;
    sim::ParseOptions({"--account", kAccount, "--seed", std::to_string(seed), "--meetings",
                       std::to_string(meetings), "--date", "2024-01-02", "--clock", clock, "--speed", "0",
                       "--start", "10:05", "--interval", "5", "--control"},
                      o, error);
    return o;
}

// The target ("/keiba/pc?...") of an absolute address of the service.
inline std::string Target(const std::string& url) {
    size_t p = url.find("/keiba/pc");
    // Everything before the first "/keiba/pc" (scheme, host, port) is dropped; a string without
    // it, such as a target that is already relative, comes back unchanged.
    return p == std::string::npos ? url : url.substr(p);
}

class Client {
public:
    explicit Client(sim::Service& s) : service_(s) {}
    sim::Response Get(const std::string& urlOrTarget) { return Send("GET", urlOrTarget, ""); }
    sim::Response Post(const std::string& urlOrTarget, const std::string& body) {
        return Send("POST", urlOrTarget, body);
    }
    // The page as UTF-8.
    std::string Page(const std::string& urlOrTarget, const std::string& body = "") {
        // A non-empty body selects POST and an empty one GET, so a POST with an empty body cannot
        // be made through `Page`; the reply body is converted from CP932.
        return cp932::toUtf8((body.empty() ? Get(urlOrTarget) : Post(urlOrTarget, body)).body);
    }
    bool SignIn() {
        std::string page = Page("/keiba/pc?HANDLERR=P001S",
                                "HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1"
                                "&MEMBERNUMR=12345678&MEMBERIDR=demo01");
        // Sign-in counts as done only when the reply page contains "開催要領"; any other page gives
        // false.
        return page.find("開催要領") != std::string::npos;
    }
    // The "name=value" part of the last Set-Cookie received, sent with every request; it is empty
    // until the first one arrives.
    std::string cookie;

private:
    sim::Response Send(const char* method, const std::string& url, const std::string& body) {
        sim::Request r;
        r.method = method;
        r.target = Target(url);
        r.body = body;
        r.cookie = cookie;
        sim::Response answer = service_.Handle(r);
        for (const auto& [name, value] : answer.headers)
            if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
        return answer;
    }
    sim::Service& service_;
};

using Node = const GumboNode*;

// A parsed page (UTF-8 text in) with the few queries the readers use.
class Dom {
public:
    // `html_` is declared before `out_`, so it is built first and its buffer outlives the parse,
    // since gumbo's output points into the parsed text. Copying is deleted because two copies
    // would both free `out_`.
    explicit Dom(const std::string& utf8) : html_(utf8), out_(gumbo_parse(html_.c_str())) {}
    ~Dom() { gumbo_destroy_output(&kGumboDefaultOptions, out_); }
    Dom(const Dom&) = delete;
    Dom& operator=(const Dom&) = delete;

    Node Root() const { return out_->root; }
    const std::string& Html() const { return html_; }

    // Elements with the tag under `under` (the whole page by default), in document order.
    std::vector<Node> All(GumboTag tag, Node under = nullptr) const {
        std::vector<Node> v;
        Walk(under ? under : out_->root, [&](Node n) {
            // With `under` given, only its descendants are searched; by default the root element
            // itself is also tested.
            if (n->v.element.tag == tag) v.push_back(n);
        }, under != nullptr);
        return v;
    }
    std::vector<Node> Every(Node under = nullptr) const {
        std::vector<Node> v;
        Walk(under ? under : out_->root, [&](Node n) { v.push_back(n); }, true);
        return v;
    }
    std::vector<Node> ByClass(GumboTag tag, const std::string& cls) const {
        std::vector<Node> v;
        for (Node n : All(tag))
            if (Attr(n, "class") == cls) v.push_back(n);
        return v;
    }
    std::vector<Node> ByName(const std::string& name) const {
        std::vector<Node> v;
        Walk(out_->root, [&](Node n) {
            if (Attr(n, "name") == name) v.push_back(n);
        }, false);
        return v;
    }
    // Rows of a table (not of the tables inside it) and the cells of a row.
    static std::vector<Node> Rows(Node table) {
        std::vector<Node> rows;
        // Only direct `tr` children and those one level inside `tbody` or `thead` are taken; rows
        // of nested tables are never reached.
        Children(table, [&](Node n) {
            if (n->v.element.tag == GUMBO_TAG_TR) rows.push_back(n);
            if (n->v.element.tag == GUMBO_TAG_TBODY || n->v.element.tag == GUMBO_TAG_THEAD)
                Children(n, [&](Node r) {
                    if (r->v.element.tag == GUMBO_TAG_TR) rows.push_back(r);
                });
        });
        return rows;
    }
    static std::vector<Node> Cells(Node row) {
        std::vector<Node> cells;
        Children(row, [&](Node n) {
            if (n->v.element.tag == GUMBO_TAG_TD || n->v.element.tag == GUMBO_TAG_TH) cells.push_back(n);
        });
        return cells;
    }
    static std::string Attr(Node n, const char* name) {
        // A non-element node, a missing attribute and an empty value all give "".
        if (n->type != GUMBO_NODE_ELEMENT) return {};
        const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
        return a ? a->value : "";
    }
    // Inner text: text nodes in order, <br> as CR LF.
    static std::string Text(Node n) {
        std::string s;
        AppendText(n, s);
        return s;
    }
    static std::string Trimmed(Node n) {
        std::string s = Text(n);
        size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
        // For example, "  12\r\n" gives "12", and text that is all blanks gives "".
        return a == std::string::npos ? "" : s.substr(a, b - a + 1);
    }
    static GumboTag Tag(Node n) { return n->v.element.tag; }

private:
    template <class F>
    static void Children(Node n, F f) {
        const GumboVector& c = n->v.element.children;
        for (unsigned i = 0; i < c.length; ++i) {
            Node k = static_cast<Node>(c.data[i]);
            // Text and comment children are skipped, so `f` only sees elements.
            if (k->type == GUMBO_NODE_ELEMENT) f(k);
        }
    }
    template <class F>
    static void Walk(Node n, F f, bool skipSelf) {
        // Non-element nodes end the walk there, so callbacks can read `v.element` without
        // checking.
        if (n->type != GUMBO_NODE_ELEMENT) return;
        if (!skipSelf) f(n);
        const GumboVector& c = n->v.element.children;
        for (unsigned i = 0; i < c.length; ++i) Walk(static_cast<Node>(c.data[i]), f, false);
    }
    static void AppendText(Node n, std::string& s) {
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE) {
            s += n->v.text.text;
            return;
        }
        if (n->type != GUMBO_NODE_ELEMENT) return;
        // The CR LF is added before the children are visited; `script` content is left out of the
        // text.
        if (n->v.element.tag == GUMBO_TAG_BR) s += "\r\n";
        if (n->v.element.tag == GUMBO_TAG_SCRIPT) return;
        const GumboVector& c = n->v.element.children;
        for (unsigned i = 0; i < c.length; ++i) AppendText(static_cast<Node>(c.data[i]), s);
    }
    std::string html_;
    GumboOutput* out_;
};

// The trimmed lines of an inner text (lines end with CR LF).
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> v;
    size_t start = 0;
    for (;;) {
        size_t br = text.find("\r\n", start);
        // With no break left, a count of npos takes the rest of the text.
        std::string piece = text.substr(start, br == std::string::npos ? br : br - start);
        // An all-blank piece becomes empty. CR is not trimmed, so "a\r\n b \r\n" gives "a", "b"
        // and a last "".
        piece.erase(0, piece.find_first_not_of(" \n\t"));
        piece.erase(piece.find_last_not_of(" \n\t") + 1);
        v.push_back(piece);
        if (br == std::string::npos) return v;
        start = br + 2;
    }
}

inline bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace simtest
