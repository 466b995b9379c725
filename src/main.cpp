#include "frame/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZovManager"));
    frmMain window;
    window.show();
    return QApplication::exec();
}
