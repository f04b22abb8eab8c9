#include "webclient/browser/webengine_host.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "shared/settings/wait.h"
#include "webclient/driver/page_rules.h"

namespace web {

void PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

QWebEngineProfile* SharedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());  // in memory only
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setHttpAcceptLanguage("ja,en");
        SetEventPump([] { QCoreApplication::processEvents(); });
        SetEventWait([](long ms) {
            QElapsedTimer elapsed;
            elapsed.start();
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
            // Once the application quits, event loops return at once; the
            // wait still lasts its time, so polling loops do not spin.
            const qint64 left = ms - elapsed.elapsed();
            if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
        });
    }
    return profile;
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const BrowserRequest request{info.requestMethod().toStdString(),
                                 info.requestUrl().toString(QUrl::FullyEncoded).toStdString(),
                                 info.initiator().toString(QUrl::FullyEncoded).toStdString()};
    // What the navigations under way send, for their redirects.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        mainFrame_ = request;
        framePosts_.clear();
    } else if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame &&
               request.method == "POST") {
        framePosts_.push_back(request);
    }
    const std::string refusal = RequestRefusal(request, serviceOrigins, userWindow);
    if (refusal.empty()) return;
    info.block(true);
    Q_EMIT refused(QString::fromStdString(refusal),
                   info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame);
}

std::string RequestGuard::redirectRefusal(const QUrl& to, bool mainFrame) const {
    const std::string address = to.toString(QUrl::FullyEncoded).toStdString();
    // Whether a redirect keeps the body depends on its status, which is not
    // known here: a redirect of a post is held to the rule of posts.
    std::vector<BrowserRequest> as;
    if (mainFrame && !mainFrame_.method.empty())
        as.push_back({mainFrame_.method, address, mainFrame_.initiator});
    for (const BrowserRequest& post : mainFrame ? std::vector<BrowserRequest>{} : framePosts_)
        as.push_back({post.method, address, post.initiator});
    if (as.empty()) as.push_back({"GET", address, ""});
    for (const BrowserRequest& r : as)
        if (std::string refusal = RequestRefusal(r, serviceOrigins, userWindow); !refusal.empty())
            return refusal;
    return "";
}

HostPage::HostPage(QObject* parent)
    : QWebEnginePage(SharedProfile(), parent), guard_(new RequestGuard(this)) {
    setUrlRequestInterceptor(guard_);
    // Failed loads show our own page that carries the browser's marker
    // text, so the page rules see them as the original browser showed them.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // No icon requests: the page we show in place of a refused one has
    // the refused address as its own.
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
}

bool HostPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The request interceptor hears of a redirect only once it has been
    // followed: redirects are held to the rule here, before they go.
    if (type != NavigationTypeRedirect) return true;
    const std::string refusal = guard_->redirectRefusal(url, isMainFrame);
    if (refusal.empty()) return true;
    Q_EMIT guard_->refused(QString::fromStdString(refusal), isMainFrame);
    return false;
}

QWebEnginePage* HostPage::createWindow(WebWindowType) {
    QWebEnginePage* page = newWindow ? newWindow() : nullptr;
    if (auto* ours = qobject_cast<HostPage*>(page))
        ours->guard()->serviceOrigins = guard_->serviceOrigins;
    return page;
}

namespace {

QString quote(const QJsonValue& v) {
    QJsonArray wrap{v};
    QByteArray json = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The document of a frame path ("Outer/Inner"); null when it cannot be read.
const char* kFrameDoc = R"JS(
function ovatFrameDoc(path) {
  var d = document;
  if (!path) return d;
  var parts = path.split('/');
  for (var i = 0; i < parts.length; i++) {
    var found = null, list = d.querySelectorAll('frame,iframe');
    for (var k = 0; k < list.length && !found; k++)
      if (list[k].name === parts[i] || list[k].id === parts[i]) found = list[k];
    if (!found) return null;
    try { d = found.contentDocument; } catch (e) { return null; }
    if (!d) return null;
  }
  return d;
}
)JS";

// Outer HTML of a document with the live state of its fields written into
// the markup (password values left out), taken from a copy so that the page
// itself is not touched.
const char* kSnapshot = R"JS(
function ovatSerialize(d) {
  var root = d.documentElement;
  if (!root) return '';
  var copy = root.cloneNode(true);
  var live = root.querySelectorAll('input,textarea,select');
  var dead = copy.querySelectorAll('input,textarea,select');
  for (var i = 0; i < live.length && i < dead.length; i++) {
    var s = live[i], t = dead[i], type = (s.type || '').toLowerCase();
    if (s.tagName === 'INPUT') {
      if (type === 'checkbox' || type === 'radio') {
        if (s.checked) t.setAttribute('checked', ''); else t.removeAttribute('checked');
      } else if (type !== 'password' && type !== 'file') {
        t.setAttribute('value', s.value);
      }
    } else if (s.tagName === 'TEXTAREA') {
      t.textContent = s.value;
    } else {
      for (var k = 0; k < s.options.length && k < t.options.length; k++)
        if (s.options[k].selected) t.options[k].setAttribute('selected', '');
        else t.options[k].removeAttribute('selected');
    }
  }
  return copy.outerHTML;
}
function ovatSnap(d, name) {
  var r = {name: name, url: '', title: '', html: '', frames: []};
  try {
    r.url = d.URL; r.title = d.title; r.html = ovatSerialize(d);
    var list = d.querySelectorAll('frame,iframe');
    for (var i = 0; i < list.length; i++) {
      var f = list[i], child = null;
      try { child = f.contentDocument; } catch (e) {}
      if (child) r.frames.push(ovatSnap(child, f.name || f.id || ''));
      else r.frames.push({name: f.name || f.id || '', url: f.src || '', title: '', html: '', frames: []});
    }
  } catch (e) {}
  return r;
}
)JS";

