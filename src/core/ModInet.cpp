#include "core/ModInet.h"

namespace ModInet {

QString FormatVersion(int major, int minor, int revision) {
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 4, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

QString GetAppVersion() {
    return FormatVersion(ZOV_VERSION_MAJOR, ZOV_VERSION_MINOR, ZOV_VERSION_PATCH);
}

} // namespace ModInet
