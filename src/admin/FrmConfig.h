#pragma once

#include "admin/CompanyInfo.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The first window of a run: the logon window, or the settings wizard in its place while the agency
// has no company name (a new installation asks for it before its first logon).
void ShowLogonWindow(bool autoUpdate);

// "系统设置向导": takes the agency's company information before anybody logs on. A successful
// submit hands over to a fresh logon window; every other way out ends the program.
class FrmConfig : public QWidget {
    Q_OBJECT
public:
    explicit FrmConfig(bool autoUpdate = false, QWidget* parent = nullptr);

    void CmdSubmit_Click();
    void Command4_Click();

    // The seven boxes in the order of CompanyInfo::Field.
    QLineEdit* box(CompanyInfo::Field field) const { return m_boxes[field]; }
    // The character of the last key typed into the postcode box.
    int lastKey() const { return m_lastKey; }

    QLabel* lblPage = nullptr;
    QGroupBox* FrameInfo = nullptr;
    QLabel* lblOrgName = nullptr;
    QLineEdit* txtOrgName = nullptr;
    QLabel* lblJuridicalPerson = nullptr;
    QLineEdit* txtJuridicalPerson = nullptr;
    QLabel* lblTel = nullptr;
    QLineEdit* txtTel = nullptr;
    QLabel* lblOrgAddr = nullptr;
    QLineEdit* txtOrgAddr = nullptr;
    QLabel* lblFax = nullptr;
    QLineEdit* txtFax = nullptr;
    QLabel* lblPostNo = nullptr;
    QLineEdit* txtPostNo = nullptr;
    QLabel* lblEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QGroupBox* Frame6 = nullptr;
    QLabel* lblBasicInfo = nullptr;
    QPushButton* CmdSubmit = nullptr;
    QPushButton* Command4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void txtPostNo_Change();
    // The box the widget is, or FieldCount.
    CompanyInfo::Field fieldOf(QObject* widget) const;
    // Ends the program without writing anything.
    void quit();

    bool m_autoUpdate;
    std::array<QLineEdit*, CompanyInfo::FieldCount> m_boxes{};
    int m_lastKey = 0;
    // The character of the key being typed into the postcode box, until it changes the box (it
    // then becomes the last key) or its press is over; NoKey otherwise.
    static constexpr int NoKey = -1;
    int m_typingKey = NoKey;
    bool m_handedOver = false;
};
