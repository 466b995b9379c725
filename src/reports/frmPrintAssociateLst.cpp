#include "reports/frmPrintAssociateLst.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/Seams.h"
#include "frame/ModMenuFocus.h"
#include "reports/HandoverData.h"
#include "reports/HandoverSheet.h"
#include "reports/HandoverWorkbook.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

// The sheet's place in the window, in twips: what a resize keeps around it.
constexpr int GridLeft = 500, GridTop = 840;
constexpr int GridWidthLess = 1000, GridHeightLess = 2100;
constexpr int ButtonGap = 100, ButtonHeight = 375;
constexpr int MinWidth = 8000, MinHeight = 6000;
constexpr int DesignWidth = 8700, DesignHeight = 10800;

} // namespace

frmPrintAssociateLst::frmPrintAssociateLst() : ChildForm(QStringLiteral("frmPrintAssociateLst"), Caption()) {
    buildControls();
}

QSize frmPrintAssociateLst::sizeHint() const {
    return {DesignWidth / Tw, DesignHeight / Tw};
}

QString frmPrintAssociateLst::Caption() {
    return QStringLiteral("客户交接单");
}

void frmPrintAssociateLst::buildControls() {
    resize(sizeHint());

    frameMain = new QGroupBox(QStringLiteral("会计交接单"), this);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    frameMain->setGeometry(0, 0, width(), height());
    // The frame covers the whole window; its mouse moves, untaken, reach the window's hook.
    frameMain->setMouseTracking(true);

    lblWrapName = new QLabel(QStringLiteral("账套名称："), frameMain);
    lblWrapName->setObjectName(QStringLiteral("lblWrapName"));
    ModCommon::PlaceTwips(lblWrapName, GridLeft, 390, 1000, 240);
    lblWrapName->resize(std::max(lblWrapName->width(), lblWrapName->sizeHint().width()),
                        lblWrapName->sizeHint().height());
    txtWrapName = new QLineEdit(frameMain);
    txtWrapName->setObjectName(QStringLiteral("txtWrapName"));
    ModCommon::PlaceTwips(txtWrapName, GridLeft + 1050, 330, 3600, 330);
    cmdSubmit = new QPushButton(QStringLiteral("确定(&N)"), frameMain);
    cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
    ModCommon::PlaceTwips(cmdSubmit, GridLeft + 4800, 310, 1100, ButtonHeight);

    Worksheet = new SpreadGrid(frameMain);
    Worksheet->setObjectName(QStringLiteral("Worksheet"));
    ModCommon::PlaceTwips(Worksheet, GridLeft, GridTop, DesignWidth - GridWidthLess,
                          DesignHeight - GridHeightLess);
    HandoverSheet::BuildTemplate(*Worksheet);

    // Over the sheet, right under the name box.
    lstWrapName = new QListWidget(frameMain);
    lstWrapName->setObjectName(QStringLiteral("lstWrapName"));
    lstWrapName->setUniformItemSizes(true);
    ModCommon::PlaceTwips(lstWrapName, GridLeft + 1050, 660, 3600, 1800);
    lstWrapName->hide();
    lstWrapName->raise();

    struct Button {
        QPushButton** member;
        const char* name;
        const char16_t* caption;
        const char16_t* tip;
        int width;
    };
    const Button buttons[] = {
        {&cmdNew, "cmdNew", u"插行(F9)", u"在当前行插入定义", 1000},
        {&cmdRemove, "cmdRemove", u"删行(F10)", u"删除当前行定义", 1000},
        {&cmdPrint, "cmdPrint", u"打印预览(&P)", nullptr, 1300},
        {&cmdCopyData, "cmdCopyData", u"复制数据到Excel(&W)", nullptr, 2000},
        {&cmdExit, "cmdExit", u"关闭(F12)", u"关闭本窗口", 1000},
    };
    int left = GridLeft;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), frameMain);
        button->setObjectName(QLatin1String(b.name));
        if (b.tip) button->setToolTip(QString::fromUtf16(b.tip));
        ModCommon::PlaceTwips(button, left, GridTop + DesignHeight - GridHeightLess + ButtonGap, b.width,
                              ButtonHeight);
        left += b.width + 60;
        *b.member = button;
    }

    setTabOrder(txtWrapName, cmdSubmit);
    setTabOrder(cmdSubmit, Worksheet);
    setTabOrder(Worksheet, cmdNew);
    setTabOrder(cmdNew, cmdRemove);
    setTabOrder(cmdRemove, cmdPrint);
    setTabOrder(cmdPrint, cmdCopyData);
    setTabOrder(cmdCopyData, cmdExit);
    lstWrapName->setFocusPolicy(Qt::ClickFocus);

    connect(txtWrapName, &QLineEdit::textChanged, this, [this] { txtWrapName_Change(); });
    connect(lstWrapName, &QListWidget::itemDoubleClicked, this, [this] { takeSuggestion(cmdSubmit); });
    connect(cmdSubmit, &QPushButton::clicked, this, [this] { cmdSubmit_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCopyData, &QPushButton::clicked, this, [this] { cmdCopyData_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmPrintAssociateLst::formLoad() {
    Skip([&] { FillHandoverHeader(); });
    IsFirstActivate = true;
}

void frmPrintAssociateLst::FillHandoverHeader() {
    RunCommand([&] {
        const std::optional<QString> agency = HandoverData::AgencyName();
        // Without the agency's row the form keeps its own head.
        if (!agency) return;
        HandoverSheet::FillHead(*Worksheet, *agency, Seams::clock().today());
    });
}

void frmPrintAssociateLst::formActivate() {
    if (!IsFirstActivate || isMinimizedChild()) return;
    IsFirstActivate = false;
    Skip([&] { txtWrapName->setFocus(Qt::OtherFocusReason); });
}

void frmPrintAssociateLst::formUnload() {
    ModMenuFocus::ResetMenuLabel();
}

void frmPrintAssociateLst::formMouseMove() {
    ModMenuFocus::ResetMenuLabel();
}

// --- the name box and its suggestions ---

void frmPrintAssociateLst::txtWrapName_Change() {
    lstWrapName->clear();
    if (m_takingSuggestion) return;
    const QString text = txtWrapName->text();
    if (text.isEmpty()) {
        lstWrapName->hide();
        return;
    }
    FillWrapNameList(text);
}

void frmPrintAssociateLst::FillWrapNameList(const QString& text) {
    RunCommand([&] {
        const QStringList names = HandoverData::WrapNamesContaining(text);
        lstWrapName->clear();
        lstWrapName->addItems(names);
        lstWrapName->setVisible(!names.isEmpty());
        if (!names.isEmpty()) lstWrapName->raise();
    });
}

void frmPrintAssociateLst::hideSuggestions() {
    lstWrapName->clear();
    lstWrapName->hide();
}

void frmPrintAssociateLst::takeSuggestion(QWidget* next) {
    QListWidgetItem* item = lstWrapName->currentItem();
    if (!item) return;
    const QString name = item->text();
    m_takingSuggestion = true;
    txtWrapName->setText(name);
    m_takingSuggestion = false;
    hideSuggestions();
    next->setFocus(Qt::OtherFocusReason);
}

void frmPrintAssociateLst::cmdSubmit_Click() {
    RunCommand([&] {
        const QString name = txtWrapName->text();
        if (!HandoverData::WrapNameExists(name) &&
            ModCommon::ShowMsg(QStringLiteral("账套名称不存在，是否继续？"), Seams::YesNo) !=
                Seams::AnswerYes) {
            txtWrapName->setFocus(Qt::OtherFocusReason);
            return;
        }
        Worksheet->setText(HandoverSheet::NameCol, HandoverSheet::NameRow, name);
    });
}

// --- the sheet's commands ---

void frmPrintAssociateLst::cmdNew_Click() {
    RunCommand([&] { HandoverSheet::AddItemRow(*Worksheet); });
}

void frmPrintAssociateLst::cmdRemove_Click() {
    RunCommand([&] { HandoverSheet::RemoveItemRow(*Worksheet); });
}

void frmPrintAssociateLst::cmdPrint_Click() {
    RunCommand([&] {
        Worksheet->commitEdit();
        // Left open: the sheet can still be worked on while the preview shows.
        frmPrintPreview::Preview(Worksheet, 1.1, 0.5, 0.3, 0.9, false);
    });
}

void frmPrintAssociateLst::cmdCopyData_Click() {
    RunCommand([&] {
        try {
            Worksheet->commitEdit();
            // Read before anything is copied or opened: without the agency's name there is no copy.
            const std::optional<QString> agency = HandoverData::AgencyName();
            if (!agency) throw std::runtime_error("TBL_ProxyCompInfo has no row");
            HandoverWorkbook::Write(*Worksheet, *agency, Seams::clock().today());
        } catch (const std::exception& e) {
            ModLog::WriteLog(objectName() + QStringLiteral(".cmdCopyData\t") +
                             QString::fromLocal8Bit(e.what()) + QLatin1Char('\t') + ModLog::GeneralNow());
            throw;
        }
    });
}

void frmPrintAssociateLst::cmdExit_Click() {
    RunCommand([&] { Unload(FromCode); });
}

// --- keys ---

QPushButton* frmPrintAssociateLst::commandButton(int key) const {
    switch (key) {
    case Qt::Key_F9:
        return cmdNew;
    case Qt::Key_F10:
        return cmdRemove;
    case Qt::Key_F12:
        return cmdExit;
    default:
        return nullptr;
    }
}

bool frmPrintAssociateLst::enterPressed(int key) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return false;
    // Inside the sheet Enter is the sheet's own.
    if (focus == Worksheet || Worksheet->isAncestorOf(focus)) return false;
    if (focus == lstWrapName || lstWrapName->isAncestorOf(focus)) {
        takeSuggestion(txtWrapName);
        return true;
    }
    return ModCommon::EnterMovesOn(window(), key, [this] { focusNextChild(); });
}

bool frmPrintAssociateLst::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        QPushButton* button = commandButton(key->key());
        if (key->isAutoRepeat() || !button) break;
        const bool pressedHere = m_pressedKey == key->key();
        m_pressedKey = 0;
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (pressedHere && plain && button->isEnabled()) button->click();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (commandButton(key->key())) {
            if (!key->isAutoRepeat()) m_pressedKey = key->key();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            bool handled = false;
            RunCommand([&] { handled = enterPressed(key->key()); });
            if (handled) return true;
        } else if (key->key() == Qt::Key_Down && watched == txtWrapName && lstWrapName->isVisible() &&
                   lstWrapName->count() > 0) {
            lstWrapName->setFocus(Qt::OtherFocusReason);
            lstWrapName->setCurrentRow(0);
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == lstWrapName) {
            hideSuggestions();
        } else if (watched == txtWrapName && lstWrapName->isVisible() &&
                   QApplication::focusWidget() != lstWrapName) {
            // Into the list the suggestions stay; anywhere else they would be left behind.
            hideSuggestions();
        }
        break;
    default:
        break;
    }
    return ChildForm::eventFilter(watched, event);
}

// --- size ---

void frmPrintAssociateLst::formResize() {
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    if (ModCommon::IsOtherChildMaximized(objectName())) return;
    Skip([&] { keepMinimumSize(MinWidth, MinHeight); });
    Skip([&] { frameMain->setGeometry(0, 0, width(), height()); });
    Skip([&] {
        Worksheet->resize(std::max(0, width() - GridWidthLess / Tw),
                          std::max(0, height() - GridHeightLess / Tw));
    });
    Skip([&] {
        const int top = Worksheet->y() + Worksheet->height() + ButtonGap / Tw;
        for (QPushButton* b : {cmdPrint, cmdNew, cmdRemove, cmdCopyData, cmdExit})
            b->move(b->x(), top);
    });
    Skip([&] { Worksheet->setReDraw(true); });
}
