// The field-work query window over 100,000 errand records: a search by a two-character prefix,
// from the click on "查询(&N)" to the filled list, beside the floor of the same statement read through
// SQLite's C API into a plain list of texts, and the same read through Qt SQL.
#include "BenchDesk.h"
#include "core/ProgramFolder.h"
#include "fieldwork/FieldworkWindows.h"
#include "fieldwork/SelectDetailController.h"
#include "fieldwork/frmSelectDetail.h"
#include "frame/frmMain.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Records = 100000;

// Fifty two-character city prefixes, so a prefix finds about one record in fifty.
QStringList prefixes() {
    return QStringLiteral(
               "北京 上海 天津 重庆 广州 深圳 杭州 南京 苏州 武汉 成都 西安 长沙 郑州 济南 青岛 大连 "
               "沈阳 哈尔 长春 合肥 福州 厦门 南昌 昆明 贵阳 南宁 海口 太原 石家 呼和 银川 兰州 西宁 "
               "乌鲁 拉萨 无锡 宁波 温州 佛山 东莞 珠海 中山 惠州 汕头 泉州 烟台 潍坊 徐州 常州")
        .split(QLatin1Char(' '));
}

bool storeRecords(QSqlDatabase& db) {
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("INSERT INTO TBL_For_Com_Detail (FCD_CompanyName, FCD_Tel, "
                                       "FCD_MainOperation, FCD_BargainDate) VALUES (?, ?, ?, ?)"));
    const QStringList cities = prefixes();
    QRandomGenerator rng(20090610);
    for (int i = 0; ok && i < Records; ++i) {
        q.addBindValue(cities[rng.bounded(int(cities.size()))] + QString::number(rng.bounded(100000)) +
                       QStringLiteral("贸易有限公司"));
        q.addBindValue(QStringLiteral("0755-8%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("代理记账"));
        q.addBindValue(QStringLiteral("2009-01-02"));
        ok = q.exec();
    }
    return ok;
}

frmSelectDetail* window() {
    static auto* desk =
        BenchDesk::Open<frmSelectDetail>(storeRecords, RegisterFieldworkWindows, &frmMain::lblOutWork);
    return desk->window;
}

void BM_ErrandSearchTwoCharacterPrefix(benchmark::State& state) {
    frmSelectDetail* w = window();
    w->txtCompanyName->setText(QStringLiteral("深圳"));
    for (auto _ : state) {
        w->btnSelect->click();
        QCoreApplication::processEvents(); // the list painted
    }
    state.counters["rows"] = w->fpSpread1->maxRows();
    state.counters["boxes"] = BenchDesk::CountedBoxes::shown;
}
BENCHMARK(BM_ErrandSearchTwoCharacterPrefix)->Unit(benchmark::kMillisecond);

// The worst case: an empty name lists every record.
void BM_ErrandSearchEveryRecord(benchmark::State& state) {
    frmSelectDetail* w = window();
    w->txtCompanyName->setText(QString());
    const auto fill = [&] {
        w->btnSelect->click();
        QCoreApplication::processEvents();
    };
    // The peak of one fill, measured before the timed ones.
    const double peak = BenchSupport::peakOf(fill);
    for (auto _ : state)
        fill();
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = w->fpSpread1->maxRows();
}
BENCHMARK(BM_ErrandSearchEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the worst case: the window's statement read through SQLite's C API into a plain list
// of its texts, nothing else.
void BM_Floor_CApiIntoQStringList(benchmark::State& state) {
    frmSelectDetail* w = window();
    const SqlStatement s =
        SelectDetailController::BuildSelectSql(QString(), SelectDetailController::ErrandKind);
    const QString file = ProgramFolder::path(QStringLiteral("DB/Admin.zov"));
    qsizetype rows = 0;
    for (auto _ : state) {
        BenchSupport::CApiReader db(file);
        QStringList texts;
        db.forEachRow(s.text, s.values, [&](sqlite3_stmt* row) {
            for (int c = 0; c < SelectDetailController::ColumnCount; ++c)
                texts << BenchSupport::CApiReader::text(row, c);
        });
        rows = texts.size() / SelectDetailController::ColumnCount;
        benchmark::DoNotOptimize(texts.size());
    }
    state.counters["rows"] = double(rows);
    benchmark::DoNotOptimize(w);
}
BENCHMARK(BM_Floor_CApiIntoQStringList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same read through Qt SQL, a QVariant per value: what the C API saves.
void BM_QtSqlIntoQStringList(benchmark::State& state) {
    window();
    const SqlStatement s =
        SelectDetailController::BuildSelectSql(QString(), SelectDetailController::ErrandKind);
    qsizetype rows = 0;
    for (auto _ : state) {
        ConnectionPtr c = Database::GetConnect(QStringLiteral("admin"));
        if (!c) state.SkipWithError("no database");
        const QStringList texts =
            BenchSupport::qtSqlTexts(c->database(), s.text, s.values, SelectDetailController::ColumnCount);
        Database::CloseDatabase();
        rows = texts.size() / SelectDetailController::ColumnCount;
        benchmark::DoNotOptimize(texts.size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_QtSqlIntoQStringList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runBenchmarks(argc, argv);
}
