// What the update service and a release address send back: the service's reply, the file list and
// the release manifest, as any text a server or a man in the middle may put there.
#include "FuzzInput.h"
#include "admin/OnlineUpdate.h"
#include "core/ReleaseManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    (void)OnlineUpdate::ReadServiceReply(text);
    const QStringList lines = OnlineUpdate::SplitFileList(text);
    (void)OnlineUpdate::FirstUnsafeName(lines);
    if (lines.size() >= 3) (void)OnlineUpdate::FileAddress(lines[0], lines[1], lines[2]);
    (void)OnlineUpdate::ProgressStep(int(lines.size()));
    if (const auto manifest = ReleaseManifest::parse(FuzzBytes(data, size)))
        for (const ReleaseManifest::Entry& e : manifest->files)
            (void)manifest->find(e.name);
    return 0;
}
