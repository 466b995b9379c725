#include "core/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace Seams {
namespace {

QMessageBox::Icon iconOf(int style) {
    switch (style & 0xF0) {
    case IconStop:
        return QMessageBox::Critical;
    case IconQuestion:
        return QMessageBox::Question;
    case IconExclamation:
        return QMessageBox::Warning;
    case IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The picture a style's icon shows, as a message box of the platform shows it.
std::optional<QStyle::StandardPixmap> pixmapOf(int style) {
    switch (iconOf(style)) {
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return std::nullopt;
    }
}

// The buttons of a style, on a QMessageBox or a QDialogButtonBox alike, and the answer a click
// on one of them gives.
struct Buttons {
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;

    template <class Box> static Buttons add(Box& box, int style) {
        Buttons b;
        switch (style & 0x0F) {
        case OkCancel:
            b.ok = box.addButton(QStringLiteral("确定"), Box::AcceptRole);
            b.cancel = box.addButton(QStringLiteral("取消"), Box::RejectRole);
            break;
        case YesNo:
            b.yes = box.addButton(QStringLiteral("是(&Y)"), Box::YesRole);
            b.no = box.addButton(QStringLiteral("否(&N)"), Box::NoRole);
            break;
        default:
            b.ok = box.addButton(QStringLiteral("确定"), Box::AcceptRole);
            break;
        }
        return b;
    }
    int answer(QAbstractButton* clicked) const {
        if (clicked == nullptr) return cancel ? AnswerCancel : (ok ? AnswerOk : AnswerNone);
        if (clicked == ok) return AnswerOk;
        if (clicked == cancel) return AnswerCancel;
        if (clicked == yes) return AnswerYes;
        if (clicked == no) return AnswerNo;
        return AnswerNone;
    }
};

// A box's title: its own, or the console's name, never the executable's.
QString titleOf(const QString& title) {
    return title.isEmpty() ? ConsoleName() : title;
}

// How wide a window must be for the window manager to draw its whole title: the text in a bold
// title font beside the bar's icon and its three buttons, each about as wide as the bar is high,
// with a margin of one more on either side.
int titleBarWidth(const QWidget& window, const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                             metrics.height() + 8);
    return metrics.horizontalAdvance(title) + 6 * bar;
}

// While a box is open nothing covers it and the pointer is the normal one: a notice kept above the
// other windows steps aside, and the busy pointer of the work waiting on the answer is lifted. Both
// come back when the box closes, for the work goes on.
class BoxInSight : public QObject {
public:
    BoxInSight() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !window->isModal() &&
                (window->windowFlags() & Qt::WindowStaysOnTopHint))
                m_covering << window;
        for (const QPointer<QWidget>& window : m_covering) {
            window->installEventFilter(this);
            window->hide();
        }
        while (const QCursor* pointer = QGuiApplication::overrideCursor()) {
            m_pointers.prepend(*pointer);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~BoxInSight() override {
        for (const QCursor& pointer : m_pointers)
            QGuiApplication::setOverrideCursor(pointer);
        for (const QPointer<QWidget>& window : m_covering)
            if (window) {
                window->removeEventFilter(this);
                window->show();
            }
    }
    BoxInSight(const BoxInSight&) = delete;
    BoxInSight& operator=(const BoxInSight&) = delete;

protected:
    // A notice closed while the box is open stays closed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            m_covering.removeAll(QPointer<QWidget>(static_cast<QWidget*>(watched)));
        return false;
    }

private:
    QList<QPointer<QWidget>> m_covering;
    QList<QCursor> m_pointers;
};

class RealMessageBoxes : public MessageBoxes {
public:
    int show(const QString& text, int style, const QString& title) override {
        if (!qApp) return AnswerNone;
        BoxInSight inSight;
        QMessageBox box;
        box.setWindowTitle(titleOf(title));
        box.setText(text);
        box.setWindowModality(Qt::ApplicationModal);
        box.setIcon(iconOf(style));
        const Buttons buttons = Buttons::add(box, style);
        if (buttons.cancel) box.setEscapeButton(buttons.cancel);
        // The box sizes itself to its layout, which this strut makes wide enough for the title.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()) -
                                              grid->contentsMargins().left() -
                                              grid->contentsMargins().right(),
                                          0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        box.exec();
        return buttons.answer(box.clickedButton());
    }

