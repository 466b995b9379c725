#include "TestSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace TestSeams {

int ScriptedMessageBoxes::show(const QString& text, int style, const QString& title) {
    const ShownBox box{text, title, style};
    shown << box;
    if (onShow) onShow(box);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return (style & 0x0F) == Seams::YesNo ? Seams::AnswerYes : Seams::AnswerOk;
}

void FakeClock::pauseThen(int milliseconds, QObject* context, std::function<void()> then) {
    pauses << milliseconds;
    QTimer::singleShot(0, context, std::move(then));
}

SeenBox ShowForReal(Installed& seams, const std::function<int()>& show) {
    SeenBox seen;
    Seams::setMessages(nullptr); // the desk's own, made on first use
    // Looks for the box from inside its own event loop.
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        look.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) seen.labels << label->text();
        if (const auto* items = box->findChild<QPlainTextEdit*>()) seen.items = items->toPlainText();
        seen.frame = box->frameGeometry();
        seen.screen = box->screen()->availableGeometry();
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window != box && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint))
                seen.above << window->objectName();
        if (const QCursor* pointer = QApplication::overrideCursor())
            seen.busyPointer = pointer->shape() != Qt::ArrowCursor;
        QAbstractButton* first = nullptr;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty() && b->isVisible()) {
                first = b;
                break;
            }
        if (first) {
            seen.button = first->text();
            const QRect inBox(first->mapTo(box, QPoint(0, 0)), first->size());
            seen.buttonInSight = box->rect().contains(inBox) && seen.screen.contains(seen.frame);
            first->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->done(0);
        }
    });
    look.start();
    seen.answer = show();
    look.stop();
    auto scripted = std::make_unique<ScriptedMessageBoxes>();
    seams.messages = scripted.get();
    Seams::setMessages(std::move(scripted));
    return seen;
}

Installed::Installed() {
    auto m = std::make_unique<ScriptedMessageBoxes>();
    auto p = std::make_unique<RecordingProcess>();
    auto l = std::make_unique<RecordingLauncher>();
    auto c = std::make_unique<FakeClock>();
    auto pr = std::make_unique<FakePrinters>();
    auto d = std::make_unique<ScriptedDialogs>();
    messages = m.get();
    process = p.get();
    launcher = l.get();
    clock = c.get();
    printers = pr.get();
    dialogs = d.get();
    Seams::setMessages(std::move(m));
    Seams::setProcess(std::move(p));
    Seams::setLauncher(std::move(l));
    Seams::setClock(std::move(c));
    Seams::setPrinters(std::move(pr));
    Seams::setDialogs(std::move(d));
}

Installed::~Installed() {
    Seams::resetAll();
}

} // namespace TestSeams
