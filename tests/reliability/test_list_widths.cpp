// Every list of the console filled with the longest values its columns take: a 19-character date and
// time, 99999999.99 and its negative, each pay method, a contract period of two full dates, names of 20
// characters. Every value shown fits its column as the grid draws it, in the grid's own font: no
// "1200...." for a monthly fee, no "2026-03-01 ..." for a log date.

#include "ReliabilityFixture.h"

#include "admin/frmUserList.h"
#include "billing/frmContractManage.h"
#include "billing/frmGatherDetailed.h"
#include "billing/frmGatherManage.h"
#include "fieldwork/frmSelectDetail.h"
#include "reports/frmLookLog.h"
#include "reports/frmWorkView.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTableView>
#include <cmath>
#include <functional>

namespace {

using namespace Reliability;

const QString DateTime = qs("2026-03-01 10:15:30");
// Twenty characters each.
const QString Name = qs("北京市海淀区中关村科技发展有限公司分部");
const QString Other = qs("上海浦东新区张江高科技园区软件服务中心");
const QString Latin = qs("WWWWWWWWWWMMMMMMMMMM");

// What a list shows, and the values of it that do not fit their column as drawn.
struct Seen {
    QStringList shown;
    QStringList cut;
};

void inspect(SpreadGrid* grid, Seen& seen) {
    QTableView* view = grid->view(); // laid out as it is drawn
    for (int c = 1; c <= grid->maxCols(); ++c) {
        if (view->isColumnHidden(c - 1)) continue;
        const int drawn = view->columnWidth(c - 1);
        for (int r = 1; r <= grid->maxRows(); ++r) {
            const QString text = grid->text(c, r);
            if (text.isEmpty()) continue;
            seen.shown << text;
            const int need =
                int(std::ceil(QFontMetricsF(grid->model()->cellFont(c, r)).horizontalAdvance(text))) +
                grid->cellPadding();
            if (need > drawn)
                seen.cut
                    << QStringLiteral("%1 (column %2: %3 of %4 px)").arg(text).arg(c).arg(drawn).arg(need);
        }
    }
}

struct ListCase {
    const char* window;
    QStringList values; // what must be listed (and so measured)
};

const std::vector<ListCase>& Cases() {
    static const std::vector<ListCase> cases = {
        {"外勤代办事项", {Name, Latin, Other, DateTime}},
        {"外勤代办流程", {Name, Latin, Other, DateTime}},
        {"收款管理",
         {Name, qs("一年付"), qs("半年付"), qs("季付"), qs("月付"), qs("1200.00"), qs("43200.00"),
          qs("99999999.99"), qs("-99999999.99"), qs("2024-12-28 ～ 2027-12-27")}},
        {"收款明细", {qs("12"), qs("99999999.99"), qs("-99999999.99")}},
        // The signing date is listed as a date, whatever time was stored with it.
        {"合同管理", {qs("WWWWMMMM"), Name + Other.left(10), DateTime.left(10)}},
        {"上机日志", {DateTime, Name, Name + Other, qs("成功")}},
        {"工作管理", {Name, Other, Latin, qs("32767"), qs("是")}},
        {"用户管理", {Name, qs("主管"), qs("外勤"), Other}},
    };
    return cases;
}

class ListWidths : public ReliabilityFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ReliabilityFixture::SetUp();
        signOn(Name, ClsUser::Supervisor);
        seams->messages->shown.clear();
    }

    // Stores the window's longest values, opens it as a user does and looks at its lists.
    Seen fillAndOpen(const QString& window) {
        Seen seen;
        if (window == qs("外勤代办事项") || window == qs("外勤代办流程")) {
            execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_CompanyName, FCD_Tel, FCD_MainOperation, "
                         "FCD_BargainDate) VALUES (?, ?, ?, ?)"),
                      {Name, Latin, Other, DateTime});
            execAdmin(
                qs("INSERT INTO TBL_For_Com_Flow (FCF_CompanyName, FCF_Tel, FCF_MainOperation, FCF_Date) "
                   "VALUES (?, ?, ?, ?)"),
                {Name, Latin, Other, DateTime});
            auto* w = byLabel<frmSelectDetail>(&frmMain::lblOutWork);
            w->CmbComFlow->setCurrentIndex(window == qs("外勤代办事项") ? 0 : 1);
            w->btnSelect->click();
            settle();
            inspect(w->fpSpread1, seen);
        } else if (window == qs("收款管理") || window == qs("收款明细")) {
            const auto customer = [this](int id, const QString& name, int code, double fee,
                                         const QVariant& begin, const QVariant& end) {
                execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                             "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (?, ?, ?, ?, ?, ?)"),
                          {id, name, code, fee, begin, end});
            };
            customer(1, Name, 4, 1200, qs("2024-12-28"), qs("2027-12-27")); // 36 months: 43200.00
            customer(2, Other, 1, 99999999.99, qs("2024-12-01"), qs("2024-12-31"));
            customer(3, Name, 2, 500, qs("2024-01-01"), qs("2024-12-31"));
            customer(4, Other, 3, 500, QVariant(), QVariant()); // received, and no contract: -99999999.99
            execAdmin(qs("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) VALUES "
                         "(4, 2024, 1, 99999999.99), (2, 2024, 12, -99999999.99)"));
            auto* w = byLabel<frmGatherManage>(&frmMain::lblRecieveMoney);
            if (window == qs("收款管理")) {
                inspect(w->fpSpread1, seen);
            } else {
                // The ledger of the customer of the largest fee, opened by a double-click on its row.
                seams->dialogs->onExec = [&](QDialog* d) {
                    if (auto* ledger = qobject_cast<frmGatherDetailed*>(d)) {
                        ledger->show();
                        settle();
                        inspect(ledger->fpSpread1, seen);
                    }
                    return 0;
                };
                for (int r = 1; r <= w->fpSpread1->maxRows(); ++r)
                    if (w->fpSpread1->text(8, r) == qs("2")) {
                        w->fpSpread1->setActiveCell(1, r);
                        emit w->fpSpread1->DblClick(1, r);
                    }
                settle();
            }
        } else if (window == qs("合同管理")) {
            execAdmin(
                qs("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName, CON_Path, CON_ContractDate) "
                   "VALUES (?, ?, ?, ?)"),
                {qs("WWWWMMMM"), Name + Other.left(10), qs("Contracts/WWWWMMMM.jpg"), DateTime});
            inspect(byLabel<frmContractManage>(&frmMain::lblContractManagement)->fpSpreadContr, seen);
        } else if (window == qs("上机日志")) {
            execAdmin(qs("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                         "LOG_LogState) VALUES (?, ?, ?, ?, ?)"),
                      {qs("c"), DateTime, Name, Name + Other, qs("成功")});
            inspect(byLabel<frmLookLog>(&frmMain::lblUseLog)->fpSpread1, seen);
        } else if (window == qs("工作管理")) {
            // The month the window opens on (the test clock's).
            execAdmin(qs("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, ?)"), {Other});
            execAdmin(
                qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
                   "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
                   "VALUES (?, ?, 2009, 6, 32767, 32767, 1, ?, 1)"),
                {Name, Other, Latin});
            auto* w = byLabel<frmWorkView>(&frmMain::lblWorkAmount);
            inspect(w->fpSpreadAcc, seen);
            inspect(w->fpSpreadWrap, seen);
        } else if (window == qs("用户管理")) {
            addUser(Other, ClsUser::FieldStaff);
            execAdmin(qs("UPDATE TBL_Admin_User SET USR_Desc = ?"), {Other});
            inspect(byLabel<frmUserList>(&frmMain::lblUserManagement)->fpSpreadUser, seen);
        }
        return seen;
    }
};

TEST_P(ListWidths, EveryValueShownFitsItsColumn) {
    const ListCase& c = Cases()[size_t(GetParam())];
    const Seen seen = fillAndOpen(qs(c.window));
    for (const QString& value : c.values)
        EXPECT_TRUE(seen.shown.contains(value))
            << c.window << ": " << value.toStdString() << " is not listed";
    EXPECT_TRUE(seen.cut.isEmpty()) << c.window << " cuts " << seen.cut.join(qs("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListWidths, ::testing::Range(0, int(Cases().size())));

} // namespace
