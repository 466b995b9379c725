#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class PagePreview;
class SpreadGrid;

// "打印预览", the one print preview: pages through a grid's printout, zooms, opens the print setup
// and prints all pages, the current page or a range. The caller keeps the grid; the preview only
// changes its print settings, which stay on the grid afterwards.
class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);

    // Writing stores the grid and sets its print type to all pages.
    void setSheetPrint(SpreadGrid* grid);
    SpreadGrid* SheetPrint() const { return m_grid; }
    // Top, left, right, bottom in inches; applied to the grid when the window loads.
    void PrintMargin(double top, double left, double right, double bottom);
    // lblPage := current page "/" page count.
    void UpdatePageCount();

    // The usual hand-over: grid, margins, then the window, modal or left open. A preview left
    // open by an earlier hand-over is closed first, so a window shows one grid only.
    static int Preview(SpreadGrid* grid, double top, double left, double right, double bottom, bool modal,
                       QWidget* parent = nullptr);

    void Form_Load(); // once, before the window first shows
    void setVisible(bool visible) override;

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    int pagesShownAtOnce() const { return m_pagesShown; }
    void setPagesShownAtOnce(int pages); // 1, or 2 facing pages

    QFrame* fraButton;
    QPushButton* btnClose;
    QPushButton* btnPrint;
    QPushButton* btnZoom;
    QPushButton* btnNextPage;
    QPushButton* btnPreviousPage;
    QPushButton* cmdPrintSetup;
    QComboBox* cmbZoom;
    QLabel* lblPage;
    QGroupBox* Frame3;
    QRadioButton* Option1[3];
    QLineEdit* txtPage[2];
    PagePreview* SP;

public slots:
    void btnClose_Click();
    void btnPrint_Click();
    void btnZoom_Click();
    void btnNextPage_Click();
    void btnPreviousPage_Click();
    void cmdPrintSetup_Click();
    void cmbZoom_Click(int index);
    void Option1_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindPreview();
    void refreshPageButtons();
    int pageCount() const;

    QPointer<SpreadGrid> m_grid;
    double m_margins[4] = {0, 0, 0, 0}; // top, left, right, bottom in twips
    bool m_loaded = false;
    int m_currentPage = 1;
    int m_pagesShown = 1;
    bool m_moving = false; // our own page move: the preview's report of it is not the user's paging
    bool m_zoomed = true;
};
