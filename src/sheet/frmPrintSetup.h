#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

// "打印设置": the page margins in inches and the paper orientation of the grid being previewed,
// plus the platform's printer dialog. Shown modally by the print preview.
class frmPrintSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintSetup(QWidget* parent = nullptr);

    void setSheetPrint(SpreadGrid* grid) { m_grid = grid; }
    SpreadGrid* SheetPrint() const { return m_grid; }

    // Reads the grid's settings into the boxes; runs once, before the window first shows.
    void Form_Load();
    void setVisible(bool visible) override;

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Label2[4];
    QLineEdit* pagemargin[4]; // left, right, top, bottom
    QRadioButton* porientation[2];
    QPushButton* cmdprint;
    QPushButton* cmdCancel;
    QPushButton* cmdPrinterSetup;

public slots:
    void cmdprint_Click();
    void cmdCancel_Click();
    void cmdPrinterSetup_Click();

private:
    SpreadGrid* m_grid = nullptr;
    bool m_loaded = false;
    bool m_unshown[4] = {false, false, false, false}; // a margin the mask could not show
};
