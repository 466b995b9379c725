// Kill at any instant, lose nothing: every save path of the table runs in a child process that is
// killed with SIGKILL at random instants and started again; after every kill the databases must
// pass SQLite's integrity check, every save reported before the kill must be there whole, and no
// save may be there in part. Each path's run must land at least three of its kills inside a
// transaction (a journal of the write left beside its database); the last kills of a run short of
// that wait for a write in progress instead of a random instant.
//
// ZOV_KILLS sets the number of kills over all save paths (200 unless set); ZOV_KILL_SEED replays a
// run with the seed it printed.

#include "KillScenario.h"
#include "ProgramFolderFixture.h"
#include "TestSeams.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace KillHarness;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int DefaultKills = 200;
// A folder serves this many kills, then the next one starts empty: the checks stay quick, and
// every folder is checked whole after each of its kills.
constexpr int KillsPerFolder = 25;
// A path's run must land this many of its kills inside a transaction, or it has not shown that a
// write cut short is rolled back. Kills land at random instants; the last few of a run that has not
// got there yet wait for a write in progress.
constexpr int KillsInsideTransaction = 3;
constexpr int SpareAimedKills = 3;

int totalKills() {
    const char* text = std::getenv("ZOV_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : DefaultKills;
}

quint64 baseSeed() {
    if (const char* text = std::getenv("ZOV_KILL_SEED")) return std::strtoull(text, nullptr, 10);
    return (static_cast<quint64>(std::random_device{}()) << 32) | std::random_device{}();
}

// The last lines of the child's log, for a failure's message.
std::string logTail(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return all.right(2000).toStdString();
}

// Whether a journal of a write in progress lies beside a database: a kill now lands inside a
// transaction, the instants this harness is for.
bool journalLeft(const QString& folder) {
    for (const char* db : {"DB/Admin.zov-journal", "DB/Config/Config.zov-journal"})
        if (QFileInfo(folder + QLatin1Char('/') + QLatin1String(db)).size() > 0) return true;
    return false;
}

// One run of the child: started on the folder, read while it saves, killed.
class Child {
public:
    Child(const char* scenario, const QString& folder, qint64 firstId, const QString& log) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        // Above the descriptors the child is given, so that its report descriptor is a copy.
        m_fd = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
        const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        ::close(fds[0]);
        ::close(fds[1]);
        const QByteArray folderArg = QFile::encodeName(folder);
        const QByteArray firstArg = QByteArray::number(firstId);
        const QByteArray logPath = QFile::encodeName(log);
        const QByteArray program = ZOV_KILL_CHILD;
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(scenario),
                        const_cast<char*>(folderArg.constData()), const_cast<char*>(firstArg.constData()),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(writeEnd);
    }
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0) ::close(m_fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0 && m_fd >= 0; }
    bool ready() const { return m_ready; }
    // The ids of the saves the child reported, in order.
    const std::vector<qint64>& reported() const { return m_reported; }

    // Reads the child's lines until the deadline, or until it is ready when asked; false when the
    // child closed its end (it ended).
    bool readUntil(Clock::time_point deadline, bool untilReady) {
        for (;;) {
            if (untilReady && m_ready) return true;
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
            if (left.count() <= 0) return true;
            pollfd p{m_fd, POLLIN, 0};
            const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                                static_cast<long>(left.count() % 1000000000)};
            const int n = ::ppoll(&p, 1, &wait, nullptr);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) continue;
            if (!readSome()) return false;
        }
    }

    // Reads the child's lines until a journal of a write in progress lies beside a database of the
    // folder, or until the deadline; false when the child closed its end (it ended).
    bool readUntilWriting(const QString& folder, Clock::time_point deadline) {
        while (!journalLeft(folder) && Clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            const timespec wait{0, 100000};
            const int n = ::ppoll(&p, 1, &wait, nullptr);
            if (n > 0 && !readSome()) return false;
        }
        return true;
    }

    // Kills the child and reads what it reported before it died. Answers whether the kill ended
    // it (and not an end of its own before).
    bool kill() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        while (readSome()) {
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    // One read of the pipe; false at its end.
    bool readSome() {
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        m_pending.append(chunk, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line == "ready")
                m_ready = true;
            else
                m_reported.push_back(line.toLongLong());
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_ready = false;
    QByteArray m_pending;
    std::vector<qint64> m_reported;
};

// What is wrong with the folder after a kill, as the console would find it on its next start.
QStringList checkFolder(const Scenario& scenario, const QString& folder, const std::set<qint64>& confirmed) {
    QStringList failures;
    for (const char* db : {"DB/Admin.zov", "DB/Config/Config.zov"}) {
        const QString result = IntegrityCheck(folder + QLatin1Char('/') + QLatin1String(db));
        if (result != QLatin1String("ok")) failures << QLatin1String(db) + QStringLiteral(": ") + result;
    }
    ProgramFolder::setRoot(folder);
    if (scenario.settle) scenario.settle();
    Database::CloseDatabase();
    failures += Judge(scenario, confirmed, scenario.stored());
    Database::CloseDatabase();
    ProgramFolder::setRoot(QString());
    return failures;
}

class KillAtAnyInstant : public ::testing::TestWithParam<const char*> {};

TEST_P(KillAtAnyInstant, LosesNothing) {
    const Scenario* scenario = Find(QLatin1String(GetParam()));
    ASSERT_TRUE(scenario);
    const int index = static_cast<int>(scenario - Scenarios().data());
    const int scenarios = static_cast<int>(Scenarios().size());
    const int kills = (totalKills() + scenarios - 1) / scenarios;
    const quint64 seed = baseSeed() + static_cast<quint64>(index);
    std::cout << "[ kills    ] " << scenario->name << ": " << kills
              << " kills, ZOV_KILL_SEED=" << seed - index << std::endl;
    std::mt19937_64 random(seed);
    // The check's own boxes, should a settle step show one, are answered and kept out of sight.
    TestSeams::Installed seams;

    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const QString log = logs.filePath(QStringLiteral("child.log"));
    std::unique_ptr<QTemporaryDir> folder;
    std::set<qint64> confirmed;
    qint64 run = 0;
    int failedChecks = 0;
    qint64 saves = 0;
    int insideTransaction = 0;
    int aimed = 0;
    const int wanted = std::min(kills, KillsInsideTransaction);
    // The kill lands at a random instant within a few saves after the child is ready; the span
    // follows the path's measured pace.
    double waited = 0; // microseconds
    double span = 30000;
    for (int k = 0; k < kills; ++k) {
        if (!folder || k % KillsPerFolder == 0) {
            folder = std::make_unique<QTemporaryDir>();
            QString why;
            ASSERT_TRUE(folder->isValid() && DatabaseSetup::createDatabases(folder->path(), &why))
                << why.toStdString();
            confirmed.clear();
            run = 0;
        }
        Child child(scenario->name, folder->path(), ++run * IdsPerRun, log);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.readUntil(Clock::now() + std::chrono::seconds(60), true) && child.ready())
            << "the child did not start\n"
            << logTail(log);
        const bool aim = kills - k <= wanted - insideTransaction + SpareAimedKills;
        const auto delay = microseconds(std::uniform_int_distribution<qint64>(0, qint64(span))(random));
        const auto start = Clock::now();
        const bool alive = aim ? child.readUntilWriting(folder->path(), start + std::chrono::seconds(20))
                               : child.readUntil(start + delay, false);
        const bool killed = child.kill();
        const auto after = std::chrono::duration_cast<microseconds>(Clock::now() - start);
        ASSERT_TRUE(alive && killed) << "the child ended by itself\n" << logTail(log);

        saves += static_cast<qint64>(child.reported().size());
        if (aim) {
            ++aimed;
        } else {
            waited += static_cast<double>(delay.count());
            const double pace = waited / static_cast<double>(std::max<qint64>(1, saves));
            span = std::clamp(4 * pace, 2000.0, 400000.0);
        }
        confirmed.insert(child.reported().begin(), child.reported().end());
        if (journalLeft(folder->path())) ++insideTransaction;

        const QStringList failures = checkFolder(*scenario, folder->path(), confirmed);
        if (!failures.isEmpty()) {
            ++failedChecks;
            ADD_FAILURE() << scenario->name << ", kill " << k + 1 << " after "
                          << after.count()
                          << " us (ZOV_KILL_SEED=" << seed - index << "):\n  "
                          << failures.mid(0, 10).join(QStringLiteral("\n  ")).toStdString();
            // What is broken stays broken: the next kill starts on a fresh folder.
            folder.reset();
        }
    }
    std::cout << "[ kills    ] " << scenario->name << ": " << kills << " kills, " << saves
              << " saves confirmed, " << insideTransaction << " kills inside a transaction (" << aimed
              << " aimed at a write in progress), " << failedChecks << " failed checks" << std::endl;
    EXPECT_GE(insideTransaction, wanted)
        << scenario->name << ": too few kills landed inside a transaction to show that a write cut short "
        << "is rolled back";
}

