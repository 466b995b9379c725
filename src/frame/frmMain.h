#pragma once

#include <QMainWindow>

class QMdiArea;

// The console's only multiple-document parent window.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_area; }

    // The agency's name, set by the logon before the window is shown.
    static QString CompanyTitle;

private:
    QMdiArea* m_area = nullptr;
};
