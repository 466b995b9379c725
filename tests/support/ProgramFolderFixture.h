#pragma once

#include "TestSeams.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A temporary program folder with the two database files made by the shipped set-up step and
// schemas, test doubles in every seam, and the shared connection closed afterwards.
class ProgramFolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the program folder lies below the temporary folder; empty for the temporary folder
    // itself. A test that watches what is written around the program folder nests it.
    virtual QString programSubfolder() const { return QString(); }
    // The program folder.
    QString programRoot() const;
    // A path below the temporary program folder.
    QString file(const QString& relative) const;
    // Runs a statement on the business database through a connection of the test's own.
    void execAdmin(const QString& statement, const QVariantList& values = {});
    // The first column of every row of a query on the business database.
    // Writes a file below the temporary program folder, replacing what was there.
    void writeFile(const QString& relative, const QByteArray& bytes);
    // The same for a file of a folder below the program folder whose name is the given bytes, as
    // archives and drives made on Windows name files: the name need not be UTF-8. Removed at the end
    // of the test, since the temporary folder cannot remove a name that is no UTF-8.
    void writeFileNamed(const QString& folder, const QByteArray& name, const QByteArray& bytes);
    // The texts of the boxes shown so far, in order.
    QStringList shownTexts() const;
    // Copies files the program folder ships (paths below program/ of the repository) into the test's folder.
    void shipProgramFiles(const QStringList& relatives);
    // The picture list and the pictures that the logon and main windows load.
    void shipWindowPictures();
    // Copies templates and layouts of Dat/, as the build packs them, into Dat/ of the test's folder.
    void shipTemplates(const QStringList& names);
    // A template or layout of Dat/ as the build packs it.
    static QString builtTemplate(const QString& name);
    QVariantList queryAdmin(const QString& statement, const QVariantList& values = {});

    QTemporaryDir dir;
    std::unique_ptr<TestSeams::Installed> seams;

private:
    QList<QByteArray> m_namedFiles;
};
