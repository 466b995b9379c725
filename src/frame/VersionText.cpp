#include "frame/VersionText.h"

#include "frame/StartupChecks.h"

QString ShortVersionText(const QString& version) {
    const QString last7 = version.right(7);
    if (StartupChecks::numericValue(last7.left(1)) == 0) return version.right(6);
    return last7;
}
