#pragma once

#include <QString>
#include <stdexcept>

class QLabel;

// The console's pictures are named by key in DB\Config\ManagerPictureConfig.xml: each child of the
// root element Images is named by its key and holds the picture's path below the program folder.
namespace ModCommon {

// A picture list that cannot be read, a missing key or a picture that cannot be loaded; what()
// is the description in UTF-8.
class SkinError : public std::runtime_error {
public:
    explicit SkinError(const QString& description);
    QString description() const;
};

// The text of the element Images/<key> of the XML file; throws SkinError when the file cannot be
// read or parsed or the key has no element.
QString GetPictureConfigValue(const QString& xmlFile, const QString& key);

// Full path of the picture file named by key in the picture list; throws SkinError.
QString SkinPicturePath(const QString& key);

// Shows the picture named by key in the control. On any failure the description is shown in a box
// with the program's title and the control keeps its picture; answers whether it was loaded.
bool LoadSkinPicture(QLabel* control, const QString& key);

} // namespace ModCommon
