// The customer fee list over 10,000 customers with 36 receipts each (360,000 receipt rows), from the
// click on "查询" to the filled list, beside the floor: the list's own statement read through SQLite's
// C API into a plain list of its values; and, through Qt SQL, one grouped query returning the same
// customers and sums, and the list's own statement. Then the arrears notice naming all 10,000, as the
// desk shows it, beside the same box naming one.
#include "BenchDesk.h"
#include "billing/FeeWindows.h"
#include "billing/frmGatherManage.h"
#include "frame/frmMain.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Customers = 10000;
constexpr int ReceiptsEach = 36;

bool storeCustomers(QSqlDatabase& db) {
    bool ok = false;
    QSqlQuery basic(db), detail(db);
    ok = basic.prepare(QStringLiteral("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, "
                                      "CUS_MonthlyPay, CUS_ContractValidBegin, CUS_ContractValidEnd) "
                                      "VALUES (?, ?, ?, ?, ?, ?)")) &&
         detail.prepare(QStringLiteral("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, "
                                       "DET_Fare) VALUES (?, ?, ?, ?)"));
    QRandomGenerator rng(20080620);
    for (int id = 1; ok && id <= Customers; ++id) {
        const QDate begin(2005 + int(rng.bounded(3)), 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        const double fee = 100 + rng.bounded(20) * 50;
        basic.addBindValue(id);
        basic.addBindValue(QStringLiteral("客户%1代理记账有限公司").arg(id));
        basic.addBindValue(1 + int(rng.bounded(4)));
        basic.addBindValue(fee);
        basic.addBindValue(begin.toString(QStringLiteral("yyyy-MM-dd")));
        basic.addBindValue(begin.addYears(3).toString(QStringLiteral("yyyy-MM-dd")));
        ok = basic.exec();
        // Three years of receipts, one in ten of them half paid, so nearly every customer owes
        // something: 9,778 of the 10,000 (the list benchmark's "negative" count).
        for (int i = 0; ok && i < ReceiptsEach; ++i) {
            const QDate month = begin.addMonths(i);
            detail.addBindValue(id);
            detail.addBindValue(month.year());
            detail.addBindValue(month.month());
            detail.addBindValue(rng.bounded(10) == 0 ? fee / 2 : fee);
            ok = detail.exec();
        }
    }
    return ok;
}

BenchDesk::Desk<frmGatherManage>& desk() {
    static auto* d =
        BenchDesk::Open<frmGatherManage>(storeCustomers, RegisterFeeWindows, &frmMain::lblRecieveMoney);
    return *d;
}

void BM_FeeListEveryCustomer(benchmark::State& state) {
    frmGatherManage* w = desk().window;
    const auto fill = [&] {
        w->btnSearch->click();
        QCoreApplication::processEvents(); // the list painted
    };
    // The peak of one fill, measured before the timed ones.
    const double peak = BenchSupport::peakOf(fill);
    for (auto _ : state)
        fill();
    state.counters["peak_MB"] = peak;
    int arrears = 0;
    for (int r = 1; r <= w->fpSpread1->maxRows(); ++r)
        if (w->fpSpread1->text(10, r).startsWith(QLatin1Char('-'))) ++arrears;
    state.counters["rows"] = w->fpSpread1->maxRows();
    state.counters["negative"] = arrears;
    state.counters["boxes"] = BenchDesk::CountedBoxes::shown;
}
BENCHMARK(BM_FeeListEveryCustomer)->Unit(benchmark::kMillisecond);

QString groupedQuery() {
    return QStringLiteral(
        "SELECT b.CUS_Id, b.CUS_Name, b.CUS_PayMethod, b.CUS_MonthlyPay, b.CUS_ContractValidBegin, "
        "b.CUS_ContractValidEnd, s.received FROM TBL_Income_Basic b LEFT JOIN (SELECT DET_CusId, "
        "total(DET_Fare) AS received FROM TBL_Income_Detail GROUP BY DET_CusId) s "
        "ON s.DET_CusId = b.CUS_Id");
}

// The floor: the customers and their receipt sums read with the list's own statement (the cheaper of
// it and one grouped query) through SQLite's C API into a plain list of their values.
void BM_Floor_CApiListStatement(benchmark::State& state) {
    struct Customer {
        qint64 id, method;
        QString name, begin, end;
        double fee, received;
    };
    const QString file = desk().adminFile();
    const CustomerFeeList::Statement list = CustomerFeeList::BuildSelectSql({});
    qint64 rows = 0;
    for (auto _ : state) {
        BenchSupport::CApiReader db(file);
        std::vector<Customer> customers;
        rows = db.forEachRow(list.text, list.values, [&](sqlite3_stmt* row) {
            using R = BenchSupport::CApiReader;
            customers.push_back({sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 2), R::text(row, 1),
                                 R::text(row, 4), R::text(row, 5), sqlite3_column_double(row, 3),
                                 sqlite3_column_double(row, 6)});
        });
        benchmark::DoNotOptimize(customers.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Floor_CApiListStatement)->Unit(benchmark::kMillisecond);

// The same query through Qt SQL, every value read as a QVariant.
void BM_QtSqlGroupedQuery(benchmark::State& state) {
    const QString file = desk().adminFile();
    double total = 0;
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-floor"));
        db.setDatabaseName(file);
        if (!db.open()) std::abort();
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(groupedQuery())) std::abort();
            rows = 0;
            while (q.next()) {
                for (int i = 0; i < 6; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                total += q.value(6).toDouble();
                ++rows;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-floor"));
    benchmark::DoNotOptimize(total);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_QtSqlGroupedQuery)->Unit(benchmark::kMillisecond);

// The list's own statement alone, read the same way: what of the list's time is the database's.
void BM_ListStatement(benchmark::State& state) {
    const QString file = desk().adminFile();
    double total = 0;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-floor2"));
        db.setDatabaseName(file);
        if (!db.open()) std::abort();
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(CustomerFeeList::BuildSelectSql({}).text)) std::abort();
            while (q.next()) {
                for (int i = 0; i < 6; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                total += q.value(6).toDouble();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-floor2"));
}
BENCHMARK(BM_ListStatement)->Unit(benchmark::kMillisecond);

// ---- the arrears notice ----

// The notice as the desk itself shows it, timed from the call to its first paint; then it is closed.
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(const QString& title) : m_title(title) { qApp->installEventFilter(this); }
    ~NoticeWatch() override { qApp->removeEventFilter(this); }

    // Runs `show` with the desk's own boxes and answers how long the box took to appear, in
    // milliseconds; -1 when none appeared.
    double time(const std::function<void()>& show) {
        m_shownMs = -1;
        m_seen = false;
        Seams::setMessages(nullptr);
        m_clock.start();
        show();
        Seams::setMessages(std::make_unique<BenchDesk::CountedBoxes>());
        return m_shownMs;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* box = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
        if (!box || box->windowTitle() != m_title) return false;
        m_seen = true;
        // Once this paint is done.
        QTimer::singleShot(0, box, [this, box] {
            m_shownMs = double(m_clock.nsecsElapsed()) / 1e6;
            box->done(0);
        });
        return false;
    }

private:
    QString m_title;
    QElapsedTimer m_clock;
    double m_shownMs = -1;
    bool m_seen = false;
};

const QString& noticeTitle() {
    static const QString title = QStringLiteral("欠费客户提示信息");
    return title;
}

// Every customer in arrears: the receipts are gone, the fees stay due.
frmGatherManage* everyoneInArrears() {
    static bool done = false;
    frmGatherManage* w = desk().window;
    if (!done) {
        done = true;
        Database::CloseDatabase();
        if (!BenchDesk::Store(desk().adminFile(), [](QSqlDatabase& db) {
                return QSqlQuery(db).exec(QStringLiteral("UPDATE TBL_Income_Detail SET DET_Fare = 0"));
            }))
            std::abort();
    }
    return w;
}

// The floor: the desk's box for one customer's name.
void BM_ArrearsNotice_Floor(benchmark::State& state) {
    NoticeWatch watch(noticeTitle());
    double shown = 0;
    for (auto _ : state) {
        shown = watch.time([] {
            Seams::messages().showList(QStringLiteral("当前欠费客户："),
                                       {QStringLiteral("客户1代理记账有限公司")},
                                       Seams::OkOnly | Seams::IconExclamation, noticeTitle());
        });
        state.SetIterationTime(shown / 1e3);
    }
    state.counters["shown_ms"] = shown;
}
BENCHMARK(BM_ArrearsNotice_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The notice after a search that finds all 10,000 customers in arrears.
void BM_ArrearsNotice_TenThousandNames(benchmark::State& state) {
    frmGatherManage* w = everyoneInArrears();
    NoticeWatch watch(noticeTitle());
    double shown = 0;
    int names = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->getInfo();
        names = int(w->ArrearsList().count(u' '));
        state.ResumeTiming();
        shown = watch.time([w] { w->ShowCusList(); });
        if (shown < 0) state.SkipWithError("the notice was not shown");
        state.SetIterationTime(shown / 1e3);
    }
    state.counters["names"] = names;
    state.counters["shown_ms"] = shown;
}
BENCHMARK(BM_ArrearsNotice_TenThousandNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv);
}
