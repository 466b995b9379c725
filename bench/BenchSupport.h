// What the benchmark programs share: the texts of an operation-log row, the process's memory, a
// benchmark measured in a fresh process, boxes that answer themselves and the programs' main.
#pragma once

#include "core/Database.h"
#include "core/Seams.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>

namespace BenchSupport {

// The texts of one log row, built the way a fill builds them.
inline QString cellText(int row, int col) {
    switch (col) {
    case 1:
        return QStringLiteral("2009-06-%1 14:%2:05")
            .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
            .arg(row % 60, 2, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("会计%1号").arg(row % 97);
    case 3:
        return QStringLiteral("打开账套“北京某某商贸有限公司”第%1期凭证").arg(row % 12 + 1);
    default:
        return row % 3 ? QStringLiteral("成功") : QStringLiteral("失败");
    }
}

// The rows of an operation log, four columns, written cell by cell as a list fills them.
inline void fillLog(SpreadGrid& grid, int rows) {
    grid.setMaxCols(4);
    grid.setMaxRows(0);
    grid.setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 4; ++c)
            grid.setText(c, r, cellText(r, c));
}

// The log's print layout: its column widths, its title and page numbers, no headers, no border.
inline void logPrintLayout(SpreadGrid& grid) {
    grid.setColWidth(1, 16.12);
    grid.setColWidth(2, 14.87);
    grid.setColWidth(3, 45.85);
    grid.setColWidth(4, 5.87);
    grid.setPrintHeader(QStringLiteral("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/f1/c上机日志/n/n"));
    grid.setPrintFooter(QStringLiteral("/c第 /p 页，共 /pc 页"));
    grid.setPrintColHeaders(false);
    grid.setPrintRowHeaders(false);
    grid.setPrintBorder(false);
}

// A line of /proc/self/status in MB ("VmHWM:" the peak resident memory, "VmRSS:" the current one).
inline double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
inline double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}
inline double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}
// Starts the peak over from the memory in use now, so that a figure belongs to one benchmark.
inline void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Measures a benchmark of one manually timed iteration in a fresh process of this program, so that
// its memory figures start from nothing: heap that earlier benchmarks freed stays with the
// allocator, which hands it out again without the process growing. In that fresh process (which
// has ZOV_BENCH_FRESH set) it answers false, and the benchmark measures itself. Otherwise it runs
// the program on the one benchmark `name` (its name up to its arguments, "BM_Borders/1000000"),
// gives this run the time and counters the fresh process measured and answers true.
inline bool MeasuredInFreshProcess(benchmark::State& state, const QString& name) {
    if (qEnvironmentVariableIsSet("ZOV_BENCH_FRESH")) return false;
    QProcess fresh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZOV_BENCH_FRESH"), QStringLiteral("1"));
    fresh.setProcessEnvironment(environment);
    fresh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fresh.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^") + name + QStringLiteral("(/|$)"),
                 QStringLiteral("--benchmark_format=json")});
    const bool ran = fresh.waitForFinished(-1) && fresh.exitStatus() == QProcess::NormalExit &&
                     fresh.exitCode() == 0;
    const QJsonArray runs =
        QJsonDocument::fromJson(fresh.readAllStandardOutput()).object().value(QStringLiteral("benchmarks")).toArray();
    const QJsonObject run = runs.size() == 1 ? runs.first().toObject() : QJsonObject();
    if (!ran || run.isEmpty() || run.value(QStringLiteral("error_occurred")).toBool()) {
        state.SkipWithError("the fresh process measured nothing");
        return true;
    }
    const QString unit = run.value(QStringLiteral("time_unit")).toString();
    const double perSecond = unit == QLatin1String("ns")   ? 1e9
                             : unit == QLatin1String("us") ? 1e6
                             : unit == QLatin1String("ms") ? 1e3
                                                           : 1;
    for (auto _ : state)
        state.SetIterationTime(run.value(QStringLiteral("real_time")).toDouble() / perSecond);
    // What the reporter writes of every run; the rest are the benchmark's counters.
    static const QSet<QString> runFields = {
        QStringLiteral("name"),        QStringLiteral("family_index"),
        QStringLiteral("per_family_instance_index"), QStringLiteral("run_name"),
        QStringLiteral("run_type"),    QStringLiteral("repetitions"),
        QStringLiteral("repetition_index"), QStringLiteral("threads"),
        QStringLiteral("iterations"),  QStringLiteral("real_time"),
        QStringLiteral("cpu_time"),    QStringLiteral("time_unit")};
    for (auto it = run.begin(); it != run.end(); ++it)
        if (!runFields.contains(it.key()) && it->isDouble()) state.counters[it.key().toStdString()] = it->toDouble();
    return true;
}

// Runs `work` once, outside the timing, and answers the peak resident memory it reached, in MB,
// counted from what is resident before it once freed memory is given back.
inline double peakOf(const std::function<void()>& work) {
    malloc_trim(0);
    resetPeak();
    work();
    return peakMegabytes();
}

// The floors' own reading of a database file: SQLite's C API on a read-only connection of its own,
// nothing of the console or of Qt SQL in between.
class CApiReader {
public:
    explicit CApiReader(const QString& file) {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~CApiReader() { sqlite3_close(m_db); }
    CApiReader(const CApiReader&) = delete;
    CApiReader& operator=(const CApiReader&) = delete;

    // Prepares the statement, binds whole numbers and texts to its placeholders in order and hands
    // each row to `row` as it is stepped; the number of rows.
    template <class RowFn> qint64 forEachRow(const QString& sql, const QVariantList& values, RowFn&& row) {
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
            std::abort();
        QList<QByteArray> kept;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            } else {
                kept << v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, kept.last().constData(), int(kept.last().size()), SQLITE_STATIC);
            }
        }
        qint64 rows = 0;
        int result = SQLITE_OK;
        while ((result = sqlite3_step(s)) == SQLITE_ROW) {
            row(s);
            ++rows;
        }
        sqlite3_finalize(s);
        if (result != SQLITE_DONE) std::abort();
        return rows;
    }

    // A text column as a QString, the one copy a list keeps of it.
    static QString text(sqlite3_stmt* s, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    }

private:
    sqlite3* m_db = nullptr;
};

// The texts of a statement's rows read forward-only through Qt SQL, a QVariant per value: what the
// C API saves beside it.
inline QStringList qtSqlTexts(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
                              int columns) {
    QStringList texts;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(statement);
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.exec();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            texts << q.value(c).toString();
    return texts;
}

// No box may wait for a hand on the bench (a temporary folder has no pictures): every box is
// answered with its first button and counted.
class CountedBoxes : public Seams::MessageBoxes {
public:
    static inline int shown = 0;
    int show(const QString&, int, const QString&) override {
        ++shown;
        return Seams::AnswerOk;
    }
};

// A benchmark program's main: the offscreen platform unless another is asked for, then every
// benchmark the command line selects; `atEnd` runs before the shared connection closes.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) atEnd();
    Database::CloseDatabase();
    return 0;
}

} // namespace BenchSupport
