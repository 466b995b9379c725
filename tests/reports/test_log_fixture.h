#pragma once

// A program folder with client log files in its upload folder and the rows of TBL_Log read back;
// for the window tests, the main window shown with the log window registered.

#include "ProgramFolderFixture.h"
#include "core/TextCodec.h"
#include "frame/test_main_fixture.h"
#include "reports/LogWindows.h"
#include "reports/frmLookLog.h"
#include "sheet/SpreadGrid.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace LogTesting {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

template <class Base> class LogFixture : public Base {
protected:
    // A client's file in the upload folder, as the clients write it (GB18030).
    void upload(const QString& name, const QString& text) {
        this->writeFile(QStringLiteral("upload/") + name, TextCodec::toAnsi(text));
    }
    void uploadBytes(const QString& name, const QByteArray& bytes) {
        this->writeFile(QStringLiteral("upload/") + name, bytes);
    }
    // Every row as "client|date|user|operation|state", in the order stored.
    QStringList rows() {
        QStringList out;
        for (const QVariant& v : this->queryAdmin(
                 qs("SELECT LOG_GuestName || '|' || LOG_LogDate || '|' || LOG_LogUserName || '|' || "
                    "LOG_LogOp || '|' || LOG_LogState FROM TBL_Log ORDER BY log_logid")))
            out << v.toString();
        return out;
    }
    // The rows of one client, without the client.
    QStringList rowsOf(const QString& guest) {
        QStringList out;
        for (const QString& row : rows())
            if (row.section(u'|', 0, 0) == guest) out << row.section(u'|', 1);
        return out;
    }
    // Stores a row as an earlier import left it.
    void store(const QString& guest, const QString& date, const QString& user, const QString& op,
               const QString& state = qs("成功")) {
        this->execAdmin(qs("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                           "LOG_LogState) VALUES (?, ?, ?, ?, ?)"),
                        {guest, date, user, op, state});
    }
    // Stores `count` rows of one client in one statement, a second apart from the date given.
    void storeMany(const QString& guest, int count, const QString& firstDate = qs("2009-01-01 00:00:00")) {
        this->execAdmin(
            qs("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, LOG_LogState) "
               "SELECT ?, datetime(?, '+' || (i - 1) || ' seconds'), '用户' || (i % 7), '操作' || i, '成功' "
               "FROM n"),
            {count, guest, firstDate});
    }
    // The lines of today's daily log.
    QStringList dailyLog() {
        QDir logs(this->file(QStringLiteral("Logs")));
        QStringList lines;
        for (const QString& name : logs.entryList(QDir::Files)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                lines += TextCodec::fromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
        }
        lines.removeAll(QString());
        return lines;
    }
};

class LogWindowFixture : public LogFixture<MainWindowFixture> {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        shipWindowPictures();
        openMain();
        RegisterLogWindows();
        // Only the boxes of the log window count.
        seams->messages->shown.clear();
    }

    // The log window, opened by its label when it is not open.
    frmLookLog* logWindow() {
        if (auto* w = ChildForm::Instance<frmLookLog>()) return w;
        main->navigationLabel_Click(main->lblUseLog);
        settle();
        return ChildForm::Instance<frmLookLog>();
    }
    // Column `col` of every listed row up to the last one with a date.
    static QStringList listed(frmLookLog* w, int col = 1) {
        QStringList out;
        for (int r = 1; r <= w->fpSpread1->maxRows() && !w->fpSpread1->text(1, r).isEmpty(); ++r)
            out << w->fpSpread1->text(col, r);
        return out;
    }
};

} // namespace LogTesting
