#include "core/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace Seams {
namespace {

class RealMessageBoxes : public MessageBoxes {
public:
    int show(const QString& text, int style, const QString& title) override {
        if (!qApp) return AnswerNone;
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        box.setWindowModality(Qt::ApplicationModal);
        switch (style & 0xF0) {
        case IconStop:
            box.setIcon(QMessageBox::Critical);
            break;
        case IconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case IconExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case IconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        QAbstractButton* ok = nullptr;
        QAbstractButton* cancel = nullptr;
        QAbstractButton* yes = nullptr;
        QAbstractButton* no = nullptr;
        switch (style & 0x0F) {
        case OkCancel:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
        case YesNo:
            yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            break;
        default:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            break;
        }
        if (cancel) box.setEscapeButton(cancel);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked == nullptr) return cancel ? AnswerCancel : (ok ? AnswerOk : AnswerNone);
        if (clicked == ok) return AnswerOk;
        if (clicked == cancel) return AnswerCancel;
        if (clicked == yes) return AnswerYes;
        if (clicked == no) return AnswerNo;
        return AnswerNone;
    }
};

class RealProcess : public Process {
public:
    void exitNow(int code) override {
        std::fflush(nullptr);
        std::_Exit(code);
    }
};

class RealLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override {
        if (program.isEmpty()) return false;
        return QProcess::startDetached(program, arguments);
    }
    bool openUrl(const QUrl& url) override {
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
        return QDesktopServices::openUrl(url);
    }
    bool openDocument(const QString& path) override {
        if (!QFileInfo::exists(path)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

class RealClock : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
    void pause(int milliseconds) override {
        if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

class RealPrinters : public Printers {
public:
    bool hasPrinter() override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
};

class RealDialogs : public Dialogs {
public:
    int exec(QDialog* dialog) override { return dialog ? dialog->exec() : 0; }
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
    bool printerDialog(QPrinter* printer, QWidget* parent) override {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

template <class T> std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> seam;
    return seam;
}

template <class Interface, class Real> Interface& get() {
    auto& s = slot<Interface>();
    if (!s) s = std::make_unique<Real>();
    return *s;
}

} // namespace

void Clock::pauseThen(int milliseconds, QObject* context, std::function<void()> then) {
    QTimer::singleShot(qMax(0, milliseconds), context, std::move(then));
}

MessageBoxes& messages() {
    return get<MessageBoxes, RealMessageBoxes>();
}
Process& process() {
    return get<Process, RealProcess>();
}
Launcher& launcher() {
    return get<Launcher, RealLauncher>();
}
Clock& clock() {
    return get<Clock, RealClock>();
}
Printers& printers() {
    return get<Printers, RealPrinters>();
}
Dialogs& dialogs() {
    return get<Dialogs, RealDialogs>();
}

void setMessages(std::unique_ptr<MessageBoxes> seam) {
    slot<MessageBoxes>() = std::move(seam);
}
void setProcess(std::unique_ptr<Process> seam) {
    slot<Process>() = std::move(seam);
}
void setLauncher(std::unique_ptr<Launcher> seam) {
    slot<Launcher>() = std::move(seam);
}
void setClock(std::unique_ptr<Clock> seam) {
    slot<Clock>() = std::move(seam);
}
void setPrinters(std::unique_ptr<Printers> seam) {
    slot<Printers>() = std::move(seam);
}
void setDialogs(std::unique_ptr<Dialogs> seam) {
    slot<Dialogs>() = std::move(seam);
}

void resetAll() {
    slot<MessageBoxes>().reset();
    slot<Process>().reset();
    slot<Launcher>().reset();
    slot<Clock>().reset();
    slot<Printers>().reset();
    slot<Dialogs>().reset();
}

} // namespace Seams
