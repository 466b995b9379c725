#pragma once

#include <QDateEdit>
#include <QString>
#include <QVariant>

// A date picker over a date that is stored as text. A stored date (in any form StoredDate reads)
// is shown as that date; a stored text that is no date is shown as it is stored, never as a date
// of the picker's own making, and stays the value until the user picks a date. A step or the
// calendar then starts from today.
class StoredDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit StoredDateEdit(QWidget* parent = nullptr);

    // Shows what is stored. `whenNull` is the date shown for a Null value; without one a Null is
    // shown as an empty text, as any other text that is no date.
    void showStored(const QVariant& stored, const QDate& whenNull = {});
    // Shows a date the program chose (a new record's default, say).
    void showDate(const QDate& date);

    // Whether the picker shows a stored text that is no date.
    bool showsStoredText() const { return m_storedShown; }
    // The text to store: the date as ISO text ("2008-01-05"), or the stored text unchanged.
    QString storedValue() const;

    // The first date the picker offers; earlier stored dates are shown as their text.
    static QDate firstDate() { return QDate(1753, 1, 1); }

    void stepBy(int steps) override;

signals:
    // The user changed the date; what the program shows does not count.
    void userChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showText(const QString& text);
    void onDateChanged();

    bool m_settingUp = false;
    bool m_storedShown = false;
    QString m_storedText;
};
