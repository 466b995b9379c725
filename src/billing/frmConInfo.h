#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "合同信息": files one contract. It takes the number, the customer and the scan or document, keeps a
// read-only copy in the Contracts folder and records the contract; the archive then lists every
// contract again. Shown without waiting, one at a time; it keeps nothing between uses.
class frmConInfo : public QDialog {
    Q_OBJECT
public:
    // The open dialog, or nothing.
    static frmConInfo* instance();
    // Loads the dialog when needed, centred on the screen, and brings it to the front.
    static frmConInfo* ShowDialog();

    // What runs after each contract filed, before the dialog closes: the archive's refill.
    static void SetUploadedHook(std::function<void()> hook);

    static QString FileFilter();

    // True when the three boxes are filled; otherwise the reason has been shown.
    bool ControlCheck();

    void cmdBrose_Click();
    void cmdYes_Click();
    void cmdCancel_Click();

    QLabel* lblTitle = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* frameInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtConNO = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCusName = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrose = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmConInfo();
    ~frmConInfo() override;
    void buildControls();
    // The upload itself; false when it stopped with the dialog left open.
    bool upload();
    // Files the number against the copy already stored under its name, made read-only.
    bool fileAgainstExisting(const QString& number, const QString& customer, const QString& path);
    // Says so and has the archive list every contract again.
    void uploaded();
};