// Finds the target element and runs one action on it; true when done.
const char* kAction = R"JS(
function ovatAct(t) {
  var d = ovatFrameDoc(t.frame);
  if (!d || (!t.name && !t.value)) return false;
  var list;
  if (t.form) {
    var f = d.forms[t.form];
    if (!f) { var all = d.getElementsByTagName('form');
      for (var i = 0; i < all.length && !f; i++) if (all[i].id === t.form) f = all[i]; }
    if (!f) return false;
    list = f.elements;
  } else {
    list = d.getElementsByTagName('*');
  }
  var seen = 0, el = null;
  for (var i = 0; i < list.length; i++) {
    var e = list[i];
    if (t.name && e.getAttribute('name') !== t.name && e.id !== t.name) continue;
    if (t.value && e.value !== t.value) continue;
    if (seen++ === t.index) { el = e; break; }
  }
  if (!el) return false;
  switch (t.action) {
    case 'value': el.value = t.arg; return true;
    case 'check': el.checked = !!t.arg; return true;
    case 'select':
      if (!el.options || t.arg < 0 || t.arg >= el.options.length) return false;
      el.selectedIndex = t.arg;
      el.dispatchEvent(new Event('change', {bubbles: true}));
      return true;
    case 'focus': el.focus(); return true;
    case 'click': el.click(); return true;
  }
  return false;
}
)JS";

QString cannotDisplayPage(const QUrl& url, const QString& reason) {
    const QString shown = url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toHtmlEscaped();
    return QStringLiteral(
               "<html><head><title>ページを表示できません</title></head><body>"
               "<h1>ページを表示できません</h1><p>%1</p><p>%2</p></body></html>")
        .arg(shown, reason.toHtmlEscaped());
}

// An address for the status bar: no user name, password or query.
QString shownAddress(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

}  // namespace

WebEngineHost::WebEngineHost(QObject* parent) : QObject(parent), page_(new HostPage(this)) {
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineHost::onLoading);
    connect(page_->guard(), &RequestGuard::refused, this, &WebEngineHost::onRefused);
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (state_ == ReadyState::kLoading)
            setStatus(QStringLiteral("読み込み中 (%1%)").arg(percent));
    });
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
        if (link.isEmpty())
            setStatus(state_ == ReadyState::kLoading ? QStringLiteral("読み込み中")
                                                     : QStringLiteral("完了"));
        else
            setStatus(shownAddress(QUrl(link)));
    });
}

WebEngineHost::~WebEngineHost() {
    delete page_;
}

void WebEngineHost::setStatus(const QString& text) {
    if (text == status_) return;
    status_ = text;
    Q_EMIT statusTextChanged(status_);
}

void WebEngineHost::SetServiceOrigins(const std::vector<std::string>& origins) {
    if (page_) page_->guard()->serviceOrigins = origins;
}

void WebEngineHost::SetUserWindow(bool user) {
    if (page_) page_->guard()->userWindow = user;
}

std::vector<std::string> WebEngineHost::TakeRefused() {
    return std::exchange(refused_, {});
}

void WebEngineHost::onRefused(const QString& text, bool topDocument) {
    refused_.push_back(text.toStdString());
    if (topDocument) refusedInLoad_ = text;
    setStatus(text);
    Q_EMIT requestRefused(text);
}

void WebEngineHost::onLoading(const QWebEngineLoadingInfo& info) {
    // The engine does not always report the start of a load that replaces
    // one still running; the end of the load asked for still counts.
    if (navigationPending_ && info.status() != QWebEngineLoadingInfo::LoadStartedStatus &&
        info.url() == requested_)
        navigationPending_ = false;
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            navigationPending_ = false;
            refusedInLoad_.clear();
            state_ = ReadyState::kLoading;
            setStatus(QStringLiteral("読み込み中: ") + shownAddress(info.url()));
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A refused redirect stops the load: it fails as a refused
            // request does.
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                refusedInLoad_.isEmpty() || showingError_) {
                showingError_ = false;
                if (navigationPending_) return;  // a load we replaced
                state_ = ReadyState::kComplete;
                setStatus(QStringLiteral("完了"));
                return;
            }
            [[fallthrough]];
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (navigationPending_) return;
            // A page the server sent with an error status is shown as sent.
            // Anything else (no connection, no such host, a bad
            // certificate, a request we refused) gets the page the browser
            // could not display.
            if (!showingError_ &&
                info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                showingError_ = true;
                navigationPending_ = true;
                requested_ = info.url();
                // A load we refused to send says why.
                const QString reason =
                    refusedInLoad_.isEmpty() ? info.errorString() : refusedInLoad_;
                page_->setHtml(cannotDisplayPage(info.url(), reason), info.url());
                setStatus(refusedInLoad_.isEmpty() ? QStringLiteral("ページを表示できません")
                                                   : refusedInLoad_);
                return;
            }
            showingError_ = false;
            state_ = ReadyState::kComplete;
            setStatus(QStringLiteral("完了"));
            return;
    }
}

