#pragma once

#include "frame/ChildForm.h"

#include <QString>

class QGroupBox;
class QPushButton;
class SpreadGrid;
struct LogFilterRecord;

// "上机日志": imports the clients' upload files on every load, then lists every row of the
// operation log, oldest first. Its commands open the log filter, preview the list and close.
class frmLookLog : public ChildForm {
    Q_OBJECT
public:
    frmLookLog();

    // The last filter, as the filter dialog recorded it before running it; "" after a load.
    QString FilterBeginDate;
    QString FilterEndDate;
    QString FilterUserName;
    QString FilterOperation; // "" when "全部" was chosen

    // Lists every row of TBL_Log. False when the rows could not be read (the grid keeps what was
    // listed until then).
    bool ShowData();
    // The filter dialog's way in: the window, loaded when it is not, records the filter; its grid,
    // nothing when the window cannot be loaded.
    static SpreadGrid* RecordFilter(const LogFilterRecord& filter);

    void cmdSel_Click();
    void cmdPrint_Click();
    void btnExit_Click();

    QGroupBox* Frame1 = nullptr;
    SpreadGrid* fpSpread1 = nullptr;
    QPushButton* cmdSel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void formLoad() override;
    void formResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