    int showList(const QString& head, const QStringList& items, int style, const QString& title) override {
        if (!qApp) return AnswerNone;
        const QString text = ListText(head, items);
        if (fitsOrdinaryBox(text)) return show(text, style, title);
        BoxInSight inSight;
        // The items one a line in a read-only box of their own, which lays out only the lines in
        // sight: ten thousand names show as fast as ten.
        QDialog box;
        box.setWindowTitle(titleOf(title));
        box.setMinimumWidth(titleBarWidth(box, box.windowTitle()));
        box.setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(&box);
        auto* top = new QHBoxLayout;
        if (const std::optional<QStyle::StandardPixmap> icon = pixmapOf(style)) {
            auto* picture = new QLabel(&box);
            const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
            picture->setPixmap(box.style()->standardIcon(*icon, nullptr, &box).pixmap(size, size));
            picture->setAlignment(Qt::AlignTop);
            top->addWidget(picture);
        }
        top->addWidget(new QLabel(head, &box), 1);
        layout->addLayout(top);
        auto* list = new QPlainTextEdit(&box);
        list->setObjectName(QStringLiteral("items"));
        list->setReadOnly(true);
        list->setPlainText(items.join(u'\n'));
        layout->addWidget(list, 1);
        auto* row = new QDialogButtonBox(&box);
        const Buttons buttons = Buttons::add(*row, style);
        layout->addWidget(row);
        QAbstractButton* clicked = nullptr;
        QObject::connect(row, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* b) {
            clicked = b;
            box.done(0);
        });
        if (auto* first = qobject_cast<QPushButton*>(buttons.ok ? buttons.ok : buttons.yes))
            first->setDefault(true);
        // As high as half the screen, whatever the count.
        const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 800, 600);
        box.resize(std::min(480, screen.width()),
                   std::min(std::max(240, screen.height() / 2), screen.height()));
        box.exec();
        return buttons.answer(clicked);
    }

private:
    // A text short enough for an ordinary box well inside the screen.
    static bool fitsOrdinaryBox(const QString& text) {
        constexpr qsizetype Measured = 2000; // beyond this no box is short; measuring costs time
        if (text.size() > Measured) return false;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int height = screen ? screen->availableGeometry().height() : 600;
        const QRect needed = QFontMetrics(QApplication::font())
                                 .boundingRect(QRect(0, 0, 420, 1 << 20), Qt::TextWordWrap, text);
        return needed.height() <= height / 2;
    }
};

class RealProcess : public Process {
public:
    void exitNow(int code) override {
        std::fflush(nullptr);
        std::_Exit(code);
    }
};

int& openerWaitSetting() {
    static int milliseconds = DefaultOpenerWait;
    return milliseconds;
}

// Hands a file or an address to the desktop's opener and waits for its verdict (see openerWait()).
// An opener still running then is left to end on its own: it keeps the program it started. One still
// running when the console ends goes with the application object (the program it started stays).
bool handOver(const QString& target) {
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({target});
    // Nothing waits on what it prints, so it can never stall on a full pipe.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(openerWait())) {
        delete opener;
        return false;
    }
    if (opener->waitForFinished(openerWait())) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened;
    }
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
}

class RealLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override {
        if (program.isEmpty()) return false;
        return QProcess::startDetached(program, arguments);
    }
    bool openUrl(const QUrl& url) override {
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
        return handOver(url.toString(QUrl::FullyEncoded));
    }
    bool openDocument(const QString& path) override {
        if (!QFileInfo::exists(path)) return false;
        return handOver(QFileInfo(path).absoluteFilePath());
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
    // There is always somewhere to print: besides the installed printers, Qt's own PDF output, whose
    // file the printer dialog asks for when no printer is installed.
    bool hasPrinter() override { return true; }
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

int openerWait() {
    return openerWaitSetting();
}

void setOpenerWait(int milliseconds) {
    openerWaitSetting() = milliseconds > 0 ? milliseconds : DefaultOpenerWait;
}

QString ConsoleName() {
    return QStringLiteral("Zov代理版管理端");
}

QString ListText(const QString& head, const QStringList& items) {
    QString text = head;
    for (const QString& item : items)
        text += item + QLatin1Char(' ');
    return text;
}

int MessageBoxes::showList(const QString& head, const QStringList& items, int style, const QString& title) {
    return show(ListText(head, items), style, title);
}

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
