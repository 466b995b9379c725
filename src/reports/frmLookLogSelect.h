#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// The filter "查询(&F)" records in the log window: the dates as the date fields give them, the user
// text as typed, the operation ("" for "全部").
struct LogFilterRecord {
    QString beginDate, endDate, userName, operation;
};
// The log window's side of the filter: loads the window when it is not loaded, records the filter in
// it and answers the grid to fill; nothing when there is no window to fill.
using LogWindowFilter = std::function<SpreadGrid*(const LogFilterRecord&)>;

// "日志过滤": narrows the log window's list to a date range, part of a user name and one kind of
// operation. Shown without waiting, one at a time; "查询(&F)" records the filter in the log window,
// lists the rows that pass it there (loading the window again when it was closed) and closes.
class frmLookLogSelect : public QDialog {
    Q_OBJECT
public:
    // Shows the open dialog again with what it holds, or loads a new one with the defaults that
    // reaches the log window through `logWindow`.
    static frmLookLogSelect* ShowDialog(LogWindowFilter logWindow);
    // The open dialog, nothing when none is.
    static frmLookLogSelect* instance();

    // The first and last day of the date's month.
    static QDate FirstDayOfMonth(const QDate& date);
    static QDate LastDayOfMonth(const QDate& date);

    void btnSelect_Click();
    void btnExit_Click();

    QLabel* Label1 = nullptr;
    QDateEdit* CmbTimeBegin = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* CmbTimeEnd = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* CmbOperate = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmLookLogSelect(QWidget* parent, LogWindowFilter logWindow);
    void Form_Load();
    // Lists the rows of the filter in the grid; false when the query failed.
    bool ApplyLogFilter(SpreadGrid& grid, const QDate& begin, const QDate& end, const QString& user,
                        const QString& operation);

    LogWindowFilter m_logWindow;
};
