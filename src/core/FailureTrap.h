#pragma once

#include "core/ModCommon.h"

#include <QString>

// The two ways a window meets a failure: a command handler shows the internal-error box and abandons
// the command; a statement of a Load, Activate or Resize handler is skipped and the handler goes on.
namespace FailureTrap {

template <class F> bool RunCommand(F&& command, const QString& context = QString()) {
    try {
        command();
        return true;
    } catch (...) {
        ModCommon::ShowInternalError(context);
        return false;
    }
}

template <class F> void Skip(F&& statement) {
    try {
        statement();
    } catch (...) {
    }
}

} // namespace FailureTrap
