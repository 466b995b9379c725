#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What a cell accepts when the user types into it.
struct CellKind {
    enum Type { Text, Date, Number, ComboBox };
    Type type = Text;
    int maxLength = 0;              // text: 0 means no limit
    QDate minDate, maxDate;         // date: a null date leaves that end open
    int decimals = 2;               // number
    double minValue = -99999999.99; // number
    double maxValue = 99999999.99;
    QStringList items; // drop-down list
    bool operator==(const CellKind&) const = default;
};

enum BorderSide { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

// The look and behaviour of a cell. Every member is optional so that a narrower setting (one cell)
// can override a wider one (a column, the whole sheet) member by member.
struct CellFormat {
    std::optional<bool> locked;
    std::optional<int> hAlign; // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    std::optional<int> vAlign; // Qt::AlignTop, Qt::AlignVCenter or Qt::AlignBottom
    std::optional<QString> fontName;
    std::optional<double> fontSize; // points
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> backColor;
    std::optional<QColor> foreColor;
    std::optional<int> borders; // BorderSide mask, thin solid black
    std::optional<bool> wrap;
    std::optional<CellKind> kind;

    // Takes every member that `over` sets.
    void mergeFrom(const CellFormat& over);
    // Drops every member that `mask` sets.
    void clearWhere(const CellFormat& mask);
    bool isEmpty() const;
    bool operator==(const CellFormat&) const = default;
};
