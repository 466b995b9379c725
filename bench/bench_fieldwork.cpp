// The field-work query window over 100,000 errand records: a search by a two-character prefix,
// from the click on "查询(&N)" to the filled list.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "fieldwork/FieldworkWindows.h"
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

bool storeRecords(const QString& file) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(file);
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            ok = q.prepare(QStringLiteral("INSERT INTO TBL_For_Com_Detail (FCD_CompanyName, FCD_Tel, "
                                          "FCD_MainOperation, FCD_BargainDate) VALUES (?, ?, ?, ?)"));
            const QStringList cities = prefixes();
            QRandomGenerator rng(20090610);
            for (int i = 0; ok && i < Records; ++i) {
                q.addBindValue(cities[rng.bounded(int(cities.size()))] +
                               QString::number(rng.bounded(100000)) + QStringLiteral("贸易有限公司"));
                q.addBindValue(QStringLiteral("0755-8%1").arg(i, 7, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("代理记账"));
                q.addBindValue(QStringLiteral("2009-01-02"));
                ok = q.exec();
            }
            ok = ok && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

using BenchSupport::CountedBoxes;

struct Setting {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> main;
    frmSelectDetail* window = nullptr;
};

Setting& setting() {
    static Setting* s = [] {
        auto* s = new Setting;
        if (!DatabaseSetup::createDatabases(s->dir.path()) ||
            !storeRecords(s->dir.path() + QStringLiteral("/DB/Admin.zov")))
            std::abort();
        ProgramFolder::setRoot(s->dir.path());
        Seams::setMessages(std::make_unique<CountedBoxes>());
        s->main = std::make_unique<frmMain>();
        s->main->AskBeforeExit = false;
        s->main->resize(1280, 900);
        s->main->show();
        RegisterFieldworkWindows();
        s->main->navigationLabel_Click(s->main->lblOutWork);
        QCoreApplication::processEvents();
        s->window = ChildForm::Instance<frmSelectDetail>();
        if (!s->window) std::abort();
        return s;
    }();
    return *s;
}

void BM_ErrandSearchTwoCharacterPrefix(benchmark::State& state) {
    frmSelectDetail* w = setting().window;
    w->txtCompanyName->setText(QStringLiteral("深圳"));
    for (auto _ : state) {
        w->btnSelect->click();
        QCoreApplication::processEvents(); // the list painted
    }
    state.counters["rows"] = w->fpSpread1->maxRows();
    state.counters["boxes"] = CountedBoxes::shown;
}
BENCHMARK(BM_ErrandSearchTwoCharacterPrefix)->Unit(benchmark::kMillisecond);

// The worst case: an empty name lists every record.
void BM_ErrandSearchEveryRecord(benchmark::State& state) {
    frmSelectDetail* w = setting().window;
    w->txtCompanyName->setText(QString());
    for (auto _ : state) {
        w->btnSelect->click();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = w->fpSpread1->maxRows();
}
BENCHMARK(BM_ErrandSearchEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::run(argc, argv);
}
