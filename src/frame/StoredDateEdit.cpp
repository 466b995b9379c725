#include "frame/StoredDateEdit.h"

#include "core/Seams.h"
#include "core/StoredDate.h"
#include "frame/WheelWithFocus.h"

#include <QCalendarWidget>
#include <QEvent>

namespace {

// The day before the first date stands for a stored text that is no date: the picker shows the
// text in its place.
QDate textDay() {
    return StoredDateEdit::firstDate().addDays(-1);
}

} // namespace

StoredDateEdit::StoredDateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    TakeWheelOnlyWithFocus(this);
    if (QCalendarWidget* calendar = calendarWidget()) calendar->installEventFilter(this);
    setDateRange(firstDate(), QDate(9999, 12, 31));
    connect(this, &QDateEdit::dateChanged, this, [this] { onDateChanged(); });
}

void StoredDateEdit::showStored(const QVariant& stored, const QDate& whenNull) {
    if (stored.isNull() && whenNull.isValid()) {
        showDate(whenNull);
        return;
    }
    const QDate date = StoredDate::DateOf(stored);
    if (date.isValid() && date >= firstDate()) {
        showDate(date);
        return;
    }
    showText(stored.isNull() ? QString() : stored.toString());
}

void StoredDateEdit::showDate(const QDate& date) {
    m_settingUp = true;
    m_storedShown = false;
    m_storedText.clear();
    setSpecialValueText(QString());
    setMinimumDate(firstDate());
    setDate(date);
    m_settingUp = false;
}

void StoredDateEdit::showText(const QString& text) {
    m_settingUp = true;
    m_storedShown = true;
    m_storedText = text;
    setMinimumDate(textDay());
    // An empty special text would show the day itself.
    setSpecialValueText(text.isEmpty() ? QStringLiteral(" ") : text);
    setDate(textDay());
    m_settingUp = false;
}

QString StoredDateEdit::storedValue() const {
    return m_storedShown ? m_storedText : date().toString(QStringLiteral("yyyy-MM-dd"));
}

void StoredDateEdit::stepBy(int steps) {
    // A step out of a stored text starts from today, not from the day that stands for the text.
    if (m_storedShown)
        setDate(Seams::clock().today());
    else
        QDateEdit::stepBy(steps);
}

void StoredDateEdit::onDateChanged() {
    if (m_settingUp) return;
    // The user's own date replaces a stored text.
    if (m_storedShown) showDate(date());
    emit userChanged();
}

bool StoredDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Show && m_storedShown) {
        const QDate today = Seams::clock().today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}
