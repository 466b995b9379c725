#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& overrideRoot() {
    static QString folder;
    return folder;
}

QStringList pieces(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Appends the pieces to base, matching each one against the existing entries regardless of case.
QString walk(QString base, const QStringList& parts) {
    bool existing = QFileInfo(base).isDir();
    for (const QString& piece : parts) {
        if (piece == QLatin1String(".")) continue;
        QString next = base.endsWith(QLatin1Char('/')) ? base + piece : base + QLatin1Char('/') + piece;
        if (existing && piece != QLatin1String("..") && !QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(piece, Qt::CaseInsensitive) == 0) {
                    next = base.endsWith(QLatin1Char('/')) ? base + entry : base + QLatin1Char('/') + entry;
                    break;
                }
            }
        }
        existing = QFileInfo(next).isDir();
        base = next;
    }
    return base;
}
} // namespace

namespace ProgramFolder {

QString root() {
    QString folder = overrideRoot();
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void setRoot(const QString& folder) {
    overrideRoot() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString path(const QString& relative) {
    return walk(root(), pieces(relative));
}

QString resolve(const QString& absolute) {
    QString p = absolute;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/'))) return path(p);
    return walk(QStringLiteral("/"), pieces(p));
}

QString confined(const QString& relative) {
    const QString resolved = path(relative);
    const QString base = QFileInfo(root()).canonicalFilePath();
    if (base.isEmpty()) return {};
    // The deepest part of the path that exists decides where it leads; links are followed there.
    QString existing = QDir::cleanPath(resolved);
    QString rest;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return {};
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return {}; // a link that leads nowhere
    const QString full = QDir::cleanPath(canonical + rest);
    if (full != base && !full.startsWith(base + QLatin1Char('/'))) return {};
    // The path as checked, not as written: a ".." after a link would lead elsewhere when opened.
    return full;
}

} // namespace ProgramFolder
