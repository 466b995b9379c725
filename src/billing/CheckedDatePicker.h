#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

// A date field with a tick box in front: unticked, the field is greyed and stands for no date.
class CheckedDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit CheckedDatePicker(QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate& date);
    // The date while ticked, nothing otherwise.
    std::optional<QDate> value() const;

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_edit; }

private:
    QCheckBox* m_check;
    QDateEdit* m_edit;
};