bool WebEngineHost::Navigate(const std::string& address, const std::string& postBody) {
    if (!page_) return false;
    QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative()) return false;
    QWebEngineHttpRequest request(
        url, postBody.empty() ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post);
    if (!postBody.empty()) {
        request.setPostData(QByteArray(postBody.data(), static_cast<qsizetype>(postBody.size())));
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    state_ = ReadyState::kLoading;
    navigationPending_ = true;
    showingError_ = false;
    requested_ = url;
    page_->load(request);
    return true;
}

void WebEngineHost::Stop() {
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
}

std::string WebEngineHost::LocationName() const {
    if (!page_) return "";
    const QString title = page_->title();
    return (title.isEmpty() ? page_->url().toString() : title).toStdString();
}

std::string WebEngineHost::LocationUrl() const {
    return page_ ? page_->url().toString().toStdString() : "";
}

std::optional<QVariant> WebEngineHost::run(const QString& script) {
    if (!page_) return std::nullopt;
    struct Answer {
        bool done = false;
        QVariant value;
        QEventLoop* loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QPointer<WebEngineHost> self(this);
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& v) {
        answer->done = true;
        answer->value = v;
        if (answer->loop) answer->loop->quit();
    });
    if (!answer->done) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(page_, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(scriptTimeoutMs);
        answer->loop = &loop;
        loop.exec();
        answer->loop = nullptr;
    }
    // The host may have gone while events ran; touch nothing of it then.
    if (!self || !answer->done) return std::nullopt;
    return answer->value;
}

std::string WebEngineHost::Html(const std::string& frame) {
    const QString script =
        QString::fromUtf8(kFrameDoc) +
        QStringLiteral(
            "(function(){var d = ovatFrameDoc(%1);"
            "return d && d.documentElement ? d.documentElement.outerHTML : '';})()")
            .arg(quote(QString::fromStdString(frame)));
    auto v = run(script);
    return v ? v->toString().toStdString() : "";
}

namespace {
PageSnapshot fromJson(const QJsonObject& o) {
    PageSnapshot s;
    s.name = o.value("name").toString().toStdString();
    s.url = o.value("url").toString().toStdString();
    s.title = o.value("title").toString().toStdString();
    s.html = o.value("html").toString().toStdString();
    for (const QJsonValue& f : o.value("frames").toArray())
        s.frames.push_back(fromJson(f.toObject()));
    return s;
}
}  // namespace

PageSnapshot WebEngineHost::Snapshot() {
    const QString script =
        QString::fromUtf8(kSnapshot) + QStringLiteral("JSON.stringify(ovatSnap(document, ''))");
    auto v = run(script);
    if (!v) return {};
    return fromJson(QJsonDocument::fromJson(v->toString().toUtf8()).object());
}

bool WebEngineHost::act(const Target& target, const char* action, const QVariant& argument) {
    QJsonObject t;
    t["frame"] = QString::fromStdString(target.frame);
    t["form"] = QString::fromStdString(target.form);
    t["name"] = QString::fromStdString(target.name);
    t["value"] = QString::fromStdString(target.value);
    t["index"] = target.index;
    t["action"] = QString::fromUtf8(action);
    t["arg"] = QJsonValue::fromVariant(argument);
    const QString script = QString::fromUtf8(kFrameDoc) + QString::fromUtf8(kAction) +
                           QStringLiteral("ovatAct(%1)").arg(quote(t));
    auto v = run(script);
    return v && v->toBool();
}

bool WebEngineHost::SetValue(const Target& t, const std::string& value) {
    return act(t, "value", QString::fromStdString(value));
}

bool WebEngineHost::SetChecked(const Target& t, bool checked) {
    return act(t, "check", checked);
}

bool WebEngineHost::SelectOption(const Target& t, int index) {
    return act(t, "select", index);
}

bool WebEngineHost::Focus(const Target& t) {
    return act(t, "focus", QVariant());
}

bool WebEngineHost::Click(const Target& t) {
    if (!act(t, "click", QVariant())) return false;
    // A click that submits a form starts its navigation a moment later;
    // wait for that start briefly, so that a following wait sees the new
    // load and not the page that was clicked.
    if (page_ && state_ != ReadyState::kLoading && clickGraceMs > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(page_, &QWebEnginePage::loadingChanged, &loop,
                [&loop](const QWebEngineLoadingInfo& info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) loop.quit();
                });
        connect(page_, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(clickGraceMs);
        loop.exec();
    }
    return true;
}

}  // namespace web
