#include "sheet/frmPrintPreview.h"

#include "core/ModCommon.h"
#include "core/Seams.h"
#include "sheet/PagePreview.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintSetup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
const QColor Background(247, 241, 227);

QPointer<frmPrintPreview>& openPreview() {
    static QPointer<frmPrintPreview> open;
    return open;
}
} // namespace

frmPrintPreview::frmPrintPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);

    fraButton = new QFrame(this);
    fraButton->setObjectName(QStringLiteral("fraButton"));
    fraButton->setFixedHeight(1230 / ModCommon::TwipsPerPixel);
    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, fraButton);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("关闭(F12)"));
    btnPrint = makeButton(QStringLiteral("btnPrint"), QStringLiteral("打印(F11)"));
    btnZoom = makeButton(QStringLiteral("btnZoom"), QStringLiteral("缩放(&Z)"));
    btnNextPage = makeButton(QStringLiteral("btnNextPage"), QStringLiteral("下页(&N)"));
    btnPreviousPage = makeButton(QStringLiteral("btnPreviousPage"), QStringLiteral("上页(&P)"));
    cmdPrintSetup = makeButton(QStringLiteral("cmdPrintSetup"), QStringLiteral("打印设置(&S)"));
    cmbZoom = new QComboBox(fraButton);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    for (const char* z : {"300%", "250%", "200%", "150%", "100%", "80%", "50%", "30%", "10%"})
        cmbZoom->addItem(QString::fromLatin1(z));
    lblPage = new QLabel(fraButton);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setMinimumWidth(80);

    Frame3 = new QGroupBox(fraButton);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* range = new QHBoxLayout(Frame3);
    auto* group = new QButtonGroup(this);
    const char* options[3] = {"所有页", "当前页", "范围从"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(options[i]), Frame3);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(Option1[i], i);
        range->addWidget(Option1[i]);
    }
    for (int i = 0; i < 2; ++i) {
        txtPage[i] = new QLineEdit(QStringLiteral("1"), Frame3);
        txtPage[i]->setObjectName(QStringLiteral("txtPage_%1").arg(i));
        txtPage[i]->setMaximumWidth(50);
        txtPage[i]->setEnabled(false);
        // Digits only, also when pasted.
        txtPage[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), txtPage[i]));
        txtPage[i]->installEventFilter(this);
    }
    range->addWidget(txtPage[0]);
    range->addWidget(new QLabel(QStringLiteral("到"), Frame3));
    range->addWidget(txtPage[1]);
    Option1[0]->setChecked(true);

    auto* strip = new QHBoxLayout(fraButton);
    for (QWidget* w :
         {static_cast<QWidget*>(btnClose), static_cast<QWidget*>(btnPrint), static_cast<QWidget*>(btnZoom),
          static_cast<QWidget*>(cmbZoom), static_cast<QWidget*>(btnPreviousPage),
          static_cast<QWidget*>(btnNextPage), static_cast<QWidget*>(lblPage),
          static_cast<QWidget*>(cmdPrintSetup), static_cast<QWidget*>(Frame3)})
        strip->addWidget(w);
    strip->addStretch();

    SP = new PagePreview(nullptr, this); // the shared printer
    SP->setObjectName(QStringLiteral("SP"));

    connect(btnClose, &QPushButton::clicked, this, &frmPrintPreview::btnClose_Click);
    connect(btnPrint, &QPushButton::clicked, this, &frmPrintPreview::btnPrint_Click);
    connect(btnZoom, &QPushButton::clicked, this, &frmPrintPreview::btnZoom_Click);
    connect(btnNextPage, &QPushButton::clicked, this, &frmPrintPreview::btnNextPage_Click);
    connect(btnPreviousPage, &QPushButton::clicked, this, &frmPrintPreview::btnPreviousPage_Click);
    connect(cmdPrintSetup, &QPushButton::clicked, this, &frmPrintPreview::cmdPrintSetup_Click);
    connect(cmbZoom, &QComboBox::activated, this, &frmPrintPreview::cmbZoom_Click);
    connect(group, &QButtonGroup::idClicked, this, &frmPrintPreview::Option1_Click);
    connect(SP, &PagePreview::previewChanged, this, [this] {
        // The user paged inside the control, or the sheet changed under it.
        if (m_moving || !m_loaded) return;
        const int page = SP->currentPage();
        if (page >= 1) m_currentPage = page;
        UpdatePageCount();
        refreshPageButtons();
    });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmPrintPreview::setSheetPrint(SpreadGrid* grid) {
    m_grid = grid;
    if (grid) grid->setPrintType(SpreadGrid::PrintAll);
}

