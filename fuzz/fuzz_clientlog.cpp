// A client's operation-log file as any bytes: the import reads it from the upload folder (lines,
// fields, dates as clients write them) into the log table of a real program folder, and must store
// it, refuse a line, or refuse the file, never crash.
#include "FuzzInput.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "reports/LogImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

class QuietBoxes : public Seams::MessageBoxes {
public:
    int show(const QString&, int, const QString&) override { return Seams::AnswerOk; }
};

struct Folder {
    Folder() {
        static int argc = 1;
        static char name[] = "fuzz_clientlog";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        if (!DatabaseSetup::createDatabases(dir.path()) || !QDir(dir.path()).mkpath(QStringLiteral("upload")))
            std::abort();
        ProgramFolder::setRoot(dir.path());
        Seams::setMessages(std::make_unique<QuietBoxes>());
    }
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const QByteArray bytes = FuzzBytes(data, size);
    (void)LogImport::IsoLogDate(FuzzText(data, size));
    QFile file(folder.dir.filePath(QStringLiteral("upload/客户.dat")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(bytes);
    file.close();
    LogImport::ImportUploadLogs();
    Database::CloseDatabase();
    return 0;
}
