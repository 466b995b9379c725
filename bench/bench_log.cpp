// The operation log at a million rows: the import of the clients' upload files, the log window's
// fill, the filter's rules and the print preview, a copy of the whole log, the import of one client
// file of 500 MB and the window over one client line of 50 MB with their peak memory, each beside a
// floor measured in the same run (the window fill's beside SQLite's C API reading the rows into a
// plain list, and Qt SQL doing the same).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_log --benchmark_counters_tabular=true
#include "BenchDesk.h"
#include "core/Database.h"
#include "core/Seams.h"
#include "core/TextCodec.h"
#include "frame/frmMain.h"
#include "reports/LogImport.h"
#include "reports/LogList.h"
#include "reports/LogWindows.h"
#include "reports/frmLookLog.h"
#include "reports/frmLookLogSelect.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int Clients = 50;
constexpr int LinesPerClient = 20000; // a million lines in all
constexpr int PrintRows = 100000;

// ---- memory ----

// Gives freed memory back and starts the peak afresh from what is resident now.
void resetPeak() {
    malloc_trim(0);
    BenchSupport::resetPeak();
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// ---- the clients' lines ----

const char* const Operations[] = {"结账",
                                  "结账",
                                  "结账",
                                  "结账",
                                  "反结账",
                                  "删除账套",
                                  "账套“北京某商贸”变更为“北京某科技”",
                                  "登录系统",
                                  "凭证录入",
                                  "打开账套“北京某某商贸有限公司”第6期凭证"};

struct Line {
    int year, month, day, hour, minute, second;
    int user, op;
    bool ok;
};

Line lineOf(int client, int n) {
    // Two years of a client's work, a line every hour or so, dates as the clients write them.
    const qint64 seconds = qint64(n) * 3137 + client * 61;
    const QDateTime when = QDateTime(QDate(2008, 1, 1), QTime(8, 0)).addSecs(seconds);
    return {when.date().year(),     when.date().month(),   when.date().day(),
            when.time().hour(),     when.time().minute(),  when.time().second(),
            (client * 7 + n) % 200, (n * 7 + client) % 10, n % 17 != 0};
}

QString writtenLine(const Line& l, int n) {
    const QChar sep = n % 2 ? u'/' : u'-';
    return QStringLiteral("%1%2%3%2%4 %5:%6:%7,会计%8号,%9,%10\r\n")
        .arg(l.year)
        .arg(sep)
        .arg(l.month)
        .arg(l.day)
        .arg(l.hour)
        .arg(l.minute)
        .arg(l.second)
        .arg(l.user)
        .arg(QString::fromUtf8(Operations[l.op]))
        .arg(l.ok ? QStringLiteral("成功") : QStringLiteral("失败"));
}

QString clientName(int client) {
    return QStringLiteral("客户%1").arg(client, 2, 10, QLatin1Char('0'));
}

// The rows the import stores, already in their stored form, for the floor.
struct StoredRow {
    std::string guest, date, user, op, state;
};

std::vector<StoredRow> storedRows() {
    std::vector<StoredRow> rows;
    rows.reserve(size_t(Clients) * LinesPerClient);
    for (int c = 0; c < Clients; ++c) {
        const std::string guest = clientName(c).toStdString();
        for (int n = 0; n < LinesPerClient; ++n) {
            const Line l = lineOf(c, n);
            char date[20];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour,
                          l.minute, l.second);
            rows.push_back({guest, date, QStringLiteral("会计%1号").arg(l.user).toStdString(),
                            Operations[l.op], l.ok ? "成功" : "失败"});
        }
    }
    return rows;
}

// ---- the program folder ----

// The program folder with an empty log, and the main window over it.
struct Setting : BenchDesk::Program {
    Setting() : Program([](QSqlDatabase&) { return true; }) {}
    QString saved(const char* name) const { return dir.path() + QStringLiteral("/") + QLatin1String(name); }
};

using BenchSupport::CountedBoxes;
using BenchSupport::peakMegabytes;