void frmPrintPreview::PrintMargin(double top, double left, double right, double bottom) {
    m_margins[0] = top * 1440;
    m_margins[1] = left * 1440;
    m_margins[2] = right * 1440;
    m_margins[3] = bottom * 1440;
}

int frmPrintPreview::pageCount() const {
    if (!m_grid) return 0;
    // The pages the preview has laid out, once it shows this grid; counted afresh before that.
    return SP->grid() == m_grid ? SP->pageCount() : m_grid->printPageCount();
}

void frmPrintPreview::UpdatePageCount() {
    lblPage->setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(pageCount()));
}

void frmPrintPreview::setVisible(bool visible) {
    if (visible) Form_Load();
    QDialog::setVisible(visible);
}

void frmPrintPreview::Form_Load() {
    if (m_loaded) return;
    m_loaded = true;
    // Each step on its own: one that fails leaves the others to run.
    try {
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(fraButton),
                           static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Option1[0]),
                           static_cast<QWidget*>(Option1[1]), static_cast<QWidget*>(Option1[2])})
            ModCommon::SetBackColor(w, Background);
    } catch (...) {
    }
    if (m_grid) {
        m_grid->setPrintType(SpreadGrid::PrintAll);
        m_grid->setPrintMarginTop(m_margins[0]);
        m_grid->setPrintMarginLeft(m_margins[1]);
        m_grid->setPrintMarginRight(m_margins[2]);
        m_grid->setPrintMarginBottom(m_margins[3]);
    }
    m_currentPage = 1;
    bindPreview(); // counts the pages and paints none before the first is shown
    btnPreviousPage->setEnabled(false);
    btnNextPage->setEnabled(pageCount() != 1);
    SP->setZoomMode(PagePreview::CustomZoom);
    SP->setZoomFactor(1.0);
    m_zoomed = true;
    cmbZoom->setCurrentText(QStringLiteral("100%"));
    UpdatePageCount();
    setWindowIcon(ModCommon::GetAppIcon());
}

void frmPrintPreview::bindPreview() {
    if (m_grid) Paginator::applyOrientation(Paginator::sharedPrinter(), m_grid->printOrientation());
    m_moving = true;
    SP->setGrid(m_grid);
    SP->setCurrentPage(m_currentPage);
    m_moving = false;
}

void frmPrintPreview::setCurrentPage(int page) {
    m_currentPage = page;
    m_moving = true;
    SP->setCurrentPage(page);
    m_moving = false;
    UpdatePageCount();
}

void frmPrintPreview::setPagesShownAtOnce(int pages) {
    m_pagesShown = pages >= 2 ? 2 : 1;
    m_moving = true;
    SP->setViewMode(m_pagesShown == 2 ? PagePreview::FacingPagesView : PagePreview::SinglePageView);
    m_moving = false;
}

void frmPrintPreview::refreshPageButtons() {
    const int count = pageCount();
    if (count == 1) {
        btnNextPage->setEnabled(false);
        btnPreviousPage->setEnabled(false);
        return;
    }
    btnNextPage->setEnabled(m_currentPage < count);
    btnPreviousPage->setEnabled(m_currentPage >= 2);
}

void frmPrintPreview::btnNextPage_Click() {
    const int count = pageCount();
    if (m_currentPage < count) setCurrentPage(std::min(m_currentPage + m_pagesShown, count));
    refreshPageButtons();
}

void frmPrintPreview::btnPreviousPage_Click() {
    if (m_currentPage >= 2) setCurrentPage(std::max(m_currentPage - m_pagesShown, 1));
    refreshPageButtons();
}

void frmPrintPreview::cmbZoom_Click(int index) {
    QString text = cmbZoom->itemText(index);
    text.chop(1);
    SP->setZoomMode(PagePreview::CustomZoom);
    SP->setZoomFactor(text.toDouble() / 100.0);
    m_zoomed = true;
}

void frmPrintPreview::btnZoom_Click() {
    // Switches between the whole page and the chosen percentage.
    if (m_zoomed) {
        SP->fitInView();
        m_zoomed = false;
    } else {
        cmbZoom_Click(cmbZoom->currentIndex());
    }
}

