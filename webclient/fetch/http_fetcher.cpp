#include "webclient/fetch/http_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include "webclient/driver/page_rules.h"

namespace web {

namespace {

// The property of a reply that holds why its redirect was not followed.
constexpr const char* kRefusal = "ovatRefusal";

// The browser's cookies, as its store reports them.
class BrowserCookies : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    void Put(const QNetworkCookie& cookie) {
        if (!updateCookie(cookie)) insertCookie(cookie);
    }
    void Drop(const QNetworkCookie& cookie) { deleteCookie(cookie); }
};

}  // namespace

HttpFetcher::HttpFetcher(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), profile_(profile), network_(new QNetworkAccessManager(this)) {
    auto* jar = new BrowserCookies(network_);
    network_->setCookieJar(jar);
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (profile_ == nullptr) return;
    QWebEngineCookieStore* store = profile_->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, jar,
            [jar](const QNetworkCookie& c) { jar->Put(c); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, jar,
            [jar](const QNetworkCookie& c) { jar->Drop(c); });
    store->loadAllCookies();
}

HttpFetcher::~HttpFetcher() {
    for (const QPointer<QNetworkReply>& reply : replies_)
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
}

void HttpFetcher::send(Ticket ticket, const FetchRequest& r) {
    QNetworkRequest request(QUrl(QString::fromStdString(r.address)));
    request.setTransferTimeout(transferTimeoutMs);
    if (profile_) {
        request.setHeader(QNetworkRequest::UserAgentHeader, profile_->httpUserAgent());
        request.setRawHeader("Accept-Language", profile_->httpAcceptLanguage().toUtf8());
    }
    if (!r.referrer.empty()) request.setRawHeader("Referer", QByteArray::fromStdString(r.referrer));
    // Over https the pages come compressed as Qt asks by default (gzip,
    // deflate and br, as the browser asks there too). Plain http goes only
    // to this machine (the stand-in service): compressing a page there
    // would only cost time, brotli most of all.
    if (request.url().scheme() == QLatin1String("http"))
        request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = network_->get(request);
    replies_.insert(ticket, reply);
    // A redirect is held to the same rule as the first address.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
        const std::string refusal =
            FetchRefusal(to.toString(QUrl::FullyEncoded).toStdString(), Origins());
        if (refusal.empty()) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        if (onRefused) onRefused(refusal);
        reply->setProperty(kRefusal, QString::fromStdString(refusal));
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, ticket, reply] { onFinished(ticket, reply); });
}

void HttpFetcher::abort(Ticket ticket) {
    QPointer<QNetworkReply> reply = replies_.take(ticket);
    if (!reply) return;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpFetcher::onFinished(Ticket ticket, QNetworkReply* reply) {
    replies_.remove(ticket);
    reply->deleteLater();
    FetchedPage page;
    page.url = reply->url().toString(QUrl::FullyEncoded).toStdString();
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (const QVariant refusal = reply->property(kRefusal); refusal.isValid()) {
        page.status = 0;
        page.problem = refusal.toString().toStdString();
    } else if (page.status == 0) {
        page.problem = "no answer: " + reply->errorString().toStdString();
    } else {
        // An answer with an HTTP error status is a page too, as the browser
        // would show it.
        page.bytes = reply->readAll().toStdString();
    }
    // Cookies the service set go back to the browser as well.
    if (profile_ != nullptr && page.status != 0) {
        const auto cookies =
            reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        for (const QNetworkCookie& cookie : cookies)
            profile_->cookieStore()->setCookie(cookie, reply->url());
    }
    finished(ticket, std::move(page));
}

}  // namespace web
