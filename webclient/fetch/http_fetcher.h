#pragma once
// The page fetcher of the programs: Qt's network access on the window
// thread, with the cookies, user agent and languages of the browser's
// profile. The browser's cookies are followed as they change (sign-in,
// a session renewed), and cookies the service sets on a fetched page go
// back to the browser, so both hold the same session.
#include <QHash>
#include <QObject>
#include <QPointer>

#include "webclient/fetch/page_fetcher.h"

class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineProfile;

namespace web {

class HttpFetcher : public QObject, public PageFetcher {
    Q_OBJECT
  public:
    explicit HttpFetcher(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~HttpFetcher() override;

    // The longest a request may take on the wire.
    int transferTimeoutMs = 60000;

  protected:
    void send(Ticket ticket, const FetchRequest& request) override;
    void abort(Ticket ticket) override;

  private:
    void onFinished(Ticket ticket, QNetworkReply* reply);

    QPointer<QWebEngineProfile> profile_;
    QNetworkAccessManager* network_;
    QHash<Ticket, QPointer<QNetworkReply>> replies_;
};

}  // namespace web
