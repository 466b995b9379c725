#include "billing/ReceiptStatement.h"

#include "billing/FeeModel.h"

namespace ReceiptStatement {

QString TemplateFile() {
    return QStringLiteral("Dat\\dgkhskmxb.dat");
}

QString LogFile() {
    return QStringLiteral("Dat\\log.txt");
}

QString MethodLine(const QString& method) {
    const QString ticked = QStringLiteral("（√）"), open = QStringLiteral("（  ）");
    const qsizetype chosen = FeeModel::MethodItems().indexOf(method);
    if (chosen < 0) return QString();
    // The statement says "年付" for the yearly method, as the terms editor does.
    const QStringList shown = FeeModel::EditorMethodItems();
    QString line = QStringLiteral("支付方式：");
    for (qsizetype i = 0; i < shown.size(); ++i)
        line += shown[i] + (i == chosen ? ticked : open);
    return line;
}

QString MonthLine(const QString& receivable, const QString& received) {
    const QString r = receivable.trimmed(), p = received.trimmed();
    if (r.isEmpty() && p.isEmpty()) return QString();
    return QStringLiteral("应收:") + (r.isEmpty() ? QStringLiteral("0") : r) + QStringLiteral("元") +
           QStringLiteral(" ---  已收:") + (p.isEmpty() ? QStringLiteral("0") : p) + QStringLiteral("元");
}

QList<Cell> Cells(const Values& v) {
    QList<Cell> cells{
        {2, 1, v.name},
        {5, 1, v.year},
        {2, 2, v.dateFrom + QStringLiteral(" ～ ") + v.dateTo},
        {5, 2, FeeModel::NumberText(v.monthlyFee) + QStringLiteral("元")},
    };
    if (const QString line = MethodLine(v.method); !line.isEmpty()) cells.append({1, 3, line});
    for (int m = 1; m <= 12; ++m)
        if (const QString line = MonthLine(v.receivable[m - 1], v.received[m - 1]); !line.isEmpty())
            cells.append({2, m + 4, line});
    return cells;
}

} // namespace ReceiptStatement
