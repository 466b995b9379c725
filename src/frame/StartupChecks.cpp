#include "frame/StartupChecks.h"

#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/ModSoap.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/StagedUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <stdexcept>

namespace StartupChecks {

namespace {

// A failing check; its description, in Chinese, says what failed and where.
class CheckFailure : public std::runtime_error {
public:
    explicit CheckFailure(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};

void showFailure(const QString& description) {
    Seams::messages().show(description, Seams::OkOnly, ModCommon::AppTitle());
}

// Starts a program of the suite that lives in the program folder, without waiting for it.
void startSuiteProgram(const QString& relative) {
    const QString program = ProgramFolder::path(relative);
    if (!QFileInfo(program).isFile()) throw CheckFailure(QStringLiteral("文件未找到：") + program);
    if (!Seams::launcher().startProgram(program, {}))
        throw CheckFailure(QStringLiteral("无法启动程序：") + program);
}

} // namespace

InstanceLock::InstanceLock(const QString& programFolder) {
    // Inside the program folder, where only its own users can make files: a shared temporary folder
    // would let any account take the name first and keep the console from starting.
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    m_fileName = folder + QStringLiteral("/ZovManager.lock");
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock() {
    if (m_lock && m_lock->isLocked()) return true;
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // Only a live holder counts; a lock left by a crashed copy is taken over however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) return true;
    // A lock file that cannot be written at all must not keep the console from starting.
    return m_lock->error() != QLockFile::LockFailedError;
}

double numericValue(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'))
            ++i;
        return i - start;
    };
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) ++i;
    qsizetype mantissa = digits();
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    qsizetype end = i;
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) ++i;
        if (digits() > 0) end = i;
    }
    bool ok = false;
    const double value = s.left(end).toDouble(&ok);
    return ok ? value : 0;
}

bool isAutoUpdateMode(const QString& mode) {
    return numericValue(mode) != 0;
}

PendingUpdate pendingUpdate(bool autoUpdate, bool markerPresent) {
    if (!markerPresent) return {};
    return autoUpdate ? PendingUpdate{false, true} : PendingUpdate{true, false};
}

Outcome run(InstanceLock& lock) {
    Outcome outcome;
    if (!lock.tryLock()) {
        ModCommon::ShowMsg(QStringLiteral("Zov代理版管理端正在运行中!"), Seams::OkOnly);
        Seams::process().exitNow(0);
        outcome.ended = true;
        return outcome;
    }
    try {
        outcome.autoUpdate = isAutoUpdateMode(ModSoap::GetUpdateMethod());

        // Every database is reached through Qt SQL's SQLite driver; without it nothing works.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            const int answer = Seams::messages().show(
                QStringLiteral("你的数据访问组件版本过低，无法正常使用本系统，是否立即升级？"),
                Seams::OkCancel | Seams::IconExclamation, QStringLiteral("警告"));
            const QString setup = ProgramFolder::path(QStringLiteral("mdac\\mdac28.exe"));
            if (answer == Seams::AnswerOk && QFileInfo(setup).isFile())
                Seams::launcher().startProgram(setup, {});
            Seams::process().exitNow(0);
            outcome.ended = true;
            return outcome;
        }

        const bool marker = QFileInfo(StagedUpdate::MarkerPath()).isFile();
        const PendingUpdate pending = pendingUpdate(outcome.autoUpdate, marker);
        bool install = pending.installWithout;
        if (pending.ask)
            install = Seams::messages().show(QStringLiteral("已有更新版本，是否立即升级程序？"),
                                             Seams::OkCancel | Seams::IconExclamation,
                                             QStringLiteral("提示")) == Seams::AnswerOk;
        // An installer the online update staged runs only as its signed manifest vouches for the
        // whole release in Update\; otherwise the update is given up, so that no later start runs
        // it either.
        const StagedUpdate::Check check = install ? StagedUpdate::CheckRelease() : StagedUpdate::Check{};
        if (install && !check.refusal.isEmpty()) {
            StagedUpdate::Cancel(check.refusal);
        } else if (install) {
            // An installer that cannot be started is a failing check: the console goes on to its logon.
            startSuiteProgram(QStringLiteral("Update\\ManagerSysLoad.exe"));
            Seams::process().exitNow(0);
            outcome.ended = true;
            return outcome;
        }

        try {
            ModCommon::SetFileAttr(ProgramFolder::path(QStringLiteral("DB\\admin.zov")), 0);
        } catch (const std::exception& e) {
            throw CheckFailure(QString::fromUtf8(e.what()));
        }
    } catch (const CheckFailure& e) {
        showFailure(e.description());
    } catch (...) {
        showFailure(QStringLiteral("启动检查失败。"));
    }
    return outcome;
}

bool DeleteIfConverted(const QString& file) {
    try {
        const QFileInfo info(file);
        const QString twin = ProgramFolder::resolve(info.absolutePath() + QLatin1Char('/') +
                                                    info.fileName().chopped(3) + QStringLiteral("zov"));
        if (!QFileInfo::exists(twin)) return false;
        // Deleted also when read-only.
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner | QFile::WriteUser);
        if (QFile::remove(file)) return true;
    } catch (...) {
    }
    showFailure(QStringLiteral("无法删除旧数据库文件：") + file);
    return false;
}

namespace {
void convertFile(const QFileInfo& info) {
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot + 1) != QLatin1String("mdb")) return;
    // A link may lead out of the DB folder: it is never followed, made writable, renamed or deleted.
    if (info.isSymLink()) {
        ModLog::WriteLog(QStringLiteral("旧数据库文件是符号链接，未转换：") + info.absoluteFilePath());
        return;
    }
    if (DeleteIfConverted(info.absoluteFilePath())) return;
    try {
        ModCommon::SetFileAttr(info.absoluteFilePath(), 0);
    } catch (...) {
    }
    const QString target = info.absolutePath() + QLatin1Char('/') + name.left(dot) + QStringLiteral(".zov");
    // Never over an existing file (QFile::rename refuses), so a failed delete leaves both in place.
    if (!QFileInfo::exists(ProgramFolder::resolve(target))) QFile::rename(info.absoluteFilePath(), target);
}
} // namespace

void ConvertFolderDbFiles(const QString& folder) {
    try {
        const QDir dir(folder);
        const QFileInfoList subfolders =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& sub : subfolders) {
            if (sub.isSymLink()) continue; // never leave the DB folder
            ConvertFolderDbFiles(sub.absoluteFilePath());
        }
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& file : files) {
            try {
                convertFile(file);
            } catch (...) {
            }
        }
    } catch (...) {
    }
}

void ConvertDbFiles() {
    const QString db = ProgramFolder::path(QStringLiteral("DB"));
    if (QFileInfo(db).isDir()) ConvertFolderDbFiles(db);
}

} // namespace StartupChecks
