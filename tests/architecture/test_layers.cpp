// The layering of the sources: what each folder may include, no include cycle between files, and
// the data layer free of window headers but for its few window helpers.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString SourceDir = QStringLiteral(ZOV_SOURCE_DIR "/src");

// The folders in layer order; a folder may include its own files and those of the folders before it.
const QStringList Layers = {QStringLiteral("core"), QStringLiteral("sheet"), QStringLiteral("office"),
                            QStringLiteral("web"), QStringLiteral("frame")};
// The business folders stand on every layer and never on each other.
const QStringList Business = {QStringLiteral("fieldwork"), QStringLiteral("billing"),
                              QStringLiteral("reports"), QStringLiteral("admin")};

struct Source {
    QString folder;              // "core", ...; empty for the files of src/ itself
    QString component;           // "core/Database": a header and its source file together
    QStringList projectIncludes; // "core/Database.h", ...
    QStringList systemIncludes;  // "QWidget", ...
};

QList<Source> readSources() {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<Source> sources;
    QDirIterator it(SourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(SourceDir).relativeFilePath(path);
        Source s;
        s.folder = rel.contains(QLatin1Char('/')) ? rel.section(QLatin1Char('/'), 0, 0) : QString();
        s.component = rel.left(rel.lastIndexOf(QLatin1Char('.')));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const auto m = include.match(line);
            if (!m.hasMatch()) continue;
            (m.captured(1) == QLatin1String("\"") ? s.projectIncludes : s.systemIncludes) << m.captured(2);
        }
        sources << s;
    }
    return sources;
}

bool mayUse(const QString& folder, const QString& used) {
    // main.cpp and ConsoleWindows.h, beside it, put everything together.
    if (folder == used || folder.isEmpty()) return true;
    if (folder == QLatin1String("setup")) return used == QLatin1String("core");
    const int fi = int(Layers.indexOf(folder));
    const int ui = int(Layers.indexOf(used));
    if (fi >= 0) return ui >= 0 && ui < fi;
    if (Business.contains(folder)) return ui >= 0;
    return false;
}

TEST(Layers, EveryIncludeLooksDown) {
    const QList<Source> sources = readSources();
    ASSERT_GT(sources.size(), 50);
    QStringList wrong;
    for (const Source& s : sources)
        for (const QString& inc : s.projectIncludes) {
            const QString used = inc.section(QLatin1Char('/'), 0, 0);
            if (!mayUse(s.folder, used)) wrong << s.component + QStringLiteral(" -> ") + inc;
        }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

TEST(Layers, NoIncludeCycleBetweenFiles) {
    // A component depends on another when its header or source includes the other's header.
    QMap<QString, QSet<QString>> uses;
    for (const Source& s : readSources())
        for (const QString& inc : s.projectIncludes) {
            const QString target = inc.left(inc.lastIndexOf(QLatin1Char('.')));
            if (target != s.component) uses[s.component].insert(target);
        }
    // Depth-first search with colours; the first back edge found names a cycle.
    QMap<QString, int> colour; // 0 new, 1 on the path, 2 done
    QStringList path, cycles;
    std::function<void(const QString&)> visit = [&](const QString& c) {
        colour[c] = 1;
        path << c;
        for (const QString& next : uses.value(c)) {
            if (colour.value(next) == 1)
                cycles << (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            else if (colour.value(next) == 0)
                visit(next);
        }
        path.removeLast();
        colour[c] = 2;
    };
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        if (colour.value(it.key()) == 0) visit(it.key());
    EXPECT_TRUE(cycles.isEmpty()) << cycles.join(QLatin1Char('\n')).toStdString();
}

TEST(Layers, DataLayerIncludesWindowHeadersOnlyInItsWindowHelpers) {
    const QString qtHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    ASSERT_TRUE(QFileInfo(qtHeaders + QStringLiteral("/QtWidgets/QWidget")).exists())
        << qtHeaders.toStdString();
    const QSet<QString> allowed = {QStringLiteral("core/ModCommon"), QStringLiteral("core/Seams"),
                                   QStringLiteral("core/ModSkin")};
    QStringList wrong;
    for (const Source& s : readSources()) {
        if (s.folder != QLatin1String("core") || allowed.contains(s.component)) continue;
        for (const QString& inc : s.systemIncludes) {
            const QString name = inc.section(QLatin1Char('/'), -1);
            if (QFileInfo::exists(qtHeaders + QStringLiteral("/QtWidgets/") + name) ||
                QFileInfo::exists(qtHeaders + QStringLiteral("/QtPrintSupport/") + name))
                wrong << s.component + QStringLiteral(" -> ") + inc;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

} // namespace
