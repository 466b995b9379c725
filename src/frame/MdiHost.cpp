#include "frame/MdiHost.h"

#include <QMdiSubWindow>
#include <QVariant>

namespace {
MdiHost*& liveHost() {
    static MdiHost* host = nullptr;
    return host;
}
constexpr const char* UnloadingProperty = "zovUnloading";
} // namespace

MdiHost::MdiHost() {
    liveHost() = this;
}

MdiHost::~MdiHost() {
    if (liveHost() == this) liveHost() = nullptr;
}

MdiHost* MdiHost::instance() {
    return liveHost();
}

void MdiHost::markUnloading(QMdiSubWindow* frame) {
    if (frame) frame->setProperty(UnloadingProperty, true);
}

bool MdiHost::isUnloading(const QMdiSubWindow* frame) {
    return frame && frame->property(UnloadingProperty).toBool();
}
