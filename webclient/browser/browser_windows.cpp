/*
 * Builds the two browser windows on a WebEngineHost and the page driver that uses them. FrmIE puts
 * a web view above a status bar with two panels, sizes itself in twips converted through the
 * screen's logical DPI (BrowserWindowSize, DepositWindowSize, BrowserAreaOnResize), and hides
 * instead of closing. OutsideBrowser adds a menu bar, a toolbar and an address line; after
 * HandOver it deletes itself when closed and is kept in a static list that CloseUserWindows
 * empties when the application is about to quit. Every new window a page opens goes through
 * OpenUserWindow to a handed-over OutsideBrowser.
 */
#include "webclient/browser/browser_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWebEngineView>

#include "webclient/driver/page_rules.h"
#include "webclient/fetch/http_fetcher.h"

namespace web {
namespace {

// A widget not yet on a screen gets the primary screen, so the twip conversions always have a DPI
// to use.
QScreen* screenOf(const QWidget* w) {
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

// Held as QPointer so that a window that deleted itself on close leaves a null entry and not a
// dangling pointer; deleting that null later does nothing.
std::vector<QPointer<QWidget>>& userWindows() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// Handed-over windows go with the program, before the shared profile.
void closeWithProgram(QWidget* window) {
    // The quit hook is connected only while the list is empty, that is for the first window handed
    // over since the list was last emptied.
    auto& all = userWindows();
    if (all.empty())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [] { CloseUserWindows(); });
    all.emplace_back(window);
}

}  // namespace

void CloseUserWindows() {
    // The list is moved out and the shared one cleared before any deletion, so the loop works on
    // its own copy whatever a window's destruction does to the shared list.
    auto windows = std::move(userWindows());
    userWindows().clear();
    for (const QPointer<QWidget>& w : windows) delete w.data();
}

// ----- FrmIE -----

FrmIE::FrmIE(Program program, QWidget* parent)
    : QWidget(parent, Qt::Window),
      program_(program),
      host_(new WebEngineHost(this)),
      view_(new QWebEngineView(this)),
      status_(new QStatusBar(this)),
      panel1_(new QLabel(this)),
      panel2_(new QLabel(this)) {
    // The navigator (kTessaro) and the collector get different captions.
    setWindowTitle(QString::fromUtf8(program == Program::kTessaro ? kNavigatorBrowserTitle
                                                                  : kCollectorBrowserTitle));
    view_->setPage(host_->page());
    // Links with a target and window.open from this page open as outside windows that belong to
    // the user.
    host_->page()->newWindow = [] { return OpenUserWindow(); };
    status_->setSizeGripEnabled(false);
    status_->addWidget(panel1_, 1);
    panel2_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel2_->setAlignment(Qt::AlignCenter);
    // The panel width is given in twips and becomes pixels as width × logical DPI / kTwipsPerInch.
    const int panelTwips = program == Program::kTessaro ? kStopPanelWidth : kProgressPanelWidth;
    panel2_->setFixedWidth(static_cast<int>(panelTwips * pxPerTwipX()));
    // Only the navigator's second panel is a stop button, so only it gets the text, the tip and
    // the event filter.
    if (program == Program::kTessaro) {
        panel2_->setText(QString::fromUtf8(kStopPanelText));
        panel2_->setToolTip(QString::fromUtf8(kStopPanelTip));
        panel2_->installEventFilter(this);
    }
    status_->addPermanentWidget(panel2_);
    connect(host_, &WebEngineHost::statusTextChanged, panel1_, &QLabel::setText);
    // The screen size goes to BrowserWindowSize in twips and its answer comes back in pixels; the
    // window then sits at the screen's top-left corner.
    QScreen* screen = screenOf(this);
    const QSize px = screen->geometry().size();
    place(BrowserWindowSize(program, static_cast<int>(px.width() / pxPerTwipX()),
                            static_cast<int>(px.height() / pxPerTwipY())));
    move(screen->geometry().topLeft());
}

FrmIE::~FrmIE() {
    delete view_;  // the view lets go of the page before the host deletes it
    view_ = nullptr;
}

double FrmIE::pxPerTwipX() const {
    return screenOf(this)->logicalDotsPerInchX() / kTwipsPerInch;
}
double FrmIE::pxPerTwipY() const {
    return screenOf(this)->logicalDotsPerInchY() / kTwipsPerInch;
}

void FrmIE::place(TwipSize size) {
    resize(static_cast<int>(size.width * pxPerTwipX()),
           static_cast<int>(size.height * pxPerTwipY()));
}

void FrmIE::Show() {
    if (isMinimized())
        showNormal();
    else
        show();
}

void FrmIE::Minimize() {
    showMinimized();
}

void FrmIE::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void FrmIE::SetProgress(const std::string& text) {
    if (program_ == Program::kQuorin) panel2_->setText(QString::fromStdString(text));
}

void FrmIE::PlaceAfterDeposit() {
    QScreen* screen = screenOf(this);
    const QSize px = screen->geometry().size();
    place(DepositWindowSize(static_cast<int>(px.width() / pxPerTwipX()),
                            static_cast<int>(px.height() / pxPerTwipY())));
    setWindowTitle(QString::fromUtf8(kNavigatorBrowserTitle));
}

// The status bar is pinned to the bottom at its hinted height on every resize, including while
// minimized.
void FrmIE::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int statusHeight = status_->sizeHint().height();
    status_->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // view_ is null once the destructor has deleted it, and a minimized window keeps the view as
    // it was.
    if (isMinimized() || view_ == nullptr) return;
    const double tx = pxPerTwipX(), ty = pxPerTwipY();
    BrowserArea area =
        BrowserAreaOnResize(static_cast<int>(width() / tx), static_cast<int>(height() / ty),
                            static_cast<int>(view_->y() / ty), static_cast<int>(statusHeight / ty));
    // BrowserAreaOnResize answers in twips; a width or height of zero or less keeps the view's
    // current size on that side.
    const int w = area.width > 0 ? static_cast<int>(area.width * tx) : view_->width();
    const int h = area.height > 0 ? static_cast<int>(area.height * ty) : view_->height();
    view_->setGeometry(0, 0, w, h);
}

