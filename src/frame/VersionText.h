#pragma once

#include <QString>

// Text of the version label of the logon window and the about box: the last seven characters of the
// version, or the last six when the first of those seven is not a non-zero digit ("1.0401.0503" gives
// "1.0503", "1.0412.0503" "12.0503").
QString ShortVersionText(const QString& version);
