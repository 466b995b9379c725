#include "FakeOpener.h"

#include "core/Seams.h"

#include <QFile>
#include <csignal>
#include <sys/types.h>

namespace {

constexpr int ShortWait = 300;

QString script(FakeOpener::Behaviour behaviour) {
    QString tail;
    switch (behaviour) {
    case FakeOpener::Opens:
        tail = QStringLiteral("exit 0\n");
        break;
    case FakeOpener::FindsNothing:
        tail = QStringLiteral("exit 3\n");
        break;
    default:
        tail = QStringLiteral("echo $$ >> \"$(dirname \"$0\")/running\"\nexec sleep 60\n");
        break;
    }
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/handed\"\n") + tail;
}

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

} // namespace

FakeOpener::FakeOpener(Behaviour behaviour) : oldPath(qgetenv("PATH")) {
    if (behaviour != Missing) {
        QFile f(bin.filePath(QStringLiteral("xdg-open")));
        if (f.open(QIODevice::WriteOnly)) f.write(script(behaviour).toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Without an opener of its own, the PATH holds nothing else that could stand in.
    const QByteArray folder = QFile::encodeName(bin.path());
    qputenv("PATH", behaviour == Missing ? folder : folder + ':' + oldPath);
    Seams::setLauncher(nullptr);
    Seams::setOpenerWait(ShortWait);
}

FakeOpener::~FakeOpener() {
    for (const QString& pid : linesOf(bin.filePath(QStringLiteral("running"))))
        ::kill(pid_t(pid.toInt()), SIGTERM);
    Seams::setOpenerWait(Seams::DefaultOpenerWait);
    qputenv("PATH", oldPath);
}

QStringList FakeOpener::handed() const {
    return linesOf(bin.filePath(QStringLiteral("handed")));
}
