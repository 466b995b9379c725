#pragma once

// The whole console as main.cpp puts it together: every subsystem's windows registered with the
// main window, a real user signed on through the logon window, and what the console leaves behind
// (every table of both databases, every file around the program folder) read before and after a
// command, to tell what the command changed.

#include "DatabaseFile.h"
#include "billing/frmConInfo.h"
#include "ConsoleWindows.h"
#include "core/PasswordHash.h"
#include "fieldwork/frmSelectDetail.h"
#include "frame/frmLogon.h"
#include "frame/test_main_fixture.h"
#include "office/OfficeAutomation.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlRecord>

namespace Reliability {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Every row of every table of a database file, by table and rowid, each value with its type.
using TableRows = QMap<qint64, QStringList>;
using DatabaseState = QMap<QString, TableRows>;

inline DatabaseState databaseState(const QString& path) {
    DatabaseState state;
    const bool read = OnDatabaseFile(path, true, [&state](QSqlDatabase& db) {
        QStringList tables;
        QSqlQuery list(db);
        list.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        while (list.next())
            tables << list.value(0).toString();
        for (const QString& table : tables) {
            TableRows& rows = state[table];
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
            while (q.next()) {
                QStringList values;
                for (int i = 1; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    values << (v.isNull() ? QStringLiteral("<null>")
                                          : QString::fromLatin1(v.typeName()) + u':' + v.toString());
                }
                rows.insert(q.value(0).toLongLong(), values);
            }
        }
    });
    if (!read) ADD_FAILURE() << "cannot read " << path.toStdString();
    return state;
}

// What a command may change in a database: nothing but one table, and there one row by its rowid,
// one new row, or anything.
struct TableChange {
    enum Kind { None, Row, NewRow, AnyRows };
    QString table;
    Kind kind = None;
    qint64 rowid = 0;
};

// The differences between two states outside what the change allows, one line each.
inline QStringList unexpectedChanges(const DatabaseState& before, const DatabaseState& after,
                                     const TableChange& allowed) {
    QStringList wrong;
    QStringList tables = before.keys();
    for (const QString& t : after.keys())
        if (!tables.contains(t)) tables << t;
    for (const QString& table : tables) {
        const TableRows a = before.value(table), b = after.value(table);
        if (a == b) continue;
        if (table != allowed.table || allowed.kind == TableChange::None) {
            wrong << table + QStringLiteral(": changed");
            continue;
        }
        if (allowed.kind == TableChange::AnyRows) continue;
        QList<qint64> ids = a.keys();
        for (qint64 id : b.keys())
            if (!ids.contains(id)) ids << id;
        int added = 0;
        for (qint64 id : ids) {
            if (a.value(id) == b.value(id)) continue;
            if (allowed.kind == TableChange::Row && id == allowed.rowid && a.contains(id) && b.contains(id))
                continue;
            if (allowed.kind == TableChange::NewRow && !a.contains(id) && ++added == 1) continue;
            wrong << table + QStringLiteral(": row ") + QString::number(id);
        }
    }
    return wrong;
}

// Every file below a folder, by relative path, with a digest of its contents.
using FileState = QMap<QString, QByteArray>;

inline FileState filesBelow(const QString& root) {
    FileState files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray digest = "unreadable";
        if (f.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        files.insert(QDir(root).relativeFilePath(path), digest);
    }
    return files;
}

// Files added, changed or removed outside the allowed folders (relative paths, ending in "/").
inline QStringList filesChangedOutside(const FileState& before, const FileState& after,
                                       const QStringList& allowedFolders) {
    QStringList paths = before.keys();
    for (const QString& p : after.keys())
        if (!before.contains(p)) paths << p;
    QStringList wrong;
    for (const QString& p : paths) {
        if (before.value(p) == after.value(p) && before.contains(p) == after.contains(p)) continue;
        bool allowed = false;
        for (const QString& folder : allowedFolders)
            if (p.startsWith(folder)) allowed = true;
        if (!allowed) wrong << p;
    }
    return wrong;
}

class ReliabilityFixture : public MainWindowFixture {
protected:
    // The program folder sits three levels below the watched folder, so that a file written a few
    // ".." outside it is still seen.
    QString programSubfolder() const override { return QStringLiteral("p/q/program"); }
    QString exportFolder() const { return dir.path() + QStringLiteral("/p/q/export"); }
    static QString programPrefix() { return QStringLiteral("p/q/program/"); }
    static QString exportPrefix() { return QStringLiteral("p/q/export/"); }

    void SetUp() override {
        MainWindowFixture::SetUp();
        CurrentUser.reset();
        OfficeAutomation::SetExportFolder(exportFolder());
        // As main.cpp connects them.
        RegisterConsoleWindows();
    }
    void TearDown() override {
        for (int kind : {SelectDetailController::ErrandKind, SelectDetailController::ProcessKind})
            frmSelectDetail::RegisterEditor(kind, {});
        frmConInfo::SetUploadedHook({});
        if (frmConInfo* upload = frmConInfo::instance()) upload->close();
        settle();
        OfficeAutomation::SetExportFolder(QString());
        MainWindowFixture::TearDown();
    }

    int addUser(const QString& name, int auth) { return addUserRow(name, auth, QStringLiteral("pw")); }
    int signOn(const QString& name, int auth) { return signOnThroughLogon(name, auth); }

    DatabaseState adminState() const { return databaseState(file(QStringLiteral("DB/Admin.zov"))); }
    DatabaseState configState() const { return databaseState(file(QStringLiteral("DB/Config/Config.zov"))); }
    FileState allFiles() const { return filesBelow(dir.path()); }

    QStringList shownSince(qsizetype first) const {
        QStringList out;
        for (qsizetype i = first; i < seams->messages->shown.size(); ++i)
            out << seams->messages->shown[i].text;
        return out;
    }

    // The window of the class, opened by its navigation label when it is not loaded.
    template <class Window> Window* byLabel(QLabel* frmMain::*label) {
        if (auto* w = ChildForm::Instance<Window>()) return w;
        main->navigationLabel_Click(main.get()->*label);
        settle();
        return ChildForm::Instance<Window>();
    }

    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target, key, mods);
        settle();
    }
};

} // namespace Reliability
