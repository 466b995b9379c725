#include "frame/frmMain.h"

#include <QMdiArea>

QString frmMain::CompanyTitle;

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(CompanyTitle + QStringLiteral("服务端管理系统"));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setBackground(QColor(233, 227, 208));
    setCentralWidget(m_area);
    resize(1024, 700);
}
