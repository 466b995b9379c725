#include "fieldwork/frmSelectDetail.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/ModTabManager.h"
#include "frame/frmLoading.h"
#include "frame/frmMain.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <span>

using FailureTrap::RunCommand;
using FailureTrap::Skip;
using C = SelectDetailController;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

QMap<int, frmSelectDetail::RecordEditor>& editors() {
    static QMap<int, frmSelectDetail::RecordEditor> map;
    return map;
}

} // namespace

frmSelectDetail::frmSelectDetail()
    : ChildForm(QStringLiteral("frmSelectDetail"), QStringLiteral("外勤管理")) {
    buildControls();
}

void frmSelectDetail::RegisterEditor(int kind, RecordEditor editor) {
    editors().insert(kind, std::move(editor));
}

void frmSelectDetail::buildControls() {
    resize(6735 / Tw, 5355 / Tw);

    Frame2 = new QGroupBox(QStringLiteral("查询条件"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    ModCommon::PlaceTwips(Frame2, 120, 180, 6405, 765);
    Label1 = new QLabel(QStringLiteral("单位名称："), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    ModCommon::PlaceTwips(Label1, 150, 360, 900, 180);
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->sizeHint().height());
    txtCompanyName = new QLineEdit(Frame2);
    txtCompanyName->setObjectName(QStringLiteral("txtCompanyName"));
    ModCommon::PlaceTwips(txtCompanyName, 1110, 247, 2145, 300);
    Label2 = new QLabel(QStringLiteral("外勤："), Frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    ModCommon::PlaceTwips(Label2, 3480, 360, 800, 180);
    Label2->resize(Label2->width(), Label2->sizeHint().height());
    CmbComFlow = new QComboBox(Frame2);
    CmbComFlow->setObjectName(QStringLiteral("CmbComFlow"));
    CmbComFlow->addItems(C::KindItems());
    CmbComFlow->setCurrentIndex(-1);
    ModCommon::PlaceTwips(CmbComFlow, 4080, 247, 975, 300);
    btnSelect = new QPushButton(QStringLiteral("查询(&N)"), Frame2);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    ModCommon::PlaceTwips(btnSelect, 5370, 210, 885, 375);

    Frame1 = new QGroupBox(QStringLiteral("查询结果"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ModCommon::PlaceTwips(Frame1, 90, 1050, 6465, 3675);
    // The list lies on the window itself, over its frame.
    fpSpread1 = new SpreadGrid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    ModCommon::PlaceTwips(fpSpread1, 270, 1350, 6105, 3195);
    fpSpread1->raise();
    fpSpread1->setMaxCols(C::ColumnCount);
    fpSpread1->setMaxRows(0);
    const char16_t* headers[] = {u"单位名称", u"联系电话", u"主营业务", u"合同签定日期"};
    const double widths[] = {38.25, 21.75, 19.87, 14.5};
    for (int c = 1; c <= 4; ++c) {
        fpSpread1->setColHeaderText(c, 0, QString::fromUtf16(headers[c - 1]));
        fpSpread1->setColWidth(c, widths[c - 1]);
    }
    fpSpread1->setColHeaderText(C::KeyColumn, 0, QString());
    fpSpread1->setColHidden(C::KeyColumn, true);
    fpSpread1->setRowHeaderColWidth(0, 4.12);
    fpSpread1->setFitColumns(true);

    btnAdd = new QPushButton(QStringLiteral("新增(F2)"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    ModCommon::PlaceTwips(btnAdd, 90, 4860, 915, 375);
    btnDel = new QPushButton(QStringLiteral("删除(F4)"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    ModCommon::PlaceTwips(btnDel, 990, 4860, 915, 375);
    btnCancel = new QPushButton(QStringLiteral("关闭(F12)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    ModCommon::PlaceTwips(btnCancel, 1890, 4860, 1005, 375);

    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelect_Click(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Click(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDel_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(CmbComFlow, &QComboBox::currentIndexChanged, this, [this] { CmbComFlow_Click(); });
    // The selected key is the highlighted row's, however the highlight moved.
    connect(fpSpread1, &SpreadGrid::ActiveCellChanged, this,
            [this](int col, int row) { fpSpread1_ActiveCellChanged(col, row); });
    connect(fpSpread1, &SpreadGrid::DblClick, this,
            [this](int col, int row) { fpSpread1_DblClick(col, row); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmSelectDetail::formLoad() {
    Skip([&] { CmbComFlow->setCurrentIndex(C::ErrandKind); });
    Skip([&] {
        if (!C::MayAddOrSave()) btnAdd->setEnabled(false);
    });
    Skip([&] { btnDel->setEnabled(false); });
    Skip([&] {
        // Each bar shows when it is needed, however many rows: every column can be reached.
        fpSpread1->setScrollBars(SpreadGrid::ScrollBarsBoth);
        fpSpread1->setLock(-1, -1, true);
        fpSpread1->setOperationMode(SpreadGrid::ModeSingleSelect);
    });
    Skip([&] { btnSelect_Click_Action(); });
}

void frmSelectDetail::CmbComFlow_Click() {
    // Only the label follows the kind; the list keeps its rows and their kind until the next search.
    const int kind = CmbComFlow->currentIndex();
    if (kind != C::ErrandKind && kind != C::ProcessKind) return;
    Label2->setText(C::Info(kind).label);
    // The screen font may be wider than the one the layout was drawn for; never cut the label.
    Label2->resize(std::max(800 / Tw, Label2->sizeHint().width()), Label2->height());
}

int frmSelectDetail::currentKind() const {
    return CmbComFlow->currentIndex() == C::ProcessKind ? C::ProcessKind : C::ErrandKind;
}

void frmSelectDetail::btnSelect_Click() {
    RunCommand([&] {
        const C::SearchResult result = m_ctl.SearchClicked(txtCompanyName->text(), currentKind());
        if (result == C::SearchResult::Refused) {
            txtCompanyName->clear();
            txtCompanyName->setFocus();
            return;
        }
        showSearch(result);
    });
}

void frmSelectDetail::btnSelect_Click_Action() {
    search(currentKind());
}

void frmSelectDetail::search(int kind) {
    showSearch(m_ctl.Search(txtCompanyName->text(), kind));
}

void frmSelectDetail::showSearch(SelectDetailController::SearchResult result) {
    fillResultGrid();
    if (result != C::SearchResult::NotFound) return;
    txtCompanyName->clear();
    frmLoading::ShowMessage(QStringLiteral("查询无结果。"));
    Seams::clock().pause(1000);
    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
}

void frmSelectDetail::fillResultGrid() {
    const int rows = m_ctl.RowCount();
    fpSpread1->setReDraw(false);
    fpSpread1->fillRows(rows, 0, [&](int r) { return std::span(m_ctl.Rows()[r - 1]); });
    fpSpread1->setReDraw(true);
    if (rows > 0) fpSpread1->setActiveCell(1, 1);
    btnDel->setEnabled(m_ctl.DeleteEnabled());
}

void frmSelectDetail::ClearData() {
    m_ctl.Clear();
    fpSpread1->clearRange(-1, -1, -1, -1, true);
    fpSpread1->setMaxRows(0);
    txtCompanyName->clear();
    btnDel->setEnabled(false);
}

void frmSelectDetail::fpSpread1_ActiveCellChanged(int /*col*/, int row) {
    m_ctl.Click(row);
}

void frmSelectDetail::fpSpread1_DblClick(int /*col*/, int row) {
    RunCommand([&] {
        if (fpSpread1->maxRows() == 0 || !m_ctl.DoubleClick(row)) return;
        openEditor(m_ctl.ListKind(), false);
    });
}

void frmSelectDetail::btnAdd_Click() {
    RunCommand([&] {
        // The right is the handler's own, not only the button's.
        if (!C::MayAddOrSave()) return;
        m_ctl.NewRecord();
        openEditor(currentKind(), true);
    });
}

bool frmSelectDetail::IsTabOpen(const QString& caption) {
    return ModTabManager::FindTab(caption) > 0;
}

void frmSelectDetail::openEditor(int kind, bool newRecord) {
    const auto it = editors().constFind(kind);
    // Until the editor of the kind exists there is nothing to show, so nothing is minimised either.
    if (it == editors().constEnd() || !it->ShowMaximized) return;
    const RecordEditor editor = *it;
    const bool wasOpen = IsTabOpen(C::Info(kind).editorCaption);
    if (wasOpen && editor.MayLeave && !editor.MayLeave()) return;
    ModTabManager::SetChildWindowState(1);
    if (newRecord && wasOpen) {
        if (editor.ClearData) editor.ClearData();
        if (editor.ShowData) editor.ShowData();
    }
    editor.ShowMaximized();
    if (!newRecord && wasOpen && editor.ShowData) editor.ShowData();
}

void frmSelectDetail::btnDel_Click() {
    RunCommand([&] {
        const C::DeleteResult result = m_ctl.DeleteSelected();
        if (result != C::DeleteResult::Deleted && result != C::DeleteResult::NothingDeleted) return;
        // The list is made again for the kind it held, and the kind box says so.
        CmbComFlow->setCurrentIndex(m_ctl.ListKind());
        search(m_ctl.ListKind());
    });
}

void frmSelectDetail::btnCancel_Click() {
    RunCommand([&] { Unload(FromCode); });
}

bool frmSelectDetail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QPushButton* button = nullptr;
        switch (key->key()) {
        case Qt::Key_F2:
            button = btnAdd;
            break;
        case Qt::Key_F4:
            button = btnDel;
            break;
        case Qt::Key_F12:
            button = btnCancel;
            break;
        default:
            break;
        }
        if (button) {
            if (button->isEnabled()) button->click();
            return true;
        }
        // Enter in the list opens the highlighted record, as a double-click on it does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && watched == fpSpread1->view()) {
            fpSpread1_DblClick(fpSpread1->activeCol(), fpSpread1->activeRow());
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

void frmSelectDetail::formResize() {
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    if (QWidget* main = ModCommon::MainWindow(); main && main->isMinimized()) return;

    Skip([&] {
        if (outer->isMaximized()) return;
        QSize size = outer->size();
        size.setWidth(std::max(size.width(), 11000 / Tw));
        size.setHeight(std::max(size.height(), 6000 / Tw));
        if (size != outer->size()) outer->resize(size);
    });
    // In twips, as the rule was written.
    const int clientWidth = width() * Tw;
    const int clientHeight = height() * Tw;
    const int listLeft = fpSpread1->x() * Tw;
    const int listTop = fpSpread1->y() * Tw;
    int listWidth = fpSpread1->width() * Tw;
    int listHeight = fpSpread1->height() * Tw;
    Skip([&] {
        fpSpread1->setReDraw(false);
        listWidth = clientWidth - 2 * listLeft;
        listHeight = clientHeight - 2 * listTop + 600;
        ModCommon::PlaceTwips(fpSpread1, listLeft, listTop, listWidth, listHeight);
        fpSpread1->setReDraw(true);
    });
    Skip([&] {
        const int top = listTop + listHeight + 250;
        for (QPushButton* b : {btnAdd, btnCancel, btnDel})
            b->move(b->x(), top / Tw);
    });
    Skip([&] { Frame1->resize((listWidth + 380) / Tw, (listHeight + 500) / Tw); });
    Skip([&] { Frame2->resize(Frame1->width(), Frame2->height()); });
    Skip([&] { txtCompanyName->resize(Frame2->width() / 3, txtCompanyName->height()); });
    Skip([&] { Label2->move(txtCompanyName->x() + txtCompanyName->width() + 300 / Tw, Label2->y()); });
    Skip([&] {
        CmbComFlow->setGeometry(Label2->x() + Label2->width() + 100 / Tw, CmbComFlow->y(),
                                txtCompanyName->width(), CmbComFlow->height());
    });
    Skip([&] { btnSelect->move(Frame2->width() - btnSelect->width() - 250 / Tw, btnSelect->y()); });
    Skip([&] { fpSpread1->setColHidden(C::KeyColumn, true); });
}
