#pragma once

#include "fieldwork/SelectDetailController.h"
#include "frame/ChildForm.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "外勤管理": searches the errand or process records by the start of the company name, lists them
// and opens, starts or deletes a record. The editors read the record to show from EditRecordKey.
class frmSelectDetail : public ChildForm {
    Q_OBJECT
public:
    frmSelectDetail();

    // How the window reaches a record editor; the editors register themselves. A kind without an
    // editor opens nothing.
    struct RecordEditor {
        std::function<void()> ClearData;     // blanks every value cell of the open editor
        std::function<void()> ShowData;      // the open editor loads EditRecordKey ("" a new record)
        std::function<void()> ShowMaximized; // loads the editor when needed, maximised, in front
        // Asked before another record replaces the open editor's one; false keeps the editor as it is
        // (its unsaved changes were not given up).
        std::function<bool()> MayLeave = {};
    };
    static void RegisterEditor(int kind, RecordEditor editor);

    // The record the editor is to show ("" a new one), and the record Delete removes.
    QString EditRecordKey() const { return m_ctl.EditRecordKey; }
    QString SelectedRecordKey() const { return m_ctl.SelectedRecordKey; }
    // The kind the list was filled for; Delete and double-click act on it.
    int ListKind() const { return m_ctl.ListKind(); }

    // Searches with the name box and the kind box and refills the list.
    void btnSelect_Click_Action();
    // Empties the list, the name box and the selection; Delete is disabled.
    void ClearData();

    void btnSelect_Click();
    void btnAdd_Click();
    void btnDel_Click();
    void btnCancel_Click();
    void CmbComFlow_Click();
    // The highlighted row moved (0: none).
    void fpSpread1_ActiveCellChanged(int col, int row);
    void fpSpread1_DblClick(int col, int row);

    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* CmbComFlow = nullptr;
    QPushButton* btnSelect = nullptr;
    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void formLoad() override;
    void formResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    int currentKind() const;
    void search(int kind);
    // The list after a search, and the notice when it found nothing.
    void showSearch(SelectDetailController::SearchResult result);
    void fillResultGrid();
    void openEditor(int kind, bool newRecord);
    static bool IsTabOpen(const QString& caption);

    SelectDetailController m_ctl;
};
