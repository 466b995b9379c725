#include "Faults.h"
#include "Skips.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef ZOV_HOLD_LOCK
#error "ZOV_HOLD_LOCK names the program that holds a database's lock for the tests"
#endif

namespace Faults {

namespace {

QByteArray native(const QString& file) {
    return QFile::encodeName(file);
}

// The immutable flag, which holds for root too; false when the file system or the account lacks it.
bool setImmutable(const QString& file, bool on) {
    const int fd = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        const int wanted = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = wanted == flags || ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
    }
    ::close(fd);
    return done;
}

QString away(const QString& file) {
    return file + QStringLiteral(".away");
}

QByteArray fileBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString Name(DatabaseFault fault) {
    const char* names[] = {"ReadOnly", "Missing", "NotADatabase", "Locked", "DiskFull"};
    return QString::fromLatin1(names[int(fault)]);
}

std::string TestName(const ::testing::TestParamInfo<DatabaseFault>& info) {
    return Name(info.param).toStdString();
}

bool Writable(const QString& file) {
    const int fd = ::open(native(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool MakeReadOnly(const QString& file) {
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    if (!Writable(file)) return true;
    setImmutable(file, true);
    return !Writable(file);
}

void MakeWritable(const QString& file) {
    setImmutable(file, false);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                    QFile::ReadGroup | QFile::ReadOther);
}

QString Unsupported(DatabaseFault fault, const QString& scratchFolder) {
    if (fault == DatabaseFault::Locked && !QFileInfo(QStringLiteral(ZOV_HOLD_LOCK)).isExecutable())
        return QStringLiteral("the lock holder " ZOV_HOLD_LOCK " is not built");
    if (fault != DatabaseFault::ReadOnly) return {};
    const QString scratch = scratchFolder + QStringLiteral("/read-only-probe");
    {
        QFile f(scratch);
        if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("no scratch file in ") + scratchFolder;
    }
    const bool held = MakeReadOnly(scratch);
    MakeWritable(scratch);
    QFile::remove(scratch);
    return held ? QString()
                : QLatin1String(Skips::AsRoot) +
                      QStringLiteral("this account writes through read-only permissions and the file "
                                     "system has no immutable flag for it");
}

Injected::Injected(DatabaseFault fault, const QString& file) : m_fault(fault), m_file(file) {
    switch (fault) {
    case DatabaseFault::ReadOnly:
        if (!MakeReadOnly(file)) m_why = QStringLiteral("the file stays writable");
        break;
    case DatabaseFault::Missing:
        if (!QFile::rename(file, away(file))) m_why = QStringLiteral("the file cannot be moved away");
        break;
    case DatabaseFault::NotADatabase: {
        if (!QFile::rename(file, away(file))) {
            m_why = QStringLiteral("the file cannot be moved away");
            break;
        }
        // Several pages of text, as a file copied over the database by mistake would be.
        for (int i = 0; i < 400; ++i)
            m_garbage += QByteArrayLiteral("这不是数据库文件，而是一份普通的文本。\r\n");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_garbage) != m_garbage.size())
            m_why = QStringLiteral("the text cannot be written");
        break;
    }
    case DatabaseFault::Locked: {
        m_holder = std::make_unique<QProcess>();
        m_holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_holder->start(QStringLiteral(ZOV_HOLD_LOCK), {file});
        QByteArray said;
        while (!said.contains("locked") && m_holder->waitForReadyRead(10000))
            said += m_holder->readAllStandardOutput();
        if (!said.contains("locked")) m_why = QStringLiteral("the lock holder did not take the lock");
        break;
    }
    case DatabaseFault::DiskFull: {
        // A connection stays open throughout, as the console's own would: whatever files its journal
        // mode keeps beside the database exist before the room runs out.
        m_bystander = QStringLiteral("disk-full-bystander");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_bystander);
            db.setDatabaseName(file);
            if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                m_why = QStringLiteral("the database cannot be opened beforehand");
        }
        // No write may reach past the first few kilobytes of any file: a journal or a copy finds
        // the disk full as soon as it needs room. The signal would end the process instead.
        m_xfsz = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit full = m_limit;
        full.rlim_cur = DiskFullBytes;
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) m_why = QStringLiteral("the file size limit cannot be set");
        break;
    }
    }
}

Injected::~Injected() {
    lift();
}

void Injected::lift() {
    if (m_lifted) return;
    m_lifted = true;
    switch (m_fault) {
    case DatabaseFault::ReadOnly:
        MakeWritable(m_file);
        break;
    case DatabaseFault::Missing:
        if (QFileInfo::exists(m_file)) {
            m_touched = true;
            QFile::remove(m_file);
        }
        QFile::rename(away(m_file), m_file);
        break;
    case DatabaseFault::NotADatabase:
        m_touched = fileBytes(m_file) != m_garbage;
        QFile::remove(m_file);
        QFile::rename(away(m_file), m_file);
        break;
    case DatabaseFault::Locked:
        if (m_holder) {
            m_holder->closeWriteChannel();
            if (!m_holder->waitForFinished(10000)) {
                m_holder->kill();
                m_holder->waitForFinished(10000);
            }
        }
        break;
    case DatabaseFault::DiskFull:
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_xfsz ? m_xfsz : SIG_DFL);
        QSqlDatabase::database(m_bystander, false).close();
        QSqlDatabase::removeDatabase(m_bystander);
        break;
    }
}

} // namespace Faults
