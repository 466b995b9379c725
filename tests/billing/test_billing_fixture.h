#pragma once

// The main window shown with the fee windows registered, a program folder whose business database
// holds the test's own customers and receipts, and today's date fixed through the clock.

#include "billing/CustomerFeeList.h"
#include "billing/FeeWindows.h"
#include "billing/frmGatherManage.h"
#include "frame/test_main_fixture.h"
#include "sheet/SpreadGrid.h"

#include <QVariant>

namespace BillingTesting {

namespace L = CustomerFeeList;

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class BillingWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        seams->clock->current = QDateTime(QDate(2008, 6, 20), QTime(9, 30));
        openMain();
        // The test folder has no pictures; what the main window said about them does not count.
        seams->messages->shown.clear();
        RegisterFeeWindows();
    }

    // A customer row as it comes from outside the console; a null QVariant stores Null.
    void customer(qint64 id, const QVariant& name, const QVariant& code, const QVariant& fee,
                  const QVariant& begin, const QVariant& end) {
        execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                     "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, name, code, fee, begin, end});
    }
    void receipt(int id, int year, int month, double fare) {
        execAdmin(qs("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) VALUES (?, ?, "
                     "?, ?)"),
                  {id, year, month, fare});
    }
    int count(const char* table) {
        return queryAdmin(qs("SELECT count(*) FROM ") + qs(table)).value(0).toInt();
    }

    // The fee list as its navigation label opens it (the first activation fills it).
    frmGatherManage* openList() {
        main->navigationLabel_Click(main->lblRecieveMoney);
        settle();
        return ChildForm::Instance<frmGatherManage>();
    }
    // The names listed, up to the first empty row.
    static QStringList listed(frmGatherManage* w) {
        QStringList out;
        for (int r = 1; r <= w->fpSpread1->maxRows() && !w->fpSpread1->text(L::NameColumn, r).isEmpty(); ++r)
            out << w->fpSpread1->text(L::NameColumn, r);
        return out;
    }
    // The list row of a customer's key, 0 when it is not listed.
    static int rowOf(frmGatherManage* w, qint64 id) {
        for (int r = 1; r <= w->fpSpread1->maxRows(); ++r)
            if (w->fpSpread1->text(L::KeyColumn, r) == QString::number(id)) return r;
        return 0;
    }
    // The arrears notices shown so far.
    QStringList arrearsNotices() const {
        QStringList out;
        for (const auto& box : seams->messages->shown)
            if (box.title == qs("欠费客户提示信息")) out << box.text;
        return out;
    }
    // A fee dialog of a customer opened on its own, as the list's row `row`, loaded; its list link
    // records what the dialog asked of the list.
    template <class Dialog> std::unique_ptr<Dialog> dialogOf(int id, int row) {
        auto dialog = std::make_unique<Dialog>(
            FeeListLink{[this] { ++refreshes; }, [this](const QString& key) { shownKeys << key; }});
        dialog->CusId = QString::number(id);
        dialog->CusRow = row;
        loaded = dialog->Form_Load();
        return dialog;
    }
    int refreshes = 0;
    QStringList shownKeys; // the customers the dialog had the list show
    bool loaded = false;

    static void press(QWidget* target, Qt::Key key) {
        QTest::keyClick(target, key);
        settle();
    }
};

} // namespace BillingTesting
