#pragma once

// The main window shown with the handover sheet registered, a program folder whose Dat holds the
// handover template as the build packs it, an export folder and a PDF printer of the test's own.

#include "frame/test_main_fixture.h"
#include "office/OfficeAutomation.h"
#include "reports/HandoverSheet.h"
#include "reports/HandoverWindows.h"
#include "reports/frmPrintAssociateLst.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTableView>

namespace HandoverTesting {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HandoverFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        shipTemplates({qs("ReadKJJJD.DAT")});
        exportFolder = file(qs("导出"));
        OfficeAutomation::SetExportFolder(exportFolder);
        pdf = file(qs("out.pdf"));
        QPrinter& printer = Paginator::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(pdf);
        openMain();
        // The main window's own boxes (its pictures are not shipped here) are not the sheet's.
        seams->messages->shown.clear();
        RegisterHandoverWindows();
    }
    void TearDown() override {
        OfficeAutomation::SetExportFolder(QString());
        MainWindowFixture::TearDown();
    }

    QString templatePath() const { return file(qs("Dat/ReadKJJJD.DAT")); }

    void addAgency(const QString& name) {
        execAdmin(qs("INSERT INTO TBL_ProxyCompInfo (PROXY_CompName, PROXY_CompTel) VALUES (?, '010')"),
                  {name});
    }
    void addWorkload(const QString& accountant, const QString& wrapName, int month = 1) {
        execAdmin(qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
                     "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
                     "VALUES (?, ?, 2009, ?, 1, 1, 1, '北京', 1)"),
                  {accountant, wrapName, month});
    }

    // The sheet, opened by its navigation label.
    frmPrintAssociateLst* openSheet() {
        if (auto* w = ChildForm::Instance<frmPrintAssociateLst>()) return w;
        main->navigationLabel_Click(main->lblAccountTransOther);
        settle();
        return ChildForm::Instance<frmPrintAssociateLst>();
    }

    QStringList opened() const { return seams->launcher->documents; }
    QStringList exported() const { return QDir(exportFolder).entryList(QDir::Files); }

    // A column's texts, rows 1 to the last.
    static QStringList column(const SpreadGrid& grid, int col) {
        QStringList out;
        for (int r = 1; r <= grid.maxRows(); ++r)
            out << grid.text(col, r);
        return out;
    }

    QString exportFolder;
    QString pdf;
};

} // namespace HandoverTesting
