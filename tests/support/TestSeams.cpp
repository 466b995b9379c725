#include "TestSeams.h"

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
