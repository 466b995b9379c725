#include "reports/frmLookLog.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/frmLoading.h"
#include "reports/LogImport.h"
#include "reports/LogList.h"
#include "reports/frmLookLogSelect.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

// The please-wait notice and the hourglass of the load, gone on every way out of it.
class LoadingNotice {
public:
    LoadingNotice() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
        frmLoading::ShowMessage(QStringLiteral("正在生成日志........."));
    }
    ~LoadingNotice() { close(); }
    void close() {
        if (m_cursor) QApplication::restoreOverrideCursor();
        m_cursor = false;
        ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    }

private:
    bool m_cursor = false;
};

} // namespace

frmLookLog::frmLookLog() : ChildForm(QStringLiteral("frmLookLog"), QStringLiteral("上机日志")) {
    resize(9600 / Tw, 7200 / Tw);

    Frame1 = new QGroupBox(QStringLiteral("日志信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ModCommon::PlaceTwips(Frame1, 120, 60, 8400, 5520);
    fpSpread1 = new SpreadGrid(Frame1);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    ModCommon::PlaceTwips(fpSpread1, 120, 300, 8160, 5100);
    LogList::SetUpGrid(*fpSpread1);
    LogList::Empty(*fpSpread1);

    cmdSel = new QPushButton(QStringLiteral("过滤(&S)"), this);
    cmdSel->setObjectName(QStringLiteral("cmdSel"));
    ModCommon::PlaceTwips(cmdSel, 120, 5700, 1200, 375);
    cmdPrint = new QPushButton(QStringLiteral("打印预览(&P)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    ModCommon::PlaceTwips(cmdPrint, 1440, 5700, 1500, 375);
    btnExit = new QPushButton(QStringLiteral("关闭(F12)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    ModCommon::PlaceTwips(btnExit, 3060, 5700, 1200, 375);

    connect(cmdSel, &QPushButton::clicked, this, [this] { cmdSel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmLookLog::formLoad() {
    // Wide enough for the four columns whole, with its frame.
    Skip([&] { frame()->resize(9900 / Tw, 7800 / Tw); });
    FilterBeginDate.clear();
    FilterEndDate.clear();
    FilterUserName.clear();
    FilterOperation.clear();
    // A log that is only read is never typed into.
    Skip([&] { fpSpread1->setLock(-1, -1, true); });

    LoadingNotice notice;
    QString failure;
    try {
        fpSpread1->setOperationMode(SpreadGrid::ModeNormal);
        LogImport::ImportUploadLogs();
        if (!ShowData()) failure = QStringLiteral("无法读取上机日志，原因已写入当日日志。");
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("生成日志时发生未知错误。");
    }
    notice.close();
    if (!failure.isEmpty()) {
        // The window stays open with what it lists; the borders are left out.
        Seams::messages().show(failure, Seams::OkOnly, ModCommon::AppTitle());
        return;
    }
    Skip([&] { LogList::DrawBorders(*fpSpread1); });
}

bool frmLookLog::ShowData() {
    const ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) {
        // The connection's failure has been shown; there is nothing to list.
        LogList::Empty(*fpSpread1);
        return true;
    }
    return LogList::Fill(*fpSpread1, LogList::AllRows(), connection);
}

void frmLookLog::cmdSel_Click() {
    RunCommand([] { frmLookLogSelect::ShowDialog(&frmLookLog::RecordFilter); });
}

SpreadGrid* frmLookLog::RecordFilter(const LogFilterRecord& filter) {
    frmLookLog* log = Instance<frmLookLog>();
    if (!log) log = ShowForm<frmLookLog>();
    if (!log) return nullptr;
    log->FilterBeginDate = filter.beginDate;
    log->FilterEndDate = filter.endDate;
    log->FilterUserName = filter.userName;
    log->FilterOperation = filter.operation;
    return log->fpSpread1;
}

void frmLookLog::cmdPrint_Click() {
    RunCommand([&] {
        fpSpread1->setPrintHeader(QStringLiteral("/fn\"Arial\"/fz\"27\"/fb1/fi0/fu0/fk0/fs1") +
                                  QStringLiteral("/f1/c上机日志/n/n"));
        fpSpread1->setPrintFooter(QStringLiteral("/c第 /p 页，共 /pc 页"));
        fpSpread1->setPrintBorder(false);
        fpSpread1->setPrintGrid(false);
        fpSpread1->setPrintColHeaders(false);
        fpSpread1->setPrintRowHeaders(false);
        fpSpread1->setPrintColor(true);
        frmPrintPreview::Preview(fpSpread1, 0.5, 0.3, 0.2, 0.5, true);
    });
}

void frmLookLog::btnExit_Click() {
    RunCommand([&] { Unload(FromCode); });
}

bool frmLookLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        btnExit->click();
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

void frmLookLog::formResize() {
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    if (ModCommon::IsOtherChildMaximized(objectName())) return;

    Skip([&] { keepMinimumSize(8000, 6000); });
    // The rule measures the window with its frame, as the window's own width and height.
    Skip(
        [&] { Frame1->resize(outer->width() - 300 / Tw, outer->height() - cmdPrint->height() - 1000 / Tw); });
    Skip([&] {
        fpSpread1->setReDraw(false);
        fpSpread1->resize(Frame1->width() - 2 * fpSpread1->x(), Frame1->height() - 2 * fpSpread1->y());
    });
    Skip([&] {
        const int top = Frame1->y() + Frame1->height() + 100 / Tw;
        for (QPushButton* b : {cmdSel, cmdPrint, btnExit})
            b->move(b->x(), top);
    });
    Skip([&] { fpSpread1->setReDraw(true); });
}
