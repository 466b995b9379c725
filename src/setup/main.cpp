// The set-up step of an installation: makes the database files of a fresh program folder and its
// first supervisor. The console itself takes no command-line arguments and never creates a table.
#include "core/DatabaseSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

QString readLine(bool hidden) {
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (hidden && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        out() << Qt::endl;
    }
    return line;
}

int usage() {
    err() << "usage: zov-setup --databases FOLDER\n"
             "       zov-setup --first-supervisor FOLDER [--name NAME]\n"
             "  --databases         creates DB/Admin.zov and DB/Config/Config.zov when they are missing\n"
             "  --first-supervisor  creates the first supervisor of a folder that has no user yet;\n"
             "                      asks for the password on a terminal (empty: one is generated),\n"
             "                      otherwise generates one and prints it once\n";
    return 2;
}

int makeDatabases(const QString& folder) {
    QString why;
    if (!DatabaseSetup::createDatabases(folder, &why)) {
        err() << "zov-setup: " << why << Qt::endl;
        return 1;
    }
    return 0;
}

int firstSupervisor(const QString& folder, QString name) {
    if (makeDatabases(folder) != 0) return 1;
    const int users = DatabaseSetup::userCount(folder);
    if (users < 0) {
        err() << "zov-setup: the user table of " << folder << " cannot be read" << Qt::endl;
        return 1;
    }
    if (users > 0) return 0; // the installation has its users already
    const bool interactive = isatty(STDIN_FILENO);
    QString password;
    bool generated = false;
    if (interactive) {
        out() << "A new installation needs its first supervisor." << Qt::endl;
        if (name.isEmpty()) {
            out() << "User name [admin]: " << Qt::flush;
            name = readLine(false).trimmed();
        }
        for (;;) {
            out() << "Password (empty to generate one): " << Qt::flush;
            password = readLine(true).trimmed();
            if (password.isEmpty()) break;
            out() << "Password again: " << Qt::flush;
            if (readLine(true).trimmed() == password) break;
            out() << "The two entries differ; try again." << Qt::endl;
        }
    }
    if (name.isEmpty()) name = QStringLiteral("admin");
    if (password.isEmpty()) {
        password = DatabaseSetup::generatePassword();
        generated = true;
    }
    QString why;
    if (!DatabaseSetup::addSupervisor(folder, name, password, &why)) {
        err() << "zov-setup: " << why << Qt::endl;
        return 1;
    }
    out() << "First supervisor \"" << name << "\" created." << Qt::endl;
    if (generated)
        out() << "Its password, shown this once: " << password << Qt::endl
              << "Change it in the console's user administration after the first logon." << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("--databases"))
        return makeDatabases(QDir(args.at(1)).absolutePath());
    if ((args.size() == 2 || args.size() == 4) && args.at(0) == QLatin1String("--first-supervisor")) {
        QString name;
        if (args.size() == 4) {
            if (args.at(2) != QLatin1String("--name")) return usage();
            name = args.at(3).trimmed();
        }
        return firstSupervisor(QDir(args.at(1)).absolutePath(), name);
    }
    return usage();
}
