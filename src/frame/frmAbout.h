#pragma once

#include <QDialog>

class QLabel;

// The about box: one picture with the version texts over it. Esc (without Shift, Ctrl or Alt) or
// a click on the picture, the version line, the rights notice or the warning closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picAbout = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVersionDetail = nullptr;
    QLabel* lblUpdateDate = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblWarning = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
};
