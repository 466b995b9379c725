// A deliberate leak of 100 bytes in a slot that a button's click signal runs: the stack of the
// allocation passes through Qt's signal and event code, as a leak of the console's own would.
// make test-sanitize runs it under the project's suppressions and fails unless it is reported.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

namespace {

// Kept out of line, so that the report names it.
[[gnu::noinline]] void leakFromSlot() {
    char* volatile lost = new char[100];
    lost[0] = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &leakFromSlot);
    QTimer::singleShot(0, &button, [&button] {
        button.click();
        QApplication::quit();
    });
    return QApplication::exec();
}