void FrmIE::closeEvent(QCloseEvent* event) {
    // The window holds the session: closing it only hides it.
    event->ignore();
    hide();
}

// A mouse release on the stop panel runs the stop handler when one is set and is consumed either
// way.
bool FrmIE::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel2_ && event->type() == QEvent::MouseButtonRelease) {
        if (onStop_) onStop_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ----- OutsideBrowser -----

OutsideBrowser::OutsideBrowser(QWidget* parent)
    : QMainWindow(parent),
      host_(new WebEngineHost(this)),
      view_(new QWebEngineView(this)),
      address_(new QLineEdit(this)) {
    // Same page wiring as FrmIE: the view shows the host's page, and new windows become outside
    // windows.
    view_->setPage(host_->page());
    host_->page()->newWindow = [] { return OpenUserWindow(); };
    setCentralWidget(view_);
    setWindowTitle(QStringLiteral("OVAT"));
    resize(1024, 768);

    // The view's own page actions are used, so their enabled state follows the page's history and
    // loading; the menu and the toolbar share the same four.
    auto* back = view_->pageAction(QWebEnginePage::Back);
    auto* forward = view_->pageAction(QWebEnginePage::Forward);
    auto* reload = view_->pageAction(QWebEnginePage::Reload);
    auto* stop = view_->pageAction(QWebEnginePage::Stop);
    back->setText(QStringLiteral("戻る"));
    forward->setText(QStringLiteral("進む"));
    reload->setText(QStringLiteral("更新"));
    stop->setText(QStringLiteral("中止"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("閉じる(&C)"), this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->addActions({back, forward, reload, stop});

    QToolBar* bar = addToolBar(QStringLiteral("ナビゲーション"));
    bar->addActions({back, forward, reload, stop});
    bar->addWidget(address_);
    // QUrl::fromUserInput completes text typed without a scheme; an invalid result is ignored, and
    // an empty body makes the navigation a GET.
    connect(address_, &QLineEdit::returnPressed, this, [this] {
        const QUrl url = QUrl::fromUserInput(address_->text());
        if (url.isValid()) host_->Navigate(url.toString().toStdString(), "");
    });
    connect(host_->page(), &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { address_->setText(url.toString(QUrl::RemoveUserInfo)); });
    connect(host_->page(), &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(host_, &WebEngineHost::statusTextChanged, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
}

OutsideBrowser::~OutsideBrowser() {
    // Deleted first, as in FrmIE, so the view lets go of the page before the host deletes it.
    delete view_;
    view_ = nullptr;
}

void OutsideBrowser::Show() {
    menuBar()->show();
    show();
    raise();
}

// Marks the host as a user window for the request rules, lets Qt delete the window when it closes
// and registers it to close with the program; true tells the caller to forget it.
bool OutsideBrowser::HandOver() {
    handedOver_ = true;
    host_->SetUserWindow(true);
    setAttribute(Qt::WA_DeleteOnClose);
    closeWithProgram(this);
    return true;
}

// After HandOver a close really closes, and with WA_DeleteOnClose deletes the window.
void OutsideBrowser::closeEvent(QCloseEvent* event) {
    if (handedOver_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Still in the program's hands: hide it; the program closes it.
    event->ignore();
    hide();
}

// The window owns itself once handed over; the engine loads the new window's content into the
// returned page.
QWebEnginePage* OpenUserWindow() {
    auto* window = new OutsideBrowser();
    window->HandOver();
    window->Show();
    return window->host().page();
}

// The driver gets factories for its own window (FrmIE) and for outside windows (OutsideBrowser);
// only the collector (kQuorin) also gets an HttpFetcher on the shared profile.
std::unique_ptr<PageDriver> MakePageDriver(Program program) {
    auto driver = std::make_unique<PageDriver>(
        program, [program] { return std::make_unique<FrmIE>(program); },
        [] { return std::make_unique<OutsideBrowser>(); });
    // The collector may fetch the pages it only reads without the browser.
    if (program == Program::kQuorin)
        driver->SetFetcher(std::make_unique<HttpFetcher>(SharedProfile()));
    return driver;
}

}  // namespace web
