#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons (the printer dialog, the file chooser, the standard buttons of a box)
// in Simplified Chinese, like the rest of the console: Qt's translations for zh_CN, from the folder
// the Qt installation keeps them in.
namespace QtTranslations {

// Installs them on the application, once; false when they are not installed on this machine, in
// which case Qt's own texts stay English.
bool Load(QCoreApplication& app);

} // namespace QtTranslations
