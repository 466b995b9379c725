#pragma once

#include "frame/ChildForm.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class SpreadGrid;
namespace WorkloadStats {
class Industries;
struct Period;
} // namespace WorkloadStats

// "工作管理": the accountants' workload for one year and a range of months, by accountant and by
// account set, on two tabs. Both views are refreshed together whenever the year or a month changes.
class frmWorkView : public ChildForm {
    Q_OBJECT
public:
    frmWorkView();
    ~frmWorkView() override;
    static QString Caption(); // "工作管理"

    // The industry name of an id of TBL_Kind; the empty text, after the internal-error box, when
    // there is none.
    QString getInd(const QString& industryId);

    // The refresh rule: the month order checked, the year of four characters, then both views.
    void Refresh();
    // False, after the box "所属开始月份不能大于所属结束月份", when the first month lies after the last.
    bool CheckMonth();
    void ClearTotal();
    void bindAccData(const QString& year, const QString& firstMonth, const QString& lastMonth);
    void bindWrapData(const QString& year, const QString& firstMonth, const QString& lastMonth);
    void tabWorkView_Click(int index);
    void cmdCancel_Click();

    // The rows a view shows at least.
    static constexpr int MinRows = 28;

    QLabel* lblYear = nullptr;
    QLineEdit* txtYear = nullptr;
    QLabel* lblMonth = nullptr;
    QComboBox* comMonth = nullptr;
    QLabel* lblEndMonth = nullptr;
    QComboBox* comEndMonth = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Line1 = nullptr;
    QTabBar* tabWorkView = nullptr;
    QFrame* frmAcc = nullptr;
    SpreadGrid* fpSpreadAcc = nullptr;
    QLabel* lblAccWrapTotal = nullptr;
    QLabel* lblAccBillTotal = nullptr;
    QLabel* lblAccRecTotal = nullptr;
    QFrame* frmWrap = nullptr;
    SpreadGrid* fpSpreadWrap = nullptr;
    QLabel* lblWrapTotalBill = nullptr;
    QLabel* lblWrapTotalRec = nullptr;

    QSize sizeHint() const override;

protected:
    void formLoad() override;
    void formResize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void InitMonthList();
    // Runs one view's filling; a failure shows the internal-error box and ends that view only.
    void fillView(const std::function<void()>& fill);
    // One view's refresh: its grid emptied, the period read from the texts, then `read` streams the
    // statistics into it while the grid does not redraw; empty rows make up the minimum.
    using ViewReader = std::function<void(const WorkloadStats::Period&, WorkloadStats::Industries&)>;
    void bindView(SpreadGrid* grid, const QString& view, const QString& year, const QString& firstMonth,
                  const QString& lastMonth, const ViewReader& read);
    void monthTextChanged();
    void monthChosen();
    void alignTotals();

    // The year and the two month texts as the boxes show them.
    QStringList periodTexts() const;

    // Industry names of the refresh under way (a missing one is reported once per refresh).
    std::unique_ptr<WorkloadStats::Industries> m_industries;
    // The texts a month box's change refreshed for, until a choice from a list says whether it was
    // that choice: a choice changes the text first, and that refresh stands for the choice too.
    std::optional<QStringList> m_textRefresh;
};
