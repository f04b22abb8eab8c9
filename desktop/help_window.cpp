/*
 * Keeps at most one help window per book in a two-slot table of guarded pointers. ShowHelp raises
 * the window in the book's slot, or creates a new one on the book's contents page. A window clears
 * its own slot when it closes and then deletes itself. The page folder is the one set by
 * SetHelpFolder, else the installed data folder, else the program's directory. Files and addresses
 * are opened through an opener that can be replaced and otherwise falls back to QDesktopServices.
 */
#include "desktop/help_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <array>

#include "shared/settings/home.h"

namespace desktop {

namespace {

// Empty means no folder was set, so SetHelpFolder with an empty text brings back the default
// lookup in HelpFolder.
QString helpFolderSet;
// QPointer becomes null when its window is deleted, so FindHelp returns null rather than a deleted
// window.
std::array<QPointer<HelpWindow>, 2> openWindows;
std::function<bool(const QUrl&)> desktopOpener;

// Any book other than Tessaro uses slot 1.
size_t slot(HelpBook book) {
    return book == HelpBook::Tessaro ? 0 : 1;
}

QString bookFolder(HelpBook book) {
    return book == HelpBook::Tessaro ? QStringLiteral("tessaro") : QStringLiteral("quorin");
}

}  // namespace

QString HelpTitle(HelpBook book) {
    return book == HelpBook::Tessaro ? QStringLiteral("Tessaro HELP")
                                     : QStringLiteral("Quorin HELP");
}

void SetHelpFolder(const QString& folder) {
    helpFolderSet = folder;
}

QString HelpFolder() {
    if (!helpFolderSet.isEmpty()) return helpFolderSet;
    // Installed, the pages lie in the data folder; built, beside the program.
    const std::string installed = 設定::InstalledDataFolder();
    // An empty installed folder means the program runs where it was built, so the pages are looked
    // up beside the executable.
    const QString folder = installed.empty() ? QCoreApplication::applicationDirPath()
                                             : QString::fromStdString(installed);
    return QDir(folder).filePath(QStringLiteral("help"));
}

QString HelpIndex(HelpBook book) {
    return QDir(HelpFolder()).filePath(bookFolder(book) + QStringLiteral("/index.html"));
}

HelpWindow::HelpWindow(HelpBook book, const QString& indexFile, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book), index_(QUrl::fromLocalFile(indexFile)) {
    // The window deletes itself when closed, so the windows made by ShowHelp need no parent or
    // owner.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(HelpTitle(book));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* home = button(QStringLiteral("目次"), "helpHome");
    QPushButton* back = button(QStringLiteral("戻る"), "helpBack");
    QPushButton* forward = button(QStringLiteral("進む"), "helpForward");
    buttons->addStretch(1);
    QPushButton* close = button(QStringLiteral("閉じる"), "helpClose");
    layout->addLayout(buttons);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_, 1);
    // The buttons start disabled; from here on the browser's history signals keep them enabled or
    // disabled.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(home, &QPushButton::clicked, this, [this] { Home(); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    browser_->setSource(index_);
    resize(760, 600);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::closeEvent(QCloseEvent* event) {
    // The slot is cleared only while it still points at this window, so closing an older window
    // cannot unregister a newer one of the same book.
    QPointer<HelpWindow>& open = openWindows[slot(book_)];
    if (open == this) open = nullptr;
    QWidget::closeEvent(event);
}

void HelpWindow::Home() {
    browser_->setSource(index_);
}

HelpWindow* FindHelp(HelpBook book) {
    return openWindows[slot(book)].data();
}

QString ShowHelp(HelpBook book) {
    if (HelpWindow* open = FindHelp(book)) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return {};
    }
    const QString index = HelpIndex(book);
    // The file is checked only when no window is open, so an open window is raised even if its
    // pages have gone; the message shows the path with native separators.
    if (!QFileInfo(index).isFile())
        return QStringLiteral("ヘルプのページが見つかりません: ") + QDir::toNativeSeparators(index);
    auto* window = new HelpWindow(book, index);
    openWindows[slot(book)] = window;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    return {};
}

void CloseHelp(HelpBook book) {
    if (HelpWindow* open = FindHelp(book)) open->close();
}

QString OpenWithDesktop(const QString& path) {
    if (!QFileInfo(path).isFile()) return path + QStringLiteral(" が見つかりません");
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!OpenAddress(url)) return path + QStringLiteral(" を開くプログラムがありません");
    return {};
}

bool OpenAddress(const QUrl& url) {
    // An empty std::function tests false, so after SetDesktopOpener with an empty function the
    // desktop services are used again.
    return desktopOpener ? desktopOpener(url) : QDesktopServices::openUrl(url);
}

void SetDesktopOpener(std::function<bool(const QUrl&)> opener) {
    desktopOpener = std::move(opener);
}

}  // namespace desktop
