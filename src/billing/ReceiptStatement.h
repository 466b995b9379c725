#pragma once

#include <QList>
#include <QString>

// The receipts statement of one customer and year: the cells written over the statement template
// (Dat\dgkhskmxb.dat), every other cell keeping the template's text.
namespace ReceiptStatement {

QString TemplateFile(); // "Dat\dgkhskmxb.dat"
QString LogFile();      // "Dat\log.txt", the import's log

struct Values {
    QString name;     // the customer
    QString year;     // the year shown
    QString dateFrom; // contract begin and end as short dates
    QString dateTo;
    double monthlyFee = 0;
    QString method;         // the pay-method text ("月付" … "一年付")
    QString receivable[12]; // the ledger's texts of each month, as the grid shows them
    QString received[12];
};

struct Cell {
    int col = 0;
    int row = 0;
    QString text;
};

// "支付方式：月付（√）季付（  ）半年付（  ）年付（  ）" and its likes; empty for another method.
QString MethodLine(const QString& method);
// "应收:600.00元 ---  已收:0元"; empty when neither amount is there.
QString MonthLine(const QString& receivable, const QString& received);
// The cells to write, in writing order: name, year, period, fee, then the method line and the
// month lines that have text.
QList<Cell> Cells(const Values& values);

} // namespace ReceiptStatement