void frmPrintPreview::Option1_Click(int index) {
    const bool range = index == 2;
    txtPage[0]->setEnabled(range);
    txtPage[1]->setEnabled(range);
    if (range) txtPage[0]->setFocus();
}

void frmPrintPreview::btnPrint_Click() {
    if (!m_grid) return;
    if (Option1[0]->isChecked()) {
        m_grid->setPrintType(SpreadGrid::PrintAll);
    } else if (Option1[1]->isChecked()) {
        m_grid->setPrintPageStart(m_currentPage);
        m_grid->setPrintPageEnd(m_currentPage);
        m_grid->setPrintType(SpreadGrid::PrintRange);
    } else {
        if (txtPage[0]->text().isEmpty() || txtPage[1]->text().isEmpty()) {
            ModCommon::ShowMsg(QStringLiteral("请输入要打印的页码范围。"), Seams::IconExclamation);
            return;
        }
        const int first = txtPage[0]->text().toInt(), last = txtPage[1]->text().toInt();
        if (first > last) {
            ModCommon::ShowMsg(QStringLiteral("起始页不能大于结束页。"), Seams::IconExclamation);
            return;
        }
        m_grid->setPrintPageStart(first);
        m_grid->setPrintPageEnd(last);
        m_grid->setPrintType(SpreadGrid::PrintRange);
    }
    // A range that holds none of the sheet's pages would print nothing; it is refused like an
    // empty range rather than reported as printed.
    if (m_grid->printType() == SpreadGrid::PrintRange) {
        const int count = m_grid->printPageCount();
        if (m_grid->printPageStart() > count || m_grid->printPageEnd() < 1) {
            ModCommon::ShowMsg(QStringLiteral("打印范围超出总页数（共 %1 页）。").arg(count),
                               Seams::IconExclamation);
            return;
        }
    }
    // Without an installed printer the pages go to Qt's PDF output, to a file the printer dialog asks
    // for each time; cancelled, nothing is printed.
    const auto unnamedPdf = [] {
        const QPrinter& printer = Paginator::sharedPrinter();
        return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    };
    const bool asked = unnamedPdf();
    if (asked && (!Seams::dialogs().printerDialog(&Paginator::sharedPrinter(), this) || unnamedPdf())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = m_grid->printSheet();
    // The next print asks again (a printer that failed to start has been made anew with the name).
    if (asked && Paginator::sharedPrinter().outputFormat() == QPrinter::PdfFormat)
        Paginator::sharedPrinter().setOutputFileName(QString());
    if (printed)
        ModCommon::ShowMsg(QStringLiteral("打印结束。"), Seams::IconExclamation);
    else
        ModCommon::ShowMsg(QStringLiteral("打印机无法启动，未能打印。"), Seams::IconExclamation);
    QApplication::restoreOverrideCursor();
    // Printing set the shared printer's orientation; the preview stays as it was.
}

void frmPrintPreview::cmdPrintSetup_Click() {
    QWidget* owner = ModCommon::MainWindow();
    frmPrintSetup setup(owner ? owner : this);
    setup.setSheetPrint(m_grid);
    Seams::dialogs().exec(&setup);
    // Whichever button closed it: show the grid's settings afresh from page 1.
    m_currentPage = 1;
    bindPreview();
    btnPreviousPage->setEnabled(false);
    btnNextPage->setEnabled(pageCount() != 1);
    UpdatePageCount();
}

void frmPrintPreview::btnClose_Click() {
    close();
}

bool frmPrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F11) {
            btnPrint_Click();
            return true;
        }
        if (key->key() == Qt::Key_F12) {
            btnClose_Click();
            return true;
        }
        for (QLineEdit* box : txtPage)
            if (watched == box && !key->text().isEmpty()) {
                int code = key->text().at(0).unicode();
                ModCommon::FilterDigitKey(box, code);
                if (code == 0) return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrintPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fraButton->setGeometry(0, 0, width(), fraButton->height());
    SP->setGeometry(0, fraButton->height(), width(), std::max(0, height() - fraButton->height()));
}

int frmPrintPreview::Preview(SpreadGrid* grid, double top, double left, double right, double bottom,
                             bool modal, QWidget* parent) {
    if (openPreview()) openPreview()->close();
    auto* preview = new frmPrintPreview(parent ? parent : ModCommon::MainWindow());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setSheetPrint(grid);
    preview->PrintMargin(top, left, right, bottom);
    if (modal) return Seams::dialogs().exec(preview);
    openPreview() = preview;
    preview->show();
    return 0;
}
