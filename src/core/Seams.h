#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QDialog;
class QObject;
class QPrinter;
class QWidget;

// The few places where the console meets the user's desk or the operating system. Each is a small
// interface with a real implementation installed at start; tests install doubles that answer from
// a script and record what was asked, so no test ever waits on a real modal box or a real pause.
namespace Seams {

// Message-box styles and answers are the classic values: buttons 0 OK, 1 OK/Cancel, 4 Yes/No;
// icons 16 stop, 32 question, 48 exclamation, 64 information; answers 1 OK, 2 Cancel, 6 Yes, 7 No.
enum MsgStyle : int {
    OkOnly = 0,
    OkCancel = 1,
    YesNo = 4,
    IconStop = 16,
    IconQuestion = 32,
    IconExclamation = 48,
    IconInformation = 64,
};
enum MsgAnswer : int { AnswerNone = 0, AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows an application-modal box and returns the answer, 0 when it could not be shown.
    virtual int show(const QString& text, int style, const QString& title) = 0;
    // A box that names many things after its text: its text is `head` followed by each item and one
    // blank. However many there are, the box fits the screen: the items scroll inside it and its
    // buttons stay in sight. Shown as show() shows that text unless the seam knows better.
    virtual int showList(const QString& head, const QStringList& items, int style, const QString& title);
};

class Process {
public:
    virtual ~Process() = default;
    // Ends the process at once, as the classic End statement did. A test double returns, so callers
    // return right after calling it.
    virtual void exitNow(int code) = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Opens a web address in the desktop's browser; false when it could not be handed over.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens a file in the desktop's default program for it; false when it could not be handed over
    // (the real opener: see openerWait()).
    virtual bool openDocument(const QString& path) = 0;
};

// How long the real opener waits for the desktop's verdict (`xdg-open`) on a file or an address:
// one that could not be started or exits with anything but 0 has opened nothing; one still running
// when the wait is over has handed it to a program that shows it. Tests shorten the wait.
constexpr int DefaultOpenerWait = 3000;
int openerWait();
void setOpenerWait(int milliseconds);

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
    // A fixed pause of the user-interface thread (the classic Sleep).
    virtual void pause(int milliseconds) = 0;
    // The same pause without holding up the user-interface thread: `then` runs on the event loop
    // once it has passed, unless `context` is gone by then.
    virtual void pauseThen(int milliseconds, QObject* context, std::function<void()> then);
    QDate today() { return now().date(); }
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual bool hasPrinter() = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs one of the console's own modal windows and returns its result code.
    virtual int exec(QDialog* dialog) = 0;
    // The file chooser; the empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // The platform's printer dialog; true when the user confirmed.
    virtual bool printerDialog(QPrinter* printer, QWidget* parent) = 0;
};

// The console's own name: the title of a box that has none of its own.
QString ConsoleName();

// A list box's whole text: the head, then each item followed by one blank.
QString ListText(const QString& head, const QStringList& items);

MessageBoxes& messages();
Process& process();
Launcher& launcher();
Clock& clock();
Printers& printers();
Dialogs& dialogs();

void setMessages(std::unique_ptr<MessageBoxes> seam);
void setProcess(std::unique_ptr<Process> seam);
void setLauncher(std::unique_ptr<Launcher> seam);
void setClock(std::unique_ptr<Clock> seam);
void setPrinters(std::unique_ptr<Printers> seam);
void setDialogs(std::unique_ptr<Dialogs> seam);

// Puts the real implementation back into every seam.
void resetAll();

} // namespace Seams
