#pragma once
// The browser host on Qt WebEngine. All hosts of a program share one
// profile, so an outside window opened later carries the signed-in session.
// The profile is kept in memory only: no cookie or cache of the service is
// written to disk, and several programs never share a profile folder.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "webclient/browser/browser_host.h"
#include "webclient/driver/page_rules.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace web {

// Call before the QApplication is made: sets what Qt WebEngine needs
// (shared GL contexts) and, when running as root, turns Chromium's sandbox
// off, without which Chromium refuses to start as root.
void PrepareWebEngine();

// The one profile of the program (created on first use, owned by the
// application object). Creating it also points WaitMs at Qt's event loop.
QWebEngineProfile* SharedProfile();

// Holds every request of one page to the address rule (RequestRefusal of
// page_rules.h): a refused request is blocked and reported.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    explicit RequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Why a redirect of the top document (else of a frame) to `to` may
    // not be followed; "" when it may.
    std::string redirectRefusal(const QUrl& to, bool mainFrame) const;

    std::vector<std::string> serviceOrigins;
    bool userWindow = false;  // the window is the user's (posts back to a page's own site)

  Q_SIGNALS:
    // `topDocument`: the request was the top document's own.
    void refused(const QString& text, bool topDocument);

  private:
    BrowserRequest mainFrame_;                // the top document's last request
    std::vector<BrowserRequest> framePosts_;  // posts of frames since then
};

// The page of our hosts: every request through its RequestGuard, quiet
// console, and new windows (links with a target, window.open) through a
// handler; a new window inherits the guard's service origins.
class HostPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit HostPage(QObject* parent);
    std::function<QWebEnginePage*()> newWindow;
    RequestGuard* guard() const { return guard_; }

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    RequestGuard* guard_;
};

class WebEngineHost : public QObject, public BrowserHost {
    Q_OBJECT
  public:
    explicit WebEngineHost(QObject* parent = nullptr);
    ~WebEngineHost() override;

    HostPage* page() const { return page_; }

    // How long a page script may take to answer, and how long a click waits
    // for the navigation it may start.
    int scriptTimeoutMs = 10000;
    int clickGraceMs = 150;

    bool Navigate(const std::string& address, const std::string& postBody) override;
    void Stop() override;
    ReadyState State() const override { return state_; }
    bool Busy() const override { return state_ == ReadyState::kLoading; }
    std::string StatusText() const override { return status_.toStdString(); }
    std::string LocationName() const override;
    std::string LocationUrl() const override;
    std::string Html(const std::string& frame = "") override;
    PageSnapshot Snapshot() override;
    bool SetValue(const Target& target, const std::string& value) override;
    bool SetChecked(const Target& target, bool checked) override;
    bool SelectOption(const Target& target, int index) override;
    bool Focus(const Target& target) override;
    bool Click(const Target& target) override;
    void SetServiceOrigins(const std::vector<std::string>& origins) override;
    std::vector<std::string> TakeRefused() override;
    // The window is handed to the user: its pages may also post back to
    // their own site.
    void SetUserWindow(bool user);

  Q_SIGNALS:
    void statusTextChanged(const QString& text);
    void requestRefused(const QString& text);

  private:
    void onLoading(const QWebEngineLoadingInfo& info);
    void onRefused(const QString& text, bool topDocument);
    void setStatus(const QString& text);
    std::optional<QVariant> run(const QString& script);
    bool act(const Target& target, const char* action, const QVariant& argument);

    QPointer<HostPage> page_;
    ReadyState state_ = ReadyState::kUninitialized;
    bool navigationPending_ = false;  // asked for, not started yet
    bool showingError_ = false;
    QUrl requested_;
    QString status_;
    std::vector<std::string> refused_;  // not taken yet
    QString refusedInLoad_;             // the top document's refusal since the load started
};

}  // namespace web
