#pragma once
// The help of both programs: a window of our own over the HTML help pages
// that lie in "help/" beside the program (in the data folder,
// "<prefix>/share/ovat-navigator/help/", when it is installed), one book per
// program, and the notes files opened with the program the desktop
// associates with them.
//
// A program has at most one help window per book ("Tessaro HELP",
// "Quorin HELP"); asking for help again brings that window to the front.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTextBrowser;

namespace desktop {

enum class HelpBook { Tessaro, Quorin };

// "Tessaro HELP" / "Quorin HELP": the title of the book's window.
QString HelpTitle(HelpBook book);

// The folder of the help pages: "help" beside the program, or in the data
// folder of an installed program, unless set here
// (tests, a page folder elsewhere). An empty text goes back to the default.
void SetHelpFolder(const QString& folder);
QString HelpFolder();
// The contents page of a book.
QString HelpIndex(HelpBook book);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(HelpBook book, const QString& indexFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    HelpBook Book() const { return book_; }
    QTextBrowser* Browser() const { return browser_; }
    // Back to the contents page.
    void Home();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    HelpBook book_;
    QUrl index_;
    QTextBrowser* browser_;
};

// The book's window when it is open.
HelpWindow* FindHelp(HelpBook book);
// Brings the book's window to the front, or opens it on the contents page
// without taking the focus. "" when it is shown; else what is wrong, for a
// message to the user (the pages are missing).
QString ShowHelp(HelpBook book);
// Closes the book's window when it is open.
void CloseHelp(HelpBook book);

// Opens a file (a notes file, the settings file) with the program the
// desktop associates with it. "" when handed over; else the message for the
// user: the file is missing, or no program took it.
QString OpenWithDesktop(const QString& path);
// Opens a web address in the desktop's default browser; false when none
// took it.
bool OpenAddress(const QUrl& url);
// Replaces the desktop's opener (tests); an empty function restores it.
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

}  // namespace desktop
