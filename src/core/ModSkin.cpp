#include "core/ModSkin.h"

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <pugixml.hpp>

namespace ModCommon {

SkinError::SkinError(const QString& description) : std::runtime_error(description.toStdString()) {}

QString SkinError::description() const {
    return QString::fromUtf8(what());
}

QString GetPictureConfigValue(const QString& xmlFile, const QString& key) {
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly)) throw SkinError(QStringLiteral("文件未找到：") + xmlFile);
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!parsed)
        throw SkinError(QStringLiteral("图片配置文件格式错误：") + QString::fromUtf8(parsed.description()));
    // The key comes from code, but it is matched as a name, never spliced into an XPath expression.
    const QByteArray name = key.toUtf8();
    const pugi::xml_node node = doc.child("Images").child(name.constData());
    if (!node) throw SkinError(QStringLiteral("图片配置中没有此项：") + key);
    return QString::fromUtf8(node.child_value()).trimmed();
}

QString SkinPicturePath(const QString& key) {
    const QString list = ProgramFolder::path(QStringLiteral("DB\\Config\\ManagerPictureConfig.xml"));
    const QString relative = GetPictureConfigValue(list, key);
    if (relative.isEmpty()) throw SkinError(QStringLiteral("图片配置中此项为空：") + key);
    // A picture outside the program folder counts as missing.
    const QString picture = ProgramFolder::confined(relative);
    if (picture.isEmpty()) throw SkinError(QStringLiteral("文件未找到：") + relative);
    return picture;
}

namespace {
// The largest, deepest image of the file: an icon file holds several sizes.
QImage readLargest(const QString& file) {
    if (!QFileInfo(file).isFile()) throw SkinError(QStringLiteral("文件未找到：") + file);
    QImageReader reader(file);
    QImage best;
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (image.isNull()) break;
        const qint64 area = qint64(image.width()) * image.height();
        const qint64 bestArea = qint64(best.width()) * best.height();
        if (best.isNull() || area > bestArea || (area == bestArea && image.depth() > best.depth()))
            best = image;
    }
    if (best.isNull())
        throw SkinError(QStringLiteral("无法读取图片：") + file + QStringLiteral("（") +
                        reader.errorString() + QStringLiteral("）"));
    return best;
}
} // namespace

bool LoadSkinPicture(QLabel* control, const QString& key) {
    try {
        if (!control) throw SkinError(QStringLiteral("没有图片控件"));
        const QImage image = readLargest(SkinPicturePath(key));
        control->setPixmap(QPixmap::fromImage(image));
        return true;
    } catch (const SkinError& e) {
        Seams::messages().show(e.description(), Seams::OkOnly, AppTitle());
    } catch (const std::exception& e) {
        Seams::messages().show(QString::fromUtf8(e.what()), Seams::OkOnly, AppTitle());
    } catch (...) {
        Seams::messages().show(QStringLiteral("加载图片失败。"), Seams::OkOnly, AppTitle());
    }
    return false;
}

} // namespace ModCommon
