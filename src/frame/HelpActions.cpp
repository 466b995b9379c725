#include "frame/HelpActions.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"
#include "frame/frmLoading.h"
#include "web/ModInetWeb.h"
#include "web/ModSoapWeb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <stdexcept>

namespace HelpActions {

namespace {
const QString helpFileName = QStringLiteral("MainHelp.chm");
}

QString GetHelpServerURL() {
    QString base =
        TextCodec::readFirstAnsiLine(ProgramFolder::path(QStringLiteral("db\\config\\HelpURL.txt")))
            .trimmed();
    // "/Help/" follows, so a base written with its final "/" must not give "//Help/".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString HelpFileURL() {
    return GetHelpServerURL() + QStringLiteral("/Help/") + helpFileName;
}

void OpenHelpFile() {
    const QString help = qApp->property("HelpFile").toString();
    if (!help.isEmpty() && QFileInfo(help).isFile()) Seams::launcher().openDocument(help);
}

void OpenHelp() {
    try {
        const QString file = ProgramFolder::path(helpFileName);
        if (QFileInfo(file).isFile()) {
            // It becomes the program's help file, which F1 opens from then on.
            qApp->setProperty("HelpFile", file);
            if (!Seams::launcher().openDocument(file))
                throw std::runtime_error("no program opens the help file");
            return;
        }
        if (ModCommon::ShowMsg(QStringLiteral("没有找到帮助文件，是否从服务器下载？"), Seams::YesNo) !=
            Seams::AnswerYes)
            return;
        const QString address = HelpFileURL();
        frmLoading::ShowMessage(QStringLiteral("正在从服务器下载帮助文件，请稍候..........."));
        // Only a complete, successful answer becomes the help file; an error page or a broken
        // transfer leaves no MainHelp.chm behind.
        const bool done = ModInet::DownloadToFile(address, file, nullptr, 0, MaxHelpFileBytes);
        ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
        ModCommon::ShowMsg(done ? QStringLiteral("下载完成！") : QStringLiteral("下载失败!"), Seams::OkOnly);
    } catch (...) {
        ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
        ModCommon::ShowMsg(QStringLiteral("打开帮助失败！"), Seams::OkOnly);
    }
}

void OpenOnlineHelp() {
    FailureTrap::RunCommand([] {
        const QString reply = ModSoap::GetOnlineFAQURL();
        if (reply.isEmpty()) {
            Seams::messages().show(QStringLiteral("无法访问服务器，请检查网络。"), Seams::OkOnly,
                                   ModCommon::AppTitle());
            return;
        }
        // The payload follows the three-character status, whatever the status says. OpenURL refuses
        // anything but a web address (a reply too short to hold one included): a failed command.
        ModSoap::OpenURL(reply.mid(3).trimmed());
    });
}

} // namespace HelpActions
