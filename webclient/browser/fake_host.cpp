/*
 * Answers a browser host's calls from canned pages. Navigate records the request, asks serve for a
 * page (a blank one without it) and shows it; Show restarts the poll count, and State reports
 * kLoading for pollsUntilComplete calls before kComplete. Each page action looks its target up in
 * the shown snapshot with FindTarget, records itself only when found and returns false otherwise;
 * nothing on the page changes. Click then runs onClick so a test can make it navigate.
 */
#include "webclient/browser/fake_host.h"

namespace web {
namespace {

// The document of a frame path ("Outer/Inner"; "" = the document itself).
Document frameAt(Document d, const std::string& path) {
    // Walks the path one segment at a time: "Outer/Inner" becomes Frame("Outer") then
    // Frame("Inner"); an empty path returns the document unchanged.
    size_t b = 0;
    while (!path.empty() && b <= path.size()) {
        size_t slash = path.find('/', b);
        d = d.Frame(path.substr(b, slash == std::string::npos ? std::string::npos : slash - b));
        if (slash == std::string::npos) break;
        b = slash + 1;
    }
    return d;
}

// The snapshot of a frame path; null when there is no such frame.
const PageSnapshot* frameSnapshot(const PageSnapshot& top, const std::string& path) {
    const PageSnapshot* s = &top;
    size_t b = 0;
    while (!path.empty() && b <= path.size() && s != nullptr) {
        size_t slash = path.find('/', b);
        std::string name =
            path.substr(b, slash == std::string::npos ? std::string::npos : slash - b);
        const PageSnapshot* next = nullptr;
        // With several frames of one name the last one wins; no match leaves next null, which ends
        // the walk with null.
        for (const PageSnapshot& f : s->frames)
            if (f.name == name) next = &f;
        s = next;
        if (slash == std::string::npos) break;
        b = slash + 1;
    }
    return s;
}

}  // namespace

FakeHost::Page FakeHost::MakePage(std::string html, std::string address) {
    Page p;
    p.doc.html = std::move(html);
    p.doc.url = std::move(address);
    return p;
}

void FakeHost::Show(Page page) {
    page_ = std::move(page);
    // Restarts the poll count so the new page's pollsUntilComplete counts from zero; started_
    // takes State out of kUninitialized.
    polls_ = 0;
    started_ = true;
}

bool FakeHost::Navigate(const std::string& address, const std::string& postBody) {
    Request r{address, postBody};
    requests.push_back(r);
    Page p = serve ? serve(r) : MakePage("<html><head></head><body></body></html>", address);
    // A served page without an address takes the one requested.
    if (p.doc.url.empty()) p.doc.url = address;
    Show(std::move(p));
    status_ = "";
    return true;
}

void FakeHost::Stop() {
    // Ends any load at once: the next State call reports kComplete.
    page_.neverCompletes = false;
    polls_ = page_.pollsUntilComplete;
}

ReadyState FakeHost::State() const {
    if (!started_) return ReadyState::kUninitialized;
    if (page_.neverCompletes) return ReadyState::kLoading;
    // polls_ is mutable so a const State call can count; with pollsUntilComplete 2 the first two
    // calls answer kLoading and the third kComplete. Busy goes through State and counts too.
    if (polls_ < page_.pollsUntilComplete) {
        ++polls_;
        return ReadyState::kLoading;
    }
    return ReadyState::kComplete;
}

std::string FakeHost::LocationName() const {
    Document d = Document::FromSnapshot(page_.doc);
    std::string title = d.Title();
    return title.empty() ? page_.doc.url : title;
}

std::string FakeHost::Html(const std::string& frame) {
    const PageSnapshot* s = frameSnapshot(page_.doc, frame);
    return s ? s->html : "";
}

bool FakeHost::record(const char* kind, const Target& target, std::string value) {
    // Lookups always use the page as served, so a value set earlier does not change which element
    // a later target by value finds.
    if (!FindTarget(Document::FromSnapshot(page_.doc), target)) return false;
    actions.push_back({kind, target, std::move(value)});
    return true;
}

bool FakeHost::SetValue(const Target& t, const std::string& v) {
    return record("value", t, v);
}
bool FakeHost::SetChecked(const Target& t, bool c) {
    return record("check", t, c ? "1" : "0");
}
bool FakeHost::SelectOption(const Target& t, int i) {
    return record("select", t, std::to_string(i));
}
bool FakeHost::Focus(const Target& t) {
    return record("focus", t, "");
}
bool FakeHost::Click(const Target& t) {
    if (!record("click", t, "")) return false;
    // Runs after recording, so a test's onClick already sees the click in actions.
    if (onClick) onClick(*this, t);
    return true;
}

Element FindTarget(const Document& top, const Target& t) {
    // A target with neither name nor value finds nothing.
    if (t.name.empty() && t.value.empty()) return {};
    Document d = frameAt(top, t.frame);
    Elements candidates;
    if (!t.form.empty())
        candidates = d.Form(t.form).Fields();
    else
        candidates = d.All();
    int seen = 0;
    for (const Element& e : candidates) {
        // The name matches either the name or the id; index counts only elements that pass both
        // tests, so index 1 is the second match, and a negative index never matches.
        if (!t.name.empty() && e.Name() != t.name && e.Id() != t.name) continue;
        if (!t.value.empty() && e.Value() != t.value) continue;
        if (seen++ == t.index) return e;
    }
    return {};
}

}  // namespace web
