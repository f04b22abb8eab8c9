#pragma once
// The browser windows: `FrmIE`, the program's own window that holds the
// signed-in session, and `OutsideBrowser`, a plain browser window with menu
// bar and toolbar that the programs open on a page and hand to the user.
// Both only show their host's page and forward commands; the rules are in
// page_rules.h.
#include <QLabel>
#include <QMainWindow>
#include <QWidget>
#include <functional>

#include "webclient/browser/webengine_host.h"
#include "webclient/driver/page_driver.h"
#include "webclient/driver/page_rules.h"

class QStatusBar;
class QLineEdit;
class QWebEngineView;

namespace web {

class FrmIE : public QWidget, public BrowserWindow {
    Q_OBJECT
  public:
    explicit FrmIE(Program program, QWidget* parent = nullptr);
    ~FrmIE() override;

    WebEngineHost& host() { return *host_; }
    QLabel* panel(int number) const { return number == 1 ? panel1_ : panel2_; }
    QWebEngineView* view() const { return view_; }

    BrowserHost& Host() override { return *host_; }
    void Show() override;
    void Minimize() override;
    void SetTitle(const std::string& title) override;
    void SetProgress(const std::string& text) override;
    void PlaceAfterDeposit() override;
    void SetStopHandler(std::function<void()> onStop) override { onStop_ = std::move(onStop); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place(TwipSize size);
    double pxPerTwipX() const;
    double pxPerTwipY() const;

    Program program_;
    WebEngineHost* host_;
    QWebEngineView* view_;
    QStatusBar* status_;
    QLabel* panel1_;
    QLabel* panel2_;
    std::function<void()> onStop_;
};

class OutsideBrowser : public QMainWindow, public BrowserWindow {
    Q_OBJECT
  public:
    explicit OutsideBrowser(QWidget* parent = nullptr);
    ~OutsideBrowser() override;

    WebEngineHost& host() { return *host_; }

    BrowserHost& Host() override { return *host_; }
    void Show() override;
    bool HandOver() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    WebEngineHost* host_;
    QWebEngineView* view_;
    QLineEdit* address_;
    bool handedOver_ = false;
};

// Opens a page's new window (a link with a target, window.open) as an
// outside window that belongs to the user.
QWebEnginePage* OpenUserWindow();

// The page driver of a program with its real windows (FrmIE for its own
// window, OutsideBrowser for the outside ones).
std::unique_ptr<PageDriver> MakePageDriver(Program program);

// Closes the windows handed to the user. Runs by itself when the
// application's event loop ends; a program that never ran one calls it.
void CloseUserWindows();

}  // namespace web
