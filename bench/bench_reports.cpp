// The workload statistics over 960,000 workload rows (1,000 accountants, 40 account sets each, two
// years of months): a refresh for a whole year, both views, from the click to the filled grids,
// beside the floor of reading the same rows with the window's statements through SQLite's C API and
// summing them into a plain list of the grids' texts, and beside Qt SQL reading the same rows. And the
// handover sheet's account-set suggestions for a common word over the same table, beside the floor
// of SQLite counting the matching rows.
#include "BenchDesk.h"
#include "core/Database.h"
#include "reports/HandoverWindows.h"
#include "reports/WorkloadStats.h"
#include "reports/WorkloadWindows.h"
#include "reports/frmPrintAssociateLst.h"
#include "reports/frmWorkView.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int Accountants = 1000;
constexpr int SetsEach = 40;

bool storeWorkload(QSqlDatabase& db) {
    QSqlQuery q(db);
    bool ok = q.exec(QStringLiteral("INSERT INTO TBL_Kind VALUES (1, '商业'), (2, '工业'), (3, '服务业')"));
    ok =
        ok && q.prepare(QStringLiteral("INSERT INTO TBL_Accountant_Stat VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int a = 0; ok && a < Accountants; ++a)
        for (int s = 0; ok && s < SetsEach; ++s)
            for (int year = 2008; ok && year <= 2009; ++year)
                for (int month = 1; ok && month <= 12; ++month) {
                    q.addBindValue(QStringLiteral("会计%1").arg(a, 4, 10, QLatin1Char('0')));
                    q.addBindValue(
                        QStringLiteral("客户%1有限公司").arg(a * SetsEach + s, 6, 10, QLatin1Char('0')));
                    q.addBindValue(year);
                    q.addBindValue(month);
                    q.addBindValue(20 + (a + s + month) % 30);
                    q.addBindValue(5 + (a + month) % 10);
                    q.addBindValue(1 + (s % 3));
                    q.addBindValue(QStringLiteral("北京"));
                    q.addBindValue(month % 2);
                    ok = q.exec();
                }
    return ok;
}

using BenchDesk::CountedBoxes;

BenchDesk::Program& setting() {
    static BenchDesk::Program* s = [] {
        auto* s = new BenchDesk::Program(storeWorkload);
        RegisterWorkloadWindows();
        RegisterHandoverWindows();
        return s;
    }();
    return *s;
}

// A connection of the floors' own to the benchmark's database.
QSqlDatabase rawDatabase() {
    if (QSqlDatabase::contains(QStringLiteral("bench-raw")))
        return QSqlDatabase::database(QStringLiteral("bench-raw"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-raw"));
    db.setDatabaseName(setting().adminFile());
    db.open();
    return db;
}

frmWorkView* workView() {
    BenchDesk::Program& s = setting();
    s.main->navigationLabel_Click(s.main->lblWorkAmount);
    QCoreApplication::processEvents();
    frmWorkView* w = ChildForm::Instance<frmWorkView>();
    if (!w) std::abort();
    w->txtYear->setText(QStringLiteral("2009"));
    w->comMonth->setCurrentIndex(0);
    w->comEndMonth->setCurrentIndex(11);
    QCoreApplication::processEvents();
    return w;
}

void BM_WorkloadRefreshWholeYear(benchmark::State& state) {
    frmWorkView* w = workView();
    const auto fill = [&] {
        w->Refresh();
        QCoreApplication::processEvents(); // the grid painted
    };
    // The peak of one fill, measured before the timed ones.
    const double peak = BenchSupport::peakOf(fill);
    for (auto _ : state)
        fill();
    state.counters["peak_MB"] = peak;
    state.counters["accountants"] = w->fpSpreadAcc->maxRows();
    state.counters["sets"] = w->fpSpreadWrap->maxRows();
    state.counters["boxes"] = CountedBoxes::shown;
}
BENCHMARK(BM_WorkloadRefreshWholeYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: both views' rows read through SQLite's C API with the window's statements, summed by
// plain code into a plain list of the grids' texts.
void BM_WorkloadFloor_CApi(benchmark::State& state) {
    using BenchSupport::CApiReader;
    const QVariantList period = WorkloadStats::PeriodValues({2009, 1, 12});
    qint64 rows = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        CApiReader db(setting().adminFile());
        QHash<qint64, QString> kinds;
        db.forEachRow(QStringLiteral("SELECT KND_ID, KND_Name FROM TBL_Kind"), {}, [&](sqlite3_stmt* row) {
            kinds.insert(sqlite3_column_int64(row, 0), CApiReader::text(row, 1));
        });
        const auto bytes = [](sqlite3_stmt* row, int column) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                    size_t(sqlite3_column_bytes(row, column)));
        };
        QStringList texts;
        // By accountant.
        std::string name, wrap;
        qint64 year = 0, sets = 0, bills = 0, receipts = 0;
        bool any = false;
        QString first, other;
        const auto accountant = [&] {
            texts << QString::fromStdString(name) << QString::number(sets) << QString::number(bills)
                  << QString::number(receipts) << first << other;
        };
        rows += db.forEachRow(WorkloadStats::AccountantStatement(), period, [&](sqlite3_stmt* row) {
            if (!any || bytes(row, 0) != name) {
                if (any) accountant();
                any = true;
                name = bytes(row, 0);
                wrap.clear();
                year = -1;
                sets = bills = receipts = 0;
                first.clear();
                other.clear();
            }
            const QString& industry = kinds[sqlite3_column_int64(row, 5)];
            if (first.isEmpty()) first = industry;
            if (bytes(row, 1) != wrap || sqlite3_column_int64(row, 2) != year) {
                ++sets;
                wrap = bytes(row, 1);
                year = sqlite3_column_int64(row, 2);
            }
            bills += sqlite3_column_int64(row, 3);
            receipts += sqlite3_column_int64(row, 4);
            if (industry != first) other = industry;
        });
        if (any) accountant();
        // By account set and accountant.
        std::string set;
        name.clear();
        any = false;
        bool collected = false;
        QString location, industry;
        const auto accountSet = [&] {
            texts << QStringLiteral("0") << QString::fromStdString(set) << location
                  << QString::fromStdString(name) << (collected ? QStringLiteral("是") : QStringLiteral("否"))
                  << QString::number(bills) << QString::number(receipts) << industry;
        };
        rows += db.forEachRow(WorkloadStats::WrapStatement(), period, [&](sqlite3_stmt* row) {
            if (!any || bytes(row, 0) != set || bytes(row, 1) != name) {
                if (any) accountSet();
                any = true;
                set = bytes(row, 0);
                name = bytes(row, 1);
                bills = receipts = 0;
            }
            bills += sqlite3_column_int64(row, 2);
            receipts += sqlite3_column_int64(row, 3);
            location = CApiReader::text(row, 4);
            collected = sqlite3_column_int64(row, 5) != 0;
            industry = kinds[sqlite3_column_int64(row, 6)];
        });
        if (any) accountSet();
        listed = texts.size();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["texts"] = double(listed);
}
BENCHMARK(BM_WorkloadFloor_CApi)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both views' rows read in their order through Qt SQL, nothing done with them.
void BM_WorkloadQtSqlRead(benchmark::State& state) {
    QSqlDatabase db = rawDatabase();
    qint64 rows = 0;
    for (auto _ : state) {
        for (const char* order : {"ACC_Name, ACC_AccountWrapName", "ACC_AccountWrapName, ACC_Name"}) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral(
                       "SELECT ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_BillCount, "
                       "ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag "
                       "FROM TBL_Accountant_Stat WHERE ACC_Year = 2009 AND ACC_Month BETWEEN 1 AND 12 "
                       "ORDER BY %1, ACC_Year, ACC_Month")
                       .arg(QLatin1String(order)));
            while (q.next())
                benchmark::DoNotOptimize(q.value(3).toLongLong()), ++rows;
        }
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_WorkloadQtSqlRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HandoverSuggestionsCommonWord(benchmark::State& state) {
    BenchDesk::Program& s = setting();
    s.main->navigationLabel_Click(s.main->lblAccountTransOther);
    QCoreApplication::processEvents();
    frmPrintAssociateLst* w = ChildForm::Instance<frmPrintAssociateLst>();
    if (!w) std::abort();
    for (auto _ : state) {
        w->FillWrapNameList(QStringLiteral("有限"));
        QCoreApplication::processEvents();
    }
    state.counters["names"] = w->lstWrapName->count();
}
BENCHMARK(BM_HandoverSuggestionsCommonWord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HandoverSuggestionsFloorRawSqlite(benchmark::State& state) {
    QSqlDatabase db = rawDatabase();
    qint64 names = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(DISTINCT ACC_AccountWrapName) FROM TBL_Accountant_Stat "
                              "WHERE ACC_AccountWrapName LIKE '%有限%'"));
        q.next();
        names = q.value(0).toLongLong();
    }
    state.counters["names"] = double(names);
}
BENCHMARK(BM_HandoverSuggestionsFloorRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv);
}
