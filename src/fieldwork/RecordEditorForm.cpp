#include "fieldwork/RecordEditorForm.h"

#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/Seams.h"
#include "fieldwork/SelectDetailController.h"
#include "fieldwork/frmComDetailInput.h"
#include "fieldwork/frmSelectDetail.h"
#include "frame/ModTabManager.h"
#include "sheet/SpreadGrid.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <exception>

using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

} // namespace

RecordEditorForm::RecordEditorForm(const QString& name, const QString& caption, const Settings& settings)
    : ChildForm(name, caption), m_settings(settings) {}

void RecordEditorForm::registerEditor(int kind, const std::function<RecordEditorForm*()>& loaded,
                                      const std::function<RecordEditorForm*()>& show) {
    frmSelectDetail::RecordEditor editor;
    editor.ClearData = [loaded] {
        if (RecordEditorForm* w = loaded()) w->ClearData();
    };
    editor.ShowData = [loaded] {
        if (RecordEditorForm* w = loaded()) w->showData();
    };
    editor.ShowMaximized = [show] {
        if (RecordEditorForm* w = show()) w->frame()->showMaximized();
    };
    editor.MayLeave = [loaded] {
        RecordEditorForm* w = loaded();
        return !w || w->QuerySaveChanges();
    };
    frmSelectDetail::RegisterEditor(kind, editor);
}

void RecordEditorForm::place(QWidget* w, int left, int top, int width, int height) {
    ModCommon::PlaceTwips(w, left, top, width, height);
}

SpreadGrid* RecordEditorForm::newGrid(QWidget* parent, const char* name, int cols, int rows) {
    auto* grid = new SpreadGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setMaxCols(cols);
    grid->setMaxRows(rows);
    return grid;
}

void RecordEditorForm::finishControls(const QList<QLineEdit*>& boxes) {
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });

    RecordEditorInput::Hooks hooks;
    hooks.isPasting = &IsPasting;
    hooks.changed = [this] { IsChanged = true; };
    hooks.commandKey = [this](int code) { return commandKey(code); };
    for (SpreadGrid* grid : valueGrids())
        RecordEditorInput::GuardGrid(grid, hooks);
    for (QLineEdit* box : boxes)
        RecordEditorInput::GuardBox(box, hooks);

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void RecordEditorForm::showWholeSheet(SpreadGrid* sheet) {
    const QTableView* view = sheet->view();
    const QHeaderView* top = view->horizontalHeader();
    const QHeaderView* side = view->verticalHeader();
    // What the sheet shows around its cells: its frame and margins, the view's frame, the headers.
    QMargins around = sheet->contentsMargins();
    if (const QLayout* inside = sheet->layout()) around += inside->contentsMargins();
    const int frame = 2 * view->frameWidth();
    const int sideWidth = side->isHidden() ? 0 : std::max(side->minimumWidth(), side->sizeHint().width());
    const int topHeight = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
    const QSize whole(around.left() + around.right() + frame + sideWidth + top->length(),
                      around.top() + around.bottom() + frame + topHeight + side->length());
    const QRect designed = sheet->geometry();
    const int down = std::max(0, whole.height() - designed.height());
    const int wider = std::max(0, whole.width() - designed.width());
    if (!down && !wider) return;
    sheet->resize(designed.size() + QSize(wider, down));
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != sheet && control->y() > designed.bottom())
            control->move(control->x(), control->y() + down);
    resize(size() + QSize(wider, down));
}

void RecordEditorForm::formLoad() {
    Skip([&] { IsChanged = false; });
    Skip([&] { showNewRecordDefaults(); });
    Skip([&] { showData(); });
}

void RecordEditorForm::showNewRecordDefaults() {
    const Cell date = contractDateCell();
    date.grid->setText(date.col, date.row, Seams::clock().today().toString(QStringLiteral("yyyy-MM-dd")));
}

void RecordEditorForm::showQueriedRecord() {
    ModTabManager::AddTab(windowTitle());
    if (!SelectDetailController::MayAddOrSave()) {
        btnSave->setEnabled(false);
        btnDel->setEnabled(false);
    }
    frmSelectDetail* query = Instance<frmSelectDetail>();
    const QString key = query ? query->EditRecordKey() : QString();
    // The question about unsaved changes came before this record was asked for.
    IsChanged = false;
    bool ok = false;
    const int id = key.toInt(&ok);
    if (key.isEmpty() || !ok) {
        IsEditMode = false;
        btnDel->setEnabled(false);
        return;
    }
    // Nothing of the record shown before may remain, whatever the next one holds; a row that is gone
    // shows as a new window does.
    ClearData();
    showNewRecordDefaults();
    RecordsetPtr rs;
    if (Database::OpenDatabase(QStringLiteral("admin"))) {
        const SqlStatement s = selectSql(id);
        rs = Database::OpenRecordset(s.text, s.values);
        Database::CloseDatabase();
    }
    if (!rs) {
        // Nothing could be read: an empty window that saves a new row.
        IsEditMode = false;
        RecordId = 0;
        btnDel->setEnabled(false);
        return;
    }
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        ShowRecord(recordValues(*rs));
    }
    // A row deleted meanwhile still names the record: its save reports that nothing was saved
    // rather than bringing the row back.
    RecordId = id;
    IsEditMode = true;
}

void RecordEditorForm::commitEditors() {
    for (SpreadGrid* g : valueGrids())
        g->commitEdit();
}

