#include "reports/LogList.h"

#include "sheet/SpreadGrid.h"

#include <algorithm>
#include <vector>

namespace LogList {

namespace {

QString columns() {
    return QStringLiteral("SELECT LOG_LogDate, LOG_LogUserName, LOG_LogOp, LOG_LogState FROM TBL_Log");
}
// The index on LOG_LogDate holds the key after the date, so it gives this order without sorting.
QString order() {
    return QStringLiteral(" ORDER BY LOG_LogDate, log_logid");
}

// The users, operations and states of a log repeat endlessly: a listed text that was listed before
// shares that copy, so a million rows keep a few hundred of them instead of millions, and a text
// found again is known by its stored bytes without being decoded. The table grows with the texts it
// holds; a column with more distinct texts than 4096 stops collecting them. The texts are short, so
// a plain hash of their bytes is far cheaper here than the seeded hash of the Qt containers.
class SharedTexts {
public:
    QString shared(const Database::Row& row, int column) {
        const QUtf8StringView bytes = row.utf8(column);
        // A long text hardly repeats: it is neither hashed nor kept a second time.
        if (m_full || bytes.isEmpty() || bytes.size() > LongestShared) return row.text(column);
        quint32 hash = 2166136261u;
        for (const char c : bytes)
            hash = (hash ^ quint8(c)) * 16777619u;
        Kept& kept = slot(hash, bytes);
        if (kept.text.isNull()) {
            kept = {QByteArray(bytes.data(), bytes.size()), row.text(column), hash};
            const QString text = kept.text; // the table may move its slots
            if (++m_count >= m_table.size() / 2) grow();
            return text;
        }
        return kept.text;
    }

private:
    struct Kept {
        QByteArray bytes;
        QString text;
        quint32 hash = 0;
    };
    static constexpr size_t MostSlots = 8192;
    static constexpr qsizetype LongestShared = 1024; // bytes

    // The slot of the bytes: the one holding them, or the empty one where they would go.
    Kept& slot(quint32 hash, QUtf8StringView bytes) {
        const size_t mask = m_table.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Kept& kept = m_table[i];
            if (kept.text.isNull() || (kept.hash == hash && QByteArrayView(kept.bytes) ==
                                                                QByteArrayView(bytes.data(), bytes.size())))
                return kept;
        }
    }
    void grow() {
        if (m_table.size() >= MostSlots) {
            m_full = true;
            return;
        }
        std::vector<Kept> old(m_table.size() * 2);
        old.swap(m_table);
        for (Kept& kept : old)
            if (!kept.text.isNull()) slot(kept.hash, QUtf8StringView(kept.bytes)) = std::move(kept);
    }

    std::vector<Kept> m_table = std::vector<Kept>(64);
    size_t m_count = 0;
    bool m_full = false;
};

// The pattern of a LIKE condition that finds the text anywhere.
QString anywhere(const QString& text) {
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The text the operation of a row contains under the simpler rules.
QString containedText(OperationRule rule) {
    switch (rule) {
    case OperationRule::Undoing:
        return QStringLiteral("反");
    case OperationRule::AccountSetDeleted:
        return QStringLiteral("删除账套");
    case OperationRule::AccountSetRenamed:
        return QStringLiteral("变更为");
    default:
        return {};
    }
}

} // namespace

Query AllRows() {
    return {columns() + order(), {}};
}

OperationRule RuleOf(const QString& operation) {
    if (operation == QStringLiteral("结账") || operation == QStringLiteral("结帐"))
        return OperationRule::Closing;
    if (operation == QStringLiteral("反结账") || operation == QStringLiteral("反结帐"))
        return OperationRule::Undoing;
    if (operation == QStringLiteral("删除账套") || operation == QStringLiteral("删除帐套"))
        return OperationRule::AccountSetDeleted;
    if (operation == QStringLiteral("账套变名")) return OperationRule::AccountSetRenamed;
    return OperationRule::None;
}

Query Filtered(const QDate& begin, const QDate& end, const QString& user, OperationRule rule) {
    // Dates are stored as "yyyy-MM-dd HH:mm:ss": a range on that text is the same as comparing the
    // days, and the index on the date serves it.
    Query q{columns() + QStringLiteral(" WHERE LOG_LogDate >= ? AND LOG_LogDate <= ?"),
            {begin.toString(Qt::ISODate), end.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")}};
    if (!user.isEmpty()) {
        q.text += QStringLiteral(" AND LOG_LogUserName LIKE ?");
        q.values << anywhere(user);
    }
    if (rule == OperationRule::Closing) {
        // An undone closing ("反结账") also contains "结账"; the row itself tells which it is.
        q.text += QStringLiteral(" AND LOG_LogOp LIKE ? AND NOT LOG_LogOp LIKE ?");
        q.values << anywhere(QStringLiteral("结账")) << anywhere(QStringLiteral("反结账"));
    } else if (const QString part = containedText(rule); !part.isEmpty()) {
        q.text += QStringLiteral(" AND LOG_LogOp LIKE ?");
        q.values << anywhere(part);
    }
    q.text += order();
    return q;
}

void SetUpGrid(SpreadGrid& grid) {
    grid.setMaxCols(4);
    grid.setMaxRows(0);
    const char16_t* headers[] = {u"日期/时间", u"用户名称", u"操作", u"状态"};
    const double widths[] = {16.12, 14.87, 45.85, 5.87};
    for (int c = 1; c <= 4; ++c) {
        grid.setColHeaderText(c, 0, QString::fromUtf16(headers[c - 1]));
        grid.setColWidth(c, widths[c - 1]);
    }
    grid.setFitColumns(true);
}

void Empty(SpreadGrid& grid) {
    grid.setMaxRows(0);
    // The borders of the earlier rows went with them; they are one format for the whole sheet.
    CellFormat none;
    none.borders = 0;
    grid.setCellFormat(-1, -1, none);
    grid.setMaxRows(MinRows);
}

bool Fill(SpreadGrid& grid, const Query& query, const ConnectionPtr& connection) {
    const bool redraw = grid.reDraw();
    grid.setReDraw(false);
    Empty(grid);
    SharedTexts users, operations, states;
    int row = 0;
    const bool ok = Database::ForEachRow(
        query.text, query.values,
        [&](const Database::Row& record) {
            if (++row > grid.maxRows()) {
                // Rows are added a block at a time; the count is made exact at the end.
                grid.setMaxRows(row + std::max(4096, row / 8));
            }
            grid.setText(1, row, record.text(0));
            grid.setText(2, row, users.shared(record, 1));
            grid.setText(3, row, operations.shared(record, 2));
            grid.setText(4, row, states.shared(record, 3));
            return true;
        },
        connection);
    grid.setMaxRows(std::max(MinRows, row));
    grid.setReDraw(redraw);
    return ok;
}

void DrawBorders(SpreadGrid& grid) {
    grid.setCellBorder(-1, -1, -1, -1, BorderAll);
}

} // namespace LogList
