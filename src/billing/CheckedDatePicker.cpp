#include "billing/CheckedDatePicker.h"

#include "core/Seams.h"
#include "frame/WheelWithFocus.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

CheckedDatePicker::CheckedDatePicker(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new QDateEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_check);
    row->addWidget(m_edit, 1);
    m_edit->setCalendarPopup(true);
    TakeWheelOnlyWithFocus(m_edit);
    m_edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_edit->setDate(Seams::clock().today());
    m_edit->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    setFocusProxy(m_check);
}

bool CheckedDatePicker::isChecked() const {
    return m_check->isChecked();
}

void CheckedDatePicker::setChecked(bool checked) {
    m_check->setChecked(checked);
}

QDate CheckedDatePicker::date() const {
    return m_edit->date();
}

void CheckedDatePicker::setDate(const QDate& date) {
    m_edit->setDate(date);
}

std::optional<QDate> CheckedDatePicker::value() const {
    if (!isChecked()) return std::nullopt;
    return date();
}