bool RecordEditorForm::refusesInput() {
    for (SpreadGrid* g : valueGrids()) {
        const QPoint cell = g->refusedCell();
        if (cell.isNull()) continue;
        const bool date = g->model()->effectiveFormat(cell.x(), cell.y()).kind->type == CellKind::Date;
        ModCommon::ShowMsg(date ? g->dateRefusal(cell.x(), cell.y()) : QStringLiteral("数值输入不正确。"),
                           Seams::OkOnly | Seams::IconExclamation);
        g->editCell(cell.x(), cell.y());
        return true;
    }
    return false;
}

RecordEditorForm::WriteResult RecordEditorForm::resultOf(const FieldRecordSql::Written& written) {
    if (written.failed) return WriteResult::Failed;
    return written.rows == 0 ? WriteResult::Gone : WriteResult::Written;
}

RecordEditorForm::WriteResult RecordEditorForm::inserted(const FieldRecordSql::Written& written, int key) {
    if (key > 0) {
        RecordId = key;
        IsEditMode = true;
    }
    return resultOf(written);
}

RecordEditorForm::SaveResult RecordEditorForm::Save() {
    try {
        commitEditors();
        // A name of blanks only would be stored empty.
        const Cell name = companyCell();
        if (name.grid->text(name.col, name.row).trimmed().isEmpty()) {
            ModCommon::ShowMsg(QStringLiteral("单位名称不能为空！"), Seams::OkOnly);
            return SaveResult::Refused;
        }
        if (refusesInput()) return SaveResult::Refused;
        const QStringList values = GetGridValues();
        if (!Database::OpenDatabase(QStringLiteral("admin"))) return SaveResult::Failed;
        const WriteResult written = writeRecord(values);
        Database::CloseDatabase();
        if (written == WriteResult::Failed) return SaveResult::Failed;
        if (written == WriteResult::Gone) {
            ModCommon::ShowMsg(QStringLiteral("该记录已被删除，数据未保存。"),
                               Seams::OkOnly | Seams::IconExclamation);
            return SaveResult::Failed;
        }
        ModCommon::ShowMsg(m_settings.savedMessage, Seams::OkOnly);
        btnDel->setEnabled(true);
        return SaveResult::Saved;
    } catch (const std::exception& e) {
        ModLog::WriteLog(objectName() + QStringLiteral(".Save\t") + QString::fromLocal8Bit(e.what()) +
                         QLatin1Char('\t') + ModLog::GeneralNow());
    } catch (...) {
        ModLog::WriteLog(objectName() + QStringLiteral(".Save\t") + QStringLiteral("未知错误") +
                         QLatin1Char('\t') + ModLog::GeneralNow());
    }
    return SaveResult::Failed;
}

void RecordEditorForm::btnSave_Click() {
    RunCommand([&] {
        // The right is the handler's own, not only the button's.
        if (!SelectDetailController::MayAddOrSave()) return;
        if (Save() == SaveResult::Saved) IsChanged = false;
    });
}

bool RecordEditorForm::QuerySaveChanges(bool refreshList) {
    commitEditors();
    if (!IsChanged || !btnSave->isEnabled() || !SelectDetailController::MayAddOrSave()) return true;
    const int answer =
        ModCommon::ShowMsg(QStringLiteral("是否保存当前数据？"), Seams::YesNo | Seams::IconInformation);
    if (answer == Seams::AnswerNo) return true;
    if (answer != Seams::AnswerYes) return false;
    // A refused or failed save keeps the window with the user's input.
    if (Save() != SaveResult::Saved) return false;
    IsChanged = false;
    if (!refreshList) return true;
    if (frmSelectDetail* query = Instance<frmSelectDetail>())
        query->btnSelect_Click_Action();
    else
        ShowForm<frmSelectDetail>(); // its load lists the records
    return true;
}

bool RecordEditorForm::formQueryUnload(UnloadMode mode) {
    // The exit of the whole program was confirmed already; code that unloads has asked itself.
    if (mode != FromControlMenu) return true;
    bool leave = false;
    RunCommand([&] { leave = QuerySaveChanges(); });
    return leave;
}

bool RecordEditorForm::formQueryExit() {
    bool leave = false;
    RunCommand([&] {
        commitEditors();
        // The user sees which record the question is about.
        if (IsChanged) bringToFront();
        leave = QuerySaveChanges(false);
    });
    return leave;
}

void RecordEditorForm::btnExit_Click() {
    RunCommand([&] {
        if (QuerySaveChanges()) Unload(FromCode);
    });
}

bool RecordEditorForm::commandKey(int keyCode) {
    switch (keyCode) {
    case KeyF3:
        if (btnSave->isEnabled()) btnSave_Click();
        return true;
    case KeyF12:
        btnExit_Click();
        return true;
    default:
        return false;
    }
}

bool RecordEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        int code = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F3:
            code = KeyF3;
            break;
        case Qt::Key_F4:
            code = KeyF4;
            break;
        case Qt::Key_F12:
            code = KeyF12;
            break;
        default:
            break;
        }
        if (code && commandKey(code)) return true;
    }
    return ChildForm::eventFilter(watched, event);
}

void RecordEditorForm::formResize() {
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    Skip([&] { fraButton->move(m_settings.buttonBarLeft / Tw, fraButton->y()); });
    Skip([&] {
        if (outer->isMaximized()) return;
        QSize size = outer->size();
        size.setWidth(std::max(size.width(), m_settings.minWidth / Tw));
        size.setHeight(std::max(size.height(), m_settings.minHeight / Tw));
        if (size != outer->size()) outer->resize(size);
    });
}

void RecordEditorForm::formMouseMove() {
    ModTabManager::DrawMenuButton(0, this);
    ModTabManager::MenuButtonIndex = -1;
}
