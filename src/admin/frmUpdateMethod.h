#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The update-mode dialog: manual, automatic or from a USB drive, kept as the first line of
// db\config\UpdateMethod.txt, of which this dialog is the only writer. The main window shows it
// modally; its timer follows the saved mode at once.
class frmUpdateMethod : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateMethod(QWidget* parent = nullptr);

    // The option a stored mode selects: 0 manual, 1 automatic, 2 USB drive, read as the logon and
    // the main window read it; any other number is manual.
    static int OptionOf(const QString& storedMode);
    // Writes the mode as its one line (created when missing, made writable, replaced in one step);
    // throws std::runtime_error when it cannot.
    static void SaveUpdateMethod(const QString& value);
    static QString SettingFile() { return QStringLiteral("db\\config\\UpdateMethod.txt"); }

    QGroupBox* fraUpdateMethod = nullptr;
    QRadioButton* optManual = nullptr;
    QRadioButton* optAuto = nullptr;
    QRadioButton* optUdrive = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitUpdateMethodForm();
};