// The preview "shown": its load, which lays the pages out and paints what the preview control asks
// for, and the events that follow; then it is closed again.
class TimedPreview : public Seams::Dialogs {
public:
    static inline double shownMs = 0;
    static inline int pages = 0;
    static inline QElapsedTimer* clock = nullptr;
    int exec(QDialog* dialog) override {
        auto* preview = qobject_cast<frmPrintPreview*>(dialog);
        if (preview) {
            preview->Form_Load();
            preview->show();
            QCoreApplication::processEvents();
            shownMs = clock ? double(clock->nsecsElapsed()) / 1e6 : 0;
            pages = preview->lblPage->text().section(u'/', 1).toInt();
            preview->close();
        }
        return 1;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool printerDialog(QPrinter*, QWidget*) override { return false; }
};

void writeUploadFolder(const QString& root) {
    QDir().mkpath(root + QStringLiteral("/upload"));
    for (int c = 0; c < Clients; ++c) {
        QString text;
        for (int n = 0; n < LinesPerClient; ++n)
            text += writtenLine(lineOf(c, n), n);
        QFile f(root + QStringLiteral("/upload/") + clientName(c) + QStringLiteral(".dat"));
        if (!f.open(QIODevice::WriteOnly) || f.write(TextCodec::toAnsi(text)) < 0) std::abort();
    }
}

// Inserts the rows with the SQLite C API: one prepared statement, one transaction.
bool insertRaw(sqlite3* db, const std::vector<StoredRow>& rows, size_t first, size_t count) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                           "LOG_LogState) VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (size_t i = first; ok && i < first + count; ++i) {
        const StoredRow& r = rows[i];
        sqlite3_bind_text(insert, 1, r.guest.data(), int(r.guest.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, r.date.data(), int(r.date.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, r.user.data(), int(r.user.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, r.op.data(), int(r.op.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, r.state.data(), int(r.state.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What DB/Admin.zov holds at the moment.
enum class Rows { Other, Million, ForPrint };
Rows& current() {
    static Rows rows = Rows::Other;
    return rows;
}

void copyOver(const QString& from, const QString& to) {
    current() = Rows::Other;
    Database::CloseDatabase();
    QFile::remove(to);
    if (!QFile::copy(from, to)) std::abort();
}

Setting& setting() {
    static Setting* s = [] {
        auto* s = new Setting;
        // The empty database, kept aside, and the same with the million rows an import leaves.
        if (!QFile::copy(s->adminFile(), s->saved("empty.zov"))) std::abort();
        Seams::setDialogs(std::make_unique<TimedPreview>());
        writeUploadFolder(s->dir.path());
        RegisterLogWindows();
        settle();
        CountedBoxes::shown = 0; // the main window's own (the folder has no pictures)
        return s;
    }();
    return *s;
}

// The rows of the floor, made once and dropped before the memory of the window is measured.
std::unique_ptr<std::vector<StoredRow>>& floorRows() {
    static std::unique_ptr<std::vector<StoredRow>> rows;
    if (!rows) rows = std::make_unique<std::vector<StoredRow>>(storedRows());
    return rows;
}

// A database holding the million rows, made with the C API and kept aside.
QString millionDatabase() {
    Setting& s = setting();
    const QString file = s.saved("million.zov");
    if (QFile::exists(file)) return file;
    QFile::copy(s.saved("empty.zov"), file);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    const bool ok =
        exec(db, "BEGIN") && insertRaw(db, *floorRows(), 0, floorRows()->size()) && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) std::abort();
    return file;
}

// ---- the import ----

void BM_ImportMillionLines_Floor(benchmark::State& state) {
    Setting& s = setting();
    const std::vector<StoredRow>& rows = *floorRows();
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(s.saved("empty.zov"), s.adminFile());
        sqlite3* db = nullptr;
        sqlite3_open(s.adminFile().toUtf8().constData(), &db);
        state.ResumeTiming();
        const bool ok = exec(db, "BEGIN") && insertRaw(db, rows, 0, rows.size()) && exec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        if (!ok) state.SkipWithError("the floor's inserts failed");
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ImportMillionLines_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportMillionLines_IntoEmptyLog(benchmark::State& state) {
    Setting& s = setting();
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(s.saved("empty.zov"), s.adminFile());
        state.ResumeTiming();
        LogImport::ImportUploadLogs();
    }
    state.counters["rows"] = Database::GetFirstValue(QStringLiteral("SELECT count(*) FROM TBL_Log"),
                                                     Database::GetConnect(QStringLiteral("Admin")))
                                 .toDouble();
    state.counters["boxes"] = CountedBoxes::shown;
    Database::CloseDatabase();
}
BENCHMARK(BM_ImportMillionLines_IntoEmptyLog)->Unit(benchmark::kMillisecond)->Iterations(3);

// What every later load of the log window does: each client's 20,000 rows replaced.
void BM_ReimportMillionLines_Floor(benchmark::State& state) {
    Setting& s = setting();
    const std::vector<StoredRow>& rows = *floorRows();
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(millionDatabase(), s.adminFile());
        sqlite3* db = nullptr;
        sqlite3_open(s.adminFile().toUtf8().constData(), &db);
        sqlite3_stmt* del = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM TBL_Log WHERE LOG_GuestName = ?", -1, &del, nullptr);
        state.ResumeTiming();
        bool ok = exec(db, "BEGIN");
        for (int c = 0; ok && c < Clients; ++c) {
            const StoredRow& first = rows[size_t(c) * LinesPerClient];
            sqlite3_bind_text(del, 1, first.guest.data(), int(first.guest.size()), SQLITE_STATIC);
            ok = sqlite3_step(del) == SQLITE_DONE;
            sqlite3_reset(del);
            ok = ok && insertRaw(db, rows, size_t(c) * LinesPerClient, LinesPerClient);
        }
        ok = ok && exec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_finalize(del);
        sqlite3_close(db);
        if (!ok) state.SkipWithError("the floor's statements failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReimportMillionLines_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReimportMillionLines_OverTheSameRows(benchmark::State& state) {
    Setting& s = setting();
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(millionDatabase(), s.adminFile());
        state.ResumeTiming();
        LogImport::ImportUploadLogs();
    }
    state.counters["boxes"] = CountedBoxes::shown;
}
BENCHMARK(BM_ReimportMillionLines_OverTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the window ----

// The window's load finds no upload files from here on.
void removeUploads() {
    QDir(setting().dir.path() + QStringLiteral("/upload")).removeRecursively();
}

// The million rows in place, no upload files, the floor's rows gone.
void prepareMillionRows() {
    Setting& s = setting();
    if (current() == Rows::Million) return;
    copyOver(millionDatabase(), s.adminFile());
    current() = Rows::Million;
    floorRows().reset();
    removeUploads();
}

void closeLogWindow() {
    if (frmLookLog* w = ChildForm::Instance<frmLookLog>()) w->Unload();
    settle();
}

// A reading of the whole log's four texts a row, timed, with its rows and its peak memory.
void measureReading(benchmark::State& state, const std::function<QStringList()>& read) {
    prepareMillionRows();
    double peak = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        state.ResumeTiming();
        const QStringList texts = read();
        state.PauseTiming();
        peak = std::max(peak, peakMegabytes());
        rows = texts.size() / 4;
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peak;
}

// The floor: every row read through SQLite's C API into a plain list of its texts.
void BM_WindowFill_Floor(benchmark::State& state) {
    const LogList::Query all = LogList::AllRows();
    measureReading(state, [&] {
        BenchSupport::CApiReader db(setting().adminFile());
        QStringList texts;
        db.forEachRow(all.text, all.values, [&](sqlite3_stmt* row) {
            for (int col = 0; col < 4; ++col)
                texts << BenchSupport::CApiReader::text(row, col);
        });
        return texts;
    });
}
BENCHMARK(BM_WindowFill_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same read through Qt SQL, a QVariant per value: what the C API saves.
void BM_WindowFill_QtSqlRead(benchmark::State& state) {
    const LogList::Query all = LogList::AllRows();
    measureReading(state, [&] {
        return BenchSupport::qtSqlTexts(Database::GetConnect(QStringLiteral("Admin"))->database(), all.text,
                                        all.values, 4);
    });
}
BENCHMARK(BM_WindowFill_QtSqlRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowFill_LoadToFilledGrid(benchmark::State& state) {
    prepareMillionRows();
    Setting& s = setting();
    double peak = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        closeLogWindow();
        resetPeak();
        state.ResumeTiming();
        s.main->navigationLabel_Click(s.main->lblUseLog);
        QCoreApplication::processEvents(); // the list painted
        state.PauseTiming();
        peak = std::max(peak, peakMegabytes());
        if (frmLookLog* w = ChildForm::Instance<frmLookLog>()) rows = w->fpSpread1->maxRows();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = peak;
    state.counters["boxes"] = CountedBoxes::shown;
}
BENCHMARK(BM_WindowFill_LoadToFilledGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the filter ----

// The five operations over every row, then every operation of one month (the dialog's default).
const char* const Rules[] = {"结账", "反结账", "删除账套", "账套变名", "全部", "全部"};
QDate from(int rule) {
    return rule < 5 ? QDate(2008, 1, 1) : QDate(2009, 6, 1);
}
QDate to(int rule) {
    return rule < 5 ? QDate(2009, 12, 31) : QDate(2009, 6, 30);
}

void BM_Filter_Floor(benchmark::State& state) {
    prepareMillionRows();
    const QString operation = QString::fromUtf8(Rules[state.range(0)]);
    const int rule = int(state.range(0));
    const LogList::Query query =
        LogList::Filtered(from(rule), to(rule), QString(), LogList::RuleOf(operation));
    qsizetype read = 0;
    for (auto _ : state)
        read = BenchSupport::qtSqlTexts(Database::GetConnect(QStringLiteral("Admin"))->database(), query.text,
                                        query.values, 4)
                   .size() /
               4;
    state.SetLabel(operation.toStdString() + (rule < 5 ? "" : " (one month)"));
    state.counters["rows"] = double(read);
}

void BM_Filter_Dialog(benchmark::State& state) {
    Setting& s = setting();
    if (current() != Rows::Million || !ChildForm::Instance<frmLookLog>()) {
        closeLogWindow();
        prepareMillionRows();
        s.main->navigationLabel_Click(s.main->lblUseLog);
        settle();
    }
    const QString operation = QString::fromUtf8(Rules[state.range(0)]);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChildForm::Instance<frmLookLog>()->cmdSel->click();
        frmLookLogSelect* d = frmLookLogSelect::instance();
        d->CmbTimeBegin->setDate(from(int(state.range(0))));
        d->CmbTimeEnd->setDate(to(int(state.range(0))));
        d->CmbOperate->setCurrentText(operation);
        state.ResumeTiming();
        d->btnSelect->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        settle();
        rows = ChildForm::Instance<frmLookLog>()->fpSpread1->maxRows();
        state.ResumeTiming();
    }
    state.SetLabel(operation.toStdString() + (state.range(0) < 5 ? "" : " (one month)"));
    state.counters["rows"] = rows;
    state.counters["boxes"] = CountedBoxes::shown;
}

BENCHMARK(BM_Filter_Floor)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter_Dialog)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the printout ----

void preparePrintRows() {
    Setting& s = setting();
    closeLogWindow();
    copyOver(millionDatabase(), s.adminFile());
    sqlite3* db = nullptr;
    sqlite3_open(s.adminFile().toUtf8().constData(), &db);
    const std::string keep = "DELETE FROM TBL_Log WHERE log_logid > " + std::to_string(PrintRows);
    if (!exec(db, keep.c_str())) std::abort();
    sqlite3_close(db);
    removeUploads();
    current() = Rows::ForPrint;
    s.main->navigationLabel_Click(s.main->lblUseLog);
    settle();
}

void BM_Print_OnePagePainted_Floor(benchmark::State& state) {
    if (current() != Rows::ForPrint || !ChildForm::Instance<frmLookLog>()) preparePrintRows();
    frmLookLog* w = ChildForm::Instance<frmLookLog>();
    SpreadGrid* grid = w->fpSpread1;
    grid->setPrintColHeaders(false);
    grid->setPrintRowHeaders(false);
    grid->setPrintHeader(QStringLiteral("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1/f1/c上机日志/n/n"));
    grid->setPrintFooter(QStringLiteral("/c第 /p 页，共 /pc 页"));
    // The margins the preview gives the list, in twips.
    grid->setPrintMarginTop(0.5 * 1440);
    grid->setPrintMarginLeft(0.3 * 1440);
    grid->setPrintMarginRight(0.2 * 1440);
    grid->setPrintMarginBottom(0.5 * 1440);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    QImage page(QSize(794, 1123), QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        Paginator p(grid->printSource());
        p.layout(a4);
        page.fill(Qt::white);
        QPainter painter(&page);
        p.paintPage(painter, 1);
        pages = p.pageCount();
    }
    state.counters["rows"] = grid->maxRows();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Print_OnePagePainted_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Print_ClickToFirstPageShown(benchmark::State& state) {
    frmLookLog* w = ChildForm::Instance<frmLookLog>();
    if (current() != Rows::ForPrint || !w) {
        preparePrintRows();
        w = ChildForm::Instance<frmLookLog>();
    }
    QPrinter& printer = Paginator::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(setting().saved("preview.pdf"));
    QElapsedTimer clock;
    TimedPreview::clock = &clock;
    double shown = 0;
    for (auto _ : state) {
        clock.start();
        w->cmdPrint->click();
        state.PauseTiming();
        shown = TimedPreview::shownMs;
        settle();
        state.ResumeTiming();
    }
    TimedPreview::clock = nullptr;
    state.counters["rows"] = w->fpSpread1->maxRows();
    state.counters["pages"] = TimedPreview::pages;
    state.counters["first_page_ms"] = shown;
}
BENCHMARK(BM_Print_ClickToFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- one large client file ----

// A client file of 500 MB in an upload folder of its own, written once.
constexpr qint64 LargeFileBytes = qint64(500) << 20;
QString largeClientFile() {
    Setting& s = setting();
    closeLogWindow();
    removeUploads();
    QDir().mkpath(s.dir.path() + QStringLiteral("/upload"));
    const QString path = s.dir.path() + QStringLiteral("/upload/大客户.dat");
    if (QFileInfo(path).size() >= LargeFileBytes) return path;
    QString text;
    for (int n = 0; n < 10000; ++n)
        text += writtenLine(lineOf(7, n), n);
    const QByteArray block = TextCodec::toAnsi(text);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    for (qint64 written = 0; written < LargeFileBytes; written += block.size())
        if (f.write(block) != block.size()) std::abort();
    return path;
}

// The floor: the file read through once, a block at a time, its lines counted.
void BM_LargeClientFile_Floor(benchmark::State& state) {
    const QString path = largeClientFile();
    double above = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double own = BenchSupport::residentMegabytes();
        state.ResumeTiming();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        QByteArray block(1 << 20, Qt::Uninitialized);
        lines = 0;
        for (qint64 read; (read = f.read(block.data(), block.size())) > 0;)
            lines += QByteArrayView(block.constData(), read).count('\n');
        state.PauseTiming();
        above = peakMegabytes() - own;
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["peak_above_own_MB"] = above;
}
BENCHMARK(BM_LargeClientFile_Floor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import of the same file into an empty log: checked whole, then stored line by line.
void BM_LargeClientFile_Import(benchmark::State& state) {
    largeClientFile();
    Setting& s = setting();
    double above = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(s.saved("empty.zov"), s.adminFile());
        resetPeak();
        const double own = BenchSupport::residentMegabytes();
        state.ResumeTiming();
        LogImport::ImportUploadLogs();
        state.PauseTiming();
        above = peakMegabytes() - own;
        state.ResumeTiming();
    }
    state.counters["rows"] = Database::GetFirstValue(QStringLiteral("SELECT count(*) FROM TBL_Log"),
                                                     Database::GetConnect(QStringLiteral("Admin")))
                                 .toDouble();
    state.counters["peak_above_own_MB"] = above;
    state.counters["boxes"] = CountedBoxes::shown;
    Database::CloseDatabase();
    removeUploads();
}
BENCHMARK(BM_LargeClientFile_Import)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- a copy of the whole log ----

// The log window over the million rows, every cell selected with Ctrl+A as a user does.
SpreadGrid* wholeLogSelected() {
    prepareMillionRows();
    Setting& s = setting();
    frmLookLog* w = ChildForm::Instance<frmLookLog>();
    if (!w) {
        s.main->navigationLabel_Click(s.main->lblUseLog);
        settle();
        w = ChildForm::Instance<frmLookLog>();
    }
    if (!w) std::abort();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(w->fpSpread1->view(), &selectAll);
    settle();
    return w->fpSpread1;
}

// The floor: the same tab-separated text built into one QByteArray from the grid's texts.
void BM_CopyWholeLog_Floor(benchmark::State& state) {
    SpreadGrid* grid = wholeLogSelected();
    const SpreadModel& m = *grid->model();
    double above = 0, textMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        resetPeak();
        const double own = BenchSupport::residentMegabytes();
        state.ResumeTiming();
        QByteArray text;
        for (int r = 1; r <= m.maxRows(); ++r) {
            for (int c = 1; c <= 4; ++c) {
                if (c > 1) text += '\t';
                text += m.text(c, r).toUtf8();
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text.data());
        state.PauseTiming();
        above = peakMegabytes() - own;
        textMb = double(text.size()) / (1 << 20);
        state.ResumeTiming();
    }
    state.counters["cells"] = double(grid->maxRows()) * 4;
    state.counters["text_MB"] = textMb;
    state.counters["peak_above_own_MB"] = above;
}
BENCHMARK(BM_CopyWholeLog_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+C of the whole log: its text only, past the size where the styled copy would cost many times it.
void BM_CopyWholeLog_CtrlC(benchmark::State& state) {
    SpreadGrid* grid = wholeLogSelected();
    double above = 0, textMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::clipboard()->clear();
        malloc_trim(0);
        resetPeak();
        const double own = BenchSupport::residentMegabytes();
        state.ResumeTiming();
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QApplication::sendEvent(grid->view(), &copy);
        state.PauseTiming();
        above = peakMegabytes() - own;
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        textMb = mime ? double(mime->data(QStringLiteral("text/plain")).size()) / (1 << 20) : 0;
        state.ResumeTiming();
    }
    state.counters["cells"] = double(grid->maxRows()) * 4;
    state.counters["text_MB"] = textMb;
    state.counters["peak_above_own_MB"] = above;
    QApplication::clipboard()->clear();
    closeLogWindow();
}
BENCHMARK(BM_CopyWholeLog_CtrlC)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- one client line of 50 MB ----

constexpr qint64 LongLineBytes = qint64(50) << 20;

// An upload folder of one client file: one line whose operation is 50 MB, or 100 ordinary lines.
void writeOneClient(bool longLine) {
    Setting& s = setting();
    closeLogWindow();
    copyOver(s.saved("empty.zov"), s.adminFile());
    removeUploads();
    QDir().mkpath(s.dir.path() + QStringLiteral("/upload"));
    QFile f(s.dir.path() + QStringLiteral("/upload/长行客户.dat"));
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    if (longLine) {
        QByteArray line = TextCodec::toAnsi(QStringLiteral("2009-1-5 10:05:12,会计1号,"));
        const QByteArray op = TextCodec::toAnsi(QStringLiteral("凭证录入第1号，摘要很长的一段说明 "));
        while (line.size() < LongLineBytes)
            line += op;
        line += TextCodec::toAnsi(QStringLiteral(",成功\r\n"));
        if (f.write(line) != line.size()) std::abort();
    } else {
        QString text;
        for (int n = 0; n < 100; ++n)
            text += writtenLine(lineOf(3, n), n);
        if (f.write(TextCodec::toAnsi(text)) < 0) std::abort();
    }
}

// The window opened by its label and painted: its time and its peak above what was resident before.
double openLogWindow(double* aboveOwn) {
    Setting& s = setting();
    closeLogWindow();
    malloc_trim(0);
    resetPeak();
    const double own = BenchSupport::residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    s.main->navigationLabel_Click(s.main->lblUseLog);
    QCoreApplication::processEvents(); // the list painted
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    *aboveOwn = peakMegabytes() - own;
    return ms;
}

// The import's own floor for the bytes of the long line: the file read through a block at a time,
// decoded to UTF-8 and stored as one row through SQLite's C API, in a copy of the empty database.
double longLineImportFloorMs() {
    Setting& s = setting();
    const QString file = s.saved("floor.zov");
    QFile::remove(file);
    QFile::copy(s.saved("empty.zov"), file);
    QElapsedTimer clock;
    clock.start();
    QFile f(s.dir.path() + QStringLiteral("/upload/长行客户.dat"));
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    QByteArray bytes;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 read; (read = f.read(block.data(), block.size())) > 0;)
        bytes.append(block.constData(), read);
    const QByteArray text = TextCodec::ansiToUtf8(bytes);
    const QList<QByteArray> fields = text.trimmed().split(',');
    if (fields.size() < 4) std::abort();
    std::vector<StoredRow> row{{"长行客户", "2009-01-05 10:05:12", fields[1].toStdString(),
                                fields[2].toStdString(), fields[3].toStdString()}};
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    const bool ok = exec(db, "BEGIN") && insertRaw(db, row, 0, 1) && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) std::abort();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QFile::remove(file);
    return ms;
}

// The floor: the window over an ordinary file of 100 lines, plus the import's floor for the long
// line's bytes.
void BM_LongLineWindow_Floor(benchmark::State& state) {
    double ordinaryMs = 0, importMs = 0, above = 0;
    for (auto _ : state) {
        writeOneClient(false);
        ordinaryMs = openLogWindow(&above);
        writeOneClient(true);
        importMs = longLineImportFloorMs();
        state.SetIterationTime((ordinaryMs + importMs) / 1e3);
    }
    state.counters["window_100_lines_ms"] = ordinaryMs;
    state.counters["import_floor_ms"] = importMs;
    state.counters["peak_above_own_MB"] = above;
    closeLogWindow();
    removeUploads();
}
BENCHMARK(BM_LongLineWindow_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The window opened over the client file of one 50 MB line: imported, listed, fitted and painted.
void BM_LongLineWindow_Open(benchmark::State& state) {
    double above = 0;
    int rows = 0;
    for (auto _ : state) {
        writeOneClient(true);
        state.SetIterationTime(openLogWindow(&above) / 1e3);
        if (frmLookLog* w = ChildForm::Instance<frmLookLog>())
            rows = int(w->fpSpread1->text(3, 1).size() > 0) + int(w->fpSpread1->text(3, 2).size() > 0);
    }
    state.counters["rows_listed"] = rows;
    state.counters["peak_above_own_MB"] = above;
    state.counters["boxes"] = CountedBoxes::shown;
    closeLogWindow();
    removeUploads();
    Database::CloseDatabase();
}
BENCHMARK(BM_LongLineWindow_Open)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv, closeLogWindow);
}
