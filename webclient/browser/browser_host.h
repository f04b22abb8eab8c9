#pragma once
// What the programs need from a browser, without naming one: navigation
// (with an optional form post), the load state, the status and location
// texts, a snapshot of the documents for the page readers, and the few page
// actions that fill and submit the service's forms.
//
// The real host is Qt WebEngine (webengine_host.h); tests use FakeHost
// (fake_host.h). Every call returns on the window thread; calls that need
// the page's answer process window events while they wait for it. Failures
// are results: a missing frame or element makes an action return false.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "webclient/document/document.h"

namespace web {

// The browser's ready state of the top document.
enum class ReadyState {
    kUninitialized = 0,
    kLoading = 1,
    kLoaded = 2,
    kInteractive = 3,
    kComplete = 4
};

// Addresses one element of a page for an action: by frame, form, name (or
// id), value, and which of several matches. Empty parts match anything; a
// target needs at least a name or a value.
//   Target("MEMBERNUMR")                            the field named so
//   Target("DOUI").InForm("Menu")                   first "DOUI" of form "Menu"
//   Target("c1").InFrame("Center").WithValue("3")   the check box "c1" with value 3
//   Target().InFrame("Right").WithValue("投票内容確認へ")  the button with that caption
struct Target {
    std::string frame;  // "" = top document; nested frames as "Outer/Inner"
    std::string form;   // "" = anywhere in the document
    std::string name;   // name attribute, else id
    std::string value;  // the element's current value
    int index = 0;      // 0 = first match

    Target() = default;
    explicit Target(std::string elementName) : name(std::move(elementName)) {}
    Target InFrame(std::string f) const {
        Target t = *this;
        t.frame = std::move(f);
        return t;
    }
    Target InForm(std::string f) const {
        Target t = *this;
        t.form = std::move(f);
        return t;
    }
    Target WithValue(std::string v) const {
        Target t = *this;
        t.value = std::move(v);
        return t;
    }
    Target At(int i) const {
        Target t = *this;
        t.index = i;
        return t;
    }
};

class BrowserHost {
  public:
    virtual ~BrowserHost() = default;

    // Starts loading `address`; with a non-empty `postBody` (bytes as they
    // go on the wire, CP932) as a form post with "Content-Type:
    // application/x-www-form-urlencoded". The state is kLoading when this
    // returns; false when the address cannot be loaded at all.
    virtual bool Navigate(const std::string& address, const std::string& postBody) = 0;
    virtual void Stop() = 0;

    virtual ReadyState State() const = 0;
    virtual bool Busy() const = 0;  // a load is under way
    virtual std::string StatusText() const = 0;
    virtual std::string LocationName() const = 0;  // the page title, else its address
    virtual std::string LocationUrl() const = 0;

    // Outer HTML of a frame's document element, UTF-8 ("" = top document;
    // "" when there is none). Cheap enough to poll.
    virtual std::string Html(const std::string& frame = "") = 0;
    // The top document and all frames, with the current state of the fields
    // (values, ticks, selections) written into the markup; the values of
    // password fields are left out.
    virtual PageSnapshot Snapshot() = 0;
    Document Read() { return Document::FromSnapshot(Snapshot()); }

    // Page actions. Setting a value or a tick fires no event; selecting an
    // option fires the list's change event; Click runs the element's click
    // (and whatever navigation the page makes of it).
    virtual bool SetValue(const Target& target, const std::string& value) = 0;
    virtual bool SetChecked(const Target& target, bool checked) = 0;
    virtual bool SelectOption(const Target& target, int index) = 0;  // 0-based position
    virtual bool Focus(const Target& target) = 0;
    virtual bool Click(const Target& target) = 0;

    // Every request the host's pages make (navigations and their
    // redirects, frames, resources, form posts) is held to the rule of
    // RequestRefusal (page_rules.h); a refused one is not sent. These are
    // the service's origins, where a page may post.
    virtual void SetServiceOrigins(const std::vector<std::string>& origins) = 0;
    // The requests refused since the last call, each with its reason.
    virtual std::vector<std::string> TakeRefused() = 0;
};

// A browser window around a host: the program's own window (frmIE) or an
// outside window handed to the user.
class BrowserWindow {
  public:
    virtual ~BrowserWindow() = default;  // closes the window
    virtual BrowserHost& Host() = 0;
    virtual void Show() = 0;
    virtual void Minimize() {}
    virtual void SetTitle(const std::string& /*title*/) {}
    // The progress panel of the collector's window.
    virtual void SetProgress(const std::string& /*text*/) {}
    // Window size after a deposit instruction (the navigator's window).
    virtual void PlaceAfterDeposit() {}
    // The stop panel of the navigator's window calls this.
    virtual void SetStopHandler(std::function<void()> /*onStop*/) {}
    // Gives the window to the user. True when the window now lives on by
    // itself (it deletes itself when the user closes it) and the caller
    // must only forget it; false when the caller is to destroy it.
    virtual bool HandOver() { return false; }
};

}  // namespace web
