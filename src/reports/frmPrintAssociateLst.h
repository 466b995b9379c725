#pragma once

#include "frame/ChildForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpreadGrid;

// "客户交接单": the accounting-archive handover sheet of one account set, filled in by the user in
// a grid laid out as the form, with the agency's name, the year and today's date at its head. The
// account-set name comes through a name box with suggestions; item rows can be added and removed;
// the sheet is previewed and printed or copied into a workbook. Nothing of it is stored.
class frmPrintAssociateLst : public ChildForm {
    Q_OBJECT
public:
    frmPrintAssociateLst();
    static QString Caption(); // "客户交接单"

    // The head of the sheet from the agency's company row and the clock; a sheet without a company
    // row keeps the form's own head.
    void FillHandoverHeader();
    // The suggestions for the name box's text: the account-set names containing it.
    void FillWrapNameList(const QString& text);

    void cmdSubmit_Click();
    void cmdNew_Click();
    void cmdRemove_Click();
    void cmdPrint_Click();
    void cmdCopyData_Click();
    void cmdExit_Click();

    // Set at load, cleared on the first activation (which gives the name box the focus).
    bool IsFirstActivate = false;

    QGroupBox* frameMain = nullptr;
    QLabel* lblWrapName = nullptr;
    QLineEdit* txtWrapName = nullptr;
    QListWidget* lstWrapName = nullptr;
    QPushButton* cmdSubmit = nullptr;
    SpreadGrid* Worksheet = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCopyData = nullptr;
    QPushButton* cmdExit = nullptr;

    // The window's design size, which it opens with.
    QSize sizeHint() const override;

protected:
    void formLoad() override;
    void formActivate() override;
    void formUnload() override;
    void formResize() override;
    void formMouseMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void txtWrapName_Change();
    void hideSuggestions();
    // The list's chosen name into the name box; the focus then goes to `next`.
    void takeSuggestion(QWidget* next);
    // The button a command key (F9, F10, F12) stands for, or nothing.
    QPushButton* commandButton(int key) const;
    // Enter (or the keypad's Enter) outside the sheet: takes a suggestion, clicks a focused button or
    // moves on; false inside the sheet, whose Enter is its own.
    bool enterPressed(int key);

    bool m_takingSuggestion = false;
    // The command key pressed inside this window and not yet released; a release acts only on it, so
    // the release of a key another window took (F12 closing the preview) does nothing here.
    int m_pressedKey = 0;
};
