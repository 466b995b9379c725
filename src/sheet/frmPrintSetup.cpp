#include "sheet/frmPrintSetup.h"

#include "core/ModCommon.h"
#include "core/Seams.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QColor Background(247, 241, 227);

} // namespace

frmPrintSetup::frmPrintSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrintSetup"));
    setWindowTitle(QStringLiteral("打印设置"));

    Frame2 = new QGroupBox(QStringLiteral("页边距 (inch)"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* grid = new QGridLayout(Frame2);
    const char* captions[4] = {"左:", "右:", "上:", "下:"};
    for (int i = 0; i < 4; ++i) {
        Label2[i] = new QLabel(QString::fromUtf8(captions[i]), Frame2);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        pagemargin[i] = new QLineEdit(Frame2);
        pagemargin[i]->setObjectName(QStringLiteral("pagemargin_%1").arg(i));
        // One digit, the point, two digits; unfilled places show "_".
        pagemargin[i]->setInputMask(QStringLiteral("0.00;_"));
        // Left and right in the first column, top and bottom in the second.
        const int column = i < 2 ? 0 : 2;
        grid->addWidget(Label2[i], i % 2, column);
        grid->addWidget(pagemargin[i], i % 2, column + 1);
    }

    Frame1 = new QGroupBox(QStringLiteral("方向"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* orient = new QHBoxLayout(Frame1);
    porientation[0] = new QRadioButton(QStringLiteral("纵向"), Frame1);
    porientation[1] = new QRadioButton(QStringLiteral("横向"), Frame1);
    for (int i = 0; i < 2; ++i) {
        porientation[i]->setObjectName(QStringLiteral("porientation_%1").arg(i));
        orient->addWidget(porientation[i]);
    }

    cmdprint = new QPushButton(QStringLiteral("确定(&N)"), this);
    cmdprint->setObjectName(QStringLiteral("cmdprint"));
    cmdCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdPrinterSetup = new QPushButton(QStringLiteral("打印机设置(&S)"), this);
    cmdPrinterSetup->setObjectName(QStringLiteral("cmdPrinterSetup"));
    cmdprint->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdPrinterSetup->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrinterSetup);
    buttons->addStretch();
    buttons->addWidget(cmdprint);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame2);
    main->addWidget(Frame1);
    main->addLayout(buttons);

    connect(cmdprint, &QPushButton::clicked, this, &frmPrintSetup::cmdprint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrintSetup::cmdCancel_Click);
    connect(cmdPrinterSetup, &QPushButton::clicked, this, &frmPrintSetup::cmdPrinterSetup_Click);
}

void frmPrintSetup::setVisible(bool visible) {
    if (visible) Form_Load();
    QDialog::setVisible(visible);
}

void frmPrintSetup::Form_Load() {
    if (m_loaded) return;
    m_loaded = true;
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
          static_cast<QWidget*>(porientation[0]), static_cast<QWidget*>(porientation[1])})
        ModCommon::SetBackColor(w, Background);
    if (m_grid) {
        const PageSetup& ps = m_grid->pageSetup();
        const double twips[4] = {ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom};
        for (int i = 0; i < 4; ++i) {
            const QString text = QString::number(std::round(twips[i]) / 1440.0, 'f', 2);
            // The mask holds one digit before the point: a wider value cannot be shown.
            if (text.size() != 4 || twips[i] < 0) {
                m_unshown[i] = true;
                continue;
            }
            pagemargin[i]->setText(text);
        }
        const int o = m_grid->printOrientation();
        porientation[o == 0 || o == 1 ? 0 : 1]->setChecked(true);
    }
    setWindowIcon(ModCommon::GetAppIcon());
    ModCommon::CenterForm(this);
}

void frmPrintSetup::cmdprint_Click() {
    if (m_grid) {
        PageSetup& ps = m_grid->pageSetup();
        double* target[4] = {&ps.marginLeft, &ps.marginRight, &ps.marginTop, &ps.marginBottom};
        for (int i : {2, 3, 0, 1}) {
            // A margin the box could not show keeps its value unless the user typed a new one.
            if (m_unshown[i] && !pagemargin[i]->isModified()) continue;
            QString text = pagemargin[i]->displayText();
            text.replace(QLatin1Char('_'), QLatin1Char('0'));
            *target[i] = text.toDouble() * 1440.0;
        }
        m_grid->setPrintOrientation(porientation[0]->isChecked() ? 1 : 2);
    }
    accept();
}

void frmPrintSetup::cmdCancel_Click() {
    reject();
}

void frmPrintSetup::cmdPrinterSetup_Click() {
    Seams::dialogs().printerDialog(&Paginator::sharedPrinter(), this);
}
