#include "ProgramFolderFixture.h"
#include "DatabaseFile.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <fcntl.h>
#include <unistd.h>

void ProgramFolderFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(programRoot()));
    QString why;
    ASSERT_TRUE(DatabaseSetup::createDatabases(programRoot(), &why)) << why.toStdString();
    ProgramFolder::setRoot(programRoot());
    seams = std::make_unique<TestSeams::Installed>();
}

void ProgramFolderFixture::TearDown() {
    Database::CloseDatabase();
    seams.reset();
    ProgramFolder::setRoot(QString());
    for (const QByteArray& path : m_namedFiles)
        ::unlink(path.constData());
}

void ProgramFolderFixture::writeFile(const QString& relative, const QByteArray& bytes) {
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    f.write(bytes);
}

void ProgramFolderFixture::writeFileNamed(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(file(folder))) << folder.toStdString();
    const QByteArray path = QFile::encodeName(file(folder)) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    m_namedFiles << path;
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size()) << path.toStdString();
    ::close(fd);
}

QStringList ProgramFolderFixture::shownTexts() const {
    QStringList out;
    for (const auto& box : seams->messages->shown)
        out << box.text;
    return out;
}

void ProgramFolderFixture::shipProgramFiles(const QStringList& relatives) {
    for (const QString& rel : relatives) {
        const QString target = file(rel);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZOV_SOURCE_PROGRAM_DIR "/") + rel, target))
            << rel.toStdString();
    }
}

void ProgramFolderFixture::shipWindowPictures() {
    shipProgramFiles({QStringLiteral("DB/Config/ManagerPictureConfig.xml"),
                      QStringLiteral("Pictures/ManagerTop.png"), QStringLiteral("Pictures/Left.png"),
                      QStringLiteral("Pictures/Login.png"), QStringLiteral("Pictures/About.png")});
}

void ProgramFolderFixture::shipTemplates(const QStringList& names) {
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("Dat"))));
    for (const QString& name : names) {
        const QString target = file(QStringLiteral("Dat/") + name);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(builtTemplate(name), target))
            << name.toStdString() << " is not in the built program folder";
    }
}

QString ProgramFolderFixture::builtTemplate(const QString& name) {
    return QStringLiteral(ZOV_BUILT_DAT_DIR "/") + name;
}

QString ProgramFolderFixture::programRoot() const {
    const QString below = programSubfolder();
    return below.isEmpty() ? dir.path() : dir.path() + QLatin1Char('/') + below;
}

QString ProgramFolderFixture::file(const QString& relative) const {
    return programRoot() + QLatin1Char('/') + relative;
}

namespace {
void onAdmin(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    ASSERT_TRUE(OnDatabaseFile(path, false, work));
}
} // namespace

void ProgramFolderFixture::execAdmin(const QString& statement, const QVariantList& values) {
    onAdmin(file(QStringLiteral("DB/Admin.zov")), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    });
}

QVariantList ProgramFolderFixture::queryAdmin(const QString& statement, const QVariantList& values) {
    QVariantList out;
    onAdmin(file(QStringLiteral("DB/Admin.zov")), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0);
    });
    return out;
}
