#pragma once

#include <QString>

// Web fetches and the program's version text.
namespace ModInet {

// The version as "major.minor.revision" with minor and revision zero-padded to at least four
// digits: 1, 401, 503 give "1.0401.0503"; numbers above 9999 keep all their digits.
QString FormatVersion(int major, int minor, int revision);

// The version of this build.
QString GetAppVersion();

} // namespace ModInet
