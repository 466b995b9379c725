// The child of the kill harness: saves through one save path in a loop until it is killed.
//
//   zov-kill-child SCENARIO FOLDER FIRST_ID
//
// Save ids run from FIRST_ID upwards. It writes "ready" once it is set up, then the id of every save
// that returned success, one line each, to file descriptor 3; a line is written only after its save
// has returned.

#include "KillScenario.h"
#include "TestSeams.h"

#include "core/ClsUser.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int ReportFd = 3;

void report(const QByteArray& line) {
    const QByteArray out = line + '\n';
    // One write per line: the pipe takes it whole or not at all.
    if (::write(ReportFd, out.constData(), static_cast<size_t>(out.size())) != out.size()) std::_Exit(3);
}

} // namespace

int main(int argc, char** argv) {
    // Ends with the test that started it, whatever way the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) return 4;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: zov-kill-child SCENARIO FOLDER FIRST_ID\n");
        return 2;
    }
    const KillHarness::Scenario* scenario = KillHarness::Find(QString::fromLocal8Bit(argv[1]));
    if (!scenario) {
        std::fprintf(stderr, "no scenario %s\n", argv[1]);
        return 2;
    }
    const qint64 first = QByteArray(argv[3]).toLongLong();

    // The password's cost is no part of what a kill can break; the real cost only slows the loop.
    PasswordHash::useTestCost();
    ProgramFolder::setRoot(QString::fromLocal8Bit(argv[2]));
    TestSeams::Installed seams;
    CurrentUser = std::make_shared<ClsUser>();
    CurrentUser->setUserName(QStringLiteral("主管"));
    CurrentUser->setUserAuth(ClsUser::Supervisor);

    const KillHarness::Saver save = scenario->start(seams);
    report(QByteArrayLiteral("ready"));
    for (qint64 id = first; id < first + KillHarness::IdsPerRun; ++id) {
        if (save(id)) report(QByteArray::number(id));
        seams.messages->shown.clear();
    }
    // Waits for the kill.
    for (;;)
        ::pause();
}
