#pragma once

// The main window with the contract archive registered, contracts and files put in place by the
// test, and the archive, upload dialog and viewer driven as a user does.

#include "billing/ContractStore.h"
#include "billing/ContractWindows.h"
#include "billing/frmConInfo.h"
#include "billing/frmContractManage.h"
#include "billing/frmShowContract.h"
#include "core/ModCommon.h"
#include "frame/test_main_fixture.h"
#include "sheet/SpreadGrid.h"

#include <QImage>

namespace ContractTesting {

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class ContractFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        openMain();
        RegisterContractWindows();
        // The main window's own notices (its pictures are not shipped here) are not the archive's.
        seams->messages->shown.clear();
    }
    void TearDown() override {
        if (frmConInfo* d = frmConInfo::instance()) d->close();
        if (frmShowContract* v = frmShowContract::instance()) v->close();
        settle();
        frmConInfo::SetUploadedHook({});
        MainWindowFixture::TearDown();
    }

    // The archive window, opened by its navigation label when it is not loaded.
    frmContractManage* archive() {
        if (auto* w = ChildForm::Instance<frmContractManage>()) return w;
        main->navigationLabel_Click(main->lblContractManagement);
        settle();
        return ChildForm::Instance<frmContractManage>();
    }

    QString contracts() const { return file(qs("Contracts")); }
    QString stored(const QString& name) const { return contracts() + QLatin1Char('/') + name; }

    // A contract row as an earlier upload left it.
    void fileRow(const QString& number, const QString& customer, const QString& path,
                 const QString& date = qs("2009-06-01")) {
        execAdmin(qs("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName, CON_Path, CON_ContractDate) "
                     "VALUES (?, ?, ?, ?)"),
                  {number, customer, path, date});
    }
    QStringList filedNumbers() {
        QStringList out;
        for (const QVariant& v : queryAdmin(qs("SELECT CON_NO FROM TBL_Contract_Mag ORDER BY rowid")))
            out << v.toString();
        return out;
    }

    // A file below the program folder with the given content.
    QString putFile(const QString& relative, const QByteArray& bytes) {
        writeFile(relative, bytes);
        return file(relative);
    }
    // A JPEG picture of the given size below the program folder.
    QString putPicture(const QString& relative, QSize size, QColor colour = Qt::red) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        writeFile(relative, QByteArray());
        EXPECT_TRUE(image.save(file(relative), "JPG")) << relative.toStdString();
        return file(relative);
    }

    static QStringList listedNumbers(frmContractManage* w) {
        QStringList out;
        for (int r = 1; r <= w->fpSpreadContr->maxRows(); ++r)
            if (!w->fpSpreadContr->text(1, r).isEmpty()) out << w->fpSpreadContr->text(1, r);
        return out;
    }

    // The permission bits themselves: the "user" flags say what the test's user may do, and a test
    // run as root may write anything.
    static bool writable(const QString& path) {
        return QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    }

    // The boxes shown so far: text and title.
    QStringList boxes() const {
        QStringList out;
        for (const auto& b : seams->messages->shown)
            out << b.title + QLatin1Char('|') + b.text;
        return out;
    }
};

} // namespace ContractTesting
