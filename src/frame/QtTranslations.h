#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons (the printer dialog, the file chooser, the standard buttons of a box)
// in Simplified Chinese, like the rest of the console, whatever the system's locale: Qt's translations
// for zh_CN, from the folder the Qt installation keeps them in, and Chinese (China) as the default
// locale, which every calendar and date box made afterwards shows its names and dates in.
namespace QtTranslations {

// Sets the default locale and installs the translations on the application, once; called before any
// window is made. False when the translations are not installed on this machine, in which case Qt's
// own texts stay English.
bool Load(QCoreApplication& app);

} // namespace QtTranslations
