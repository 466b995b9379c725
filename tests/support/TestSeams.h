#pragma once

#include "core/Seams.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// Test doubles of the seams. Each records what the code asked for; answers come from a script.
namespace TestSeams {

struct ShownBox {
    QString text;
    QString title;
    int style = 0;
    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0xF0; }
};

class ScriptedMessageBoxes : public Seams::MessageBoxes {
public:
    // Answers in order; when the script runs out, the box is answered with its first button
    // (OK or Yes). `onShow` runs while the box is "open", for tests that act at that moment.
    std::deque<int> answers;
    QList<ShownBox> shown;
    std::function<void(const ShownBox&)> onShow;
    int show(const QString& text, int style, const QString& title) override;
};

class RecordingProcess : public Seams::Process {
public:
    QList<int> exits;
    // Runs at the moment the process would end, for tests that look at what is left then.
    std::function<void(int)> onExit;
    void exitNow(int code) override {
        exits << code;
        if (onExit) onExit(code);
    }
};

class RecordingLauncher : public Seams::Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QList<QUrl> urls;
    QStringList documents;
    bool succeed = true;
    bool startProgram(const QString& program, const QStringList& arguments) override {
        started << Start{program, arguments};
        return succeed;
    }
    bool openUrl(const QUrl& url) override {
        urls << url;
        return succeed;
    }
    bool openDocument(const QString& path) override {
        documents << path;
        return succeed;
    }
};

class FakeClock : public Seams::Clock {
public:
    QDateTime current = QDateTime(QDate(2009, 6, 10), QTime(14, 3, 5));
    QList<int> pauses;
    QDateTime now() override { return current; }
    void pause(int milliseconds) override { pauses << milliseconds; }
    // Recorded like a pause; the continuation runs on the next pass of the event loop.
    void pauseThen(int milliseconds, QObject* context, std::function<void()> then) override;
};

class FakePrinters : public Seams::Printers {
public:
    bool present = true;
    bool hasPrinter() override { return present; }
};

class ScriptedDialogs : public Seams::Dialogs {
public:
    // Called with each dialog the code runs; its answer is the dialog's result.
    std::function<int(QDialog*)> onExec = [](QDialog*) { return 0; };
    QStringList fileAnswers;
    bool printerAnswer = false;
    int printerDialogs = 0;
    int exec(QDialog* dialog) override { return onExec(dialog); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    bool printerDialog(QPrinter*, QWidget*) override {
        ++printerDialogs;
        return printerAnswer;
    }
};

// What a box of the desk's own looked like while it was open.
struct SeenBox {
    bool shown = false;
    QString title;
    QStringList labels; // the texts of its labels, in order
    QString items;      // the text of its scrolling list, when it has one
    QRect frame;        // on the screen, frame included
    QRect screen;       // the screen's available part
    QString button;     // the first button's text
    bool buttonInSight = false;
    QStringList above;        // other windows in sight that are kept above the rest, by name
    bool busyPointer = false; // a pointer other than the normal arrow is forced on the application
    int answer = 0;
};

class Installed;
// Runs `show` with the desk's own message boxes in place of the scripted ones. The first box that
// opens is looked at as soon as it is open and answered with its first button, so nothing waits for
// a hand; afterwards fresh scripted boxes are installed again.
SeenBox ShowForReal(Installed& seams, const std::function<int()>& show);

// Installs a fresh double in every seam and gives access to them; resets the seams when it ends.
class Installed {
public:
    Installed();
    ~Installed();
    ScriptedMessageBoxes* messages;
    RecordingProcess* process;
    RecordingLauncher* launcher;
    FakeClock* clock;
    FakePrinters* printers;
    ScriptedDialogs* dialogs;
};

} // namespace TestSeams