// The judgement itself: a harness that passes a broken folder would hide every fault it is for.
TEST(KillJudgement, FindsEveryWayASaveCanBeLostOrPartlyThere) {
    // Saves of even ids insert a unit, odd ids update the unit of the id before, as the records do.
    Scenario twoStep;
    twoStep.writes = [](qint64 id) { return QStringList{QString::number(id - id % 2)}; };
    const auto unit = [](const char* key, qint64 version, const char* problem = "") {
        return StoredUnit{QLatin1String(key), version, QLatin1String(problem)};
    };
    const struct {
        const char* what;
        std::set<qint64> confirmed;
        std::vector<StoredUnit> stored;
        int failures;
    } cases[] = {
        {"sound, with an unreported save that got in",
         {10, 11, 12},
         {unit("10", 11), unit("12", 12), unit("14", 14)},
         0},
        {"an unreported update may be there or not", {10}, {unit("10", 11)}, 0},
        {"a reported insert is missing", {10, 12}, {unit("10", 10)}, 1},
        {"a reported update is missing", {10, 11}, {unit("10", 10)}, 1},
        {"a unit in part", {}, {unit("10", 10, "column 3 holds another save")}, 1},
        {"a unit twice", {10}, {unit("10", 10), unit("10", 11)}, 1},
        {"a payload its key never gets", {}, {unit("10", 13)}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Judge(twoStep, c.confirmed, c.stored).size(), c.failures) << c.what;
}

std::vector<const char*> scenarioNames() {
    std::vector<const char*> names;
    for (const Scenario& s : Scenarios())
        names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(SavePaths, KillAtAnyInstant, ::testing::ValuesIn(scenarioNames()),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
