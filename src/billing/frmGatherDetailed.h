#pragma once

#include "billing/FeeListLink.h"
#include "core/Database.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SpreadGrid;

// One customer's receipts for one calendar year of the contract: the receivable of each month
// and the amount received, which a supervisor types and saves; the year prints as a statement.
// The opener sets CusId and CusRow, runs Form_Load and, when it answers true, shows the dialog
// modally. A successful save closes it and refreshes the list.
class frmGatherDetailed : public QDialog {
    Q_OBJECT
public:
    explicit frmGatherDetailed(FeeListLink list, QWidget* parent = nullptr);
    ~frmGatherDetailed() override;

    QString CusId;
    int CusRow = 0; // the customer's row when the list opened the dialog; it finds him again by CusId

    // The rights rule, the customer with its first year, the centring; false when the customer
    // cannot be read, the dialog having said so and closed.
    bool Form_Load();
    // Loads the grid for one year: the stored receipts and the schedule.
    void getDetail(const QString& year);

    void cmdSave_Click();
    void cmdCancel_Click();
    // The print command: the statement template into the hidden grid, filled, to the preview.
    void PrintGatherDetailed();
    // Hands the filled statement to the print preview; "请先连接打印机。" without a printer.
    void DoPrint();

    QLabel* lblYear = nullptr;
    QComboBox* comYear = nullptr;
    QLabel* lblMethodCaption = nullptr;
    QLabel* lblMethod = nullptr;
    QLabel* lblPeriodCaption = nullptr;
    QLabel* lblDateFrom = nullptr;
    QLabel* lblTilde = nullptr;
    QLabel* lblDateTo = nullptr;
    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread1 = nullptr;
    SpreadGrid* fpSpread2 = nullptr; // the statement, never shown
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool LoadCustomerInfo();
    // Every month the user changed, in one transaction; false when nothing was written.
    bool SaveAllMonths(int year);
    bool SaveMonthFare(const ConnectionPtr& connection, int year, int month, double amount);
    bool LoadPrintTemplate(const QString& templatePath, const QString& logFile);
    void FillPrintSheet();

    FeeListLink m_list;
    // The customer's terms as read on load.
    double m_fee = 0;
    QString m_method;
    QDate m_begin, m_end;
    // Each month's receipt as read for the year shown, and the text its cell showed for it: a month
    // that still shows that text keeps its stored amount.
    struct LoadedMonth {
        std::optional<double> amount;
        QString shown;
    };
    std::array<LoadedMonth, 12> m_loaded;
};
