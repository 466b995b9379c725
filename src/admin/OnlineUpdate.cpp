#include "admin/OnlineUpdate.h"

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/ReleaseManifest.h"
#include "core/TextCodec.h"

#include <QRegularExpression>

namespace OnlineUpdate {

QString PassportSetting() {
    return QStringLiteral("db\\config\\UpdatePassport.txt");
}

QString ReadPassport() {
    return TextCodec::readFirstAnsiLine(ProgramFolder::path(PassportSetting())).trimmed();
}

ServiceReply ReadServiceReply(const QString& reply) {
    // A number as the status compares: blanks around it, a sign, digits, one decimal point.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    ServiceReply out;
    const QString status = reply.left(3);
    if (!number.match(status).hasMatch()) return out;
    out.kind = status.trimmed().toDouble() < 0 ? ServiceReply::Refused : ServiceReply::ListAddress;
    out.payload = reply.mid(3);
    return out;
}

QStringList SplitFileList(const QString& text) {
    return text.split(QStringLiteral("\r\n"));
}

bool IsBlankLine(const QString& line) {
    return line.trimmed().isEmpty();
}

int FirstUnsafeName(const QStringList& lines) {
    for (int i = 2; i < lines.size(); ++i)
        if (!IsBlankLine(lines.at(i)) && !ReleaseManifest::IsPlainFileName(lines.at(i))) return i;
    return -1;
}

bool ListMatchesManifest(const QStringList& lines, const ReleaseManifest& manifest) {
    QStringList listed;
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!IsBlankLine(lines.at(i))) listed << lines.at(i);
    QStringList signedNames;
    for (const ReleaseManifest::Entry& entry : manifest.files)
        signedNames << entry.name;
    listed.sort();
    signedNames.sort();
    return listed == signedNames;
}

QString FileAddress(const QString& base, const QString& version, const QString& name) {
    return ModCommon::NormalizeUrl(base + QLatin1Char('/') + version + QLatin1Char('/') + name);
}

double ProgressStep(int lineCount) {
    return lineCount > 2 ? 100.0 / (lineCount - 2) : 0.0;
}

QString TransferStateText(int state) {
    switch (state) {
    case 0:
        return QStringLiteral("无状态可报告。");
    case 1:
        return QStringLiteral("正在查询所指定的服务器的 IP 地址。");
    case 2:
        return QStringLiteral("已成功地找到所指定的服务器的 IP 地址。");
    case 3:
        return QStringLiteral("正在与服务器连接。");
    case 4:
        return QStringLiteral("已与服务器连接成功。");
    case 5:
        return QStringLiteral("正在向服务器发送请求。");
    case 6:
        return QStringLiteral("发送请求已成功。");
    case 7:
        return QStringLiteral("正在接收服务器的响应。");
    case 8:
        return QStringLiteral("已成功地接收到服务器的响应。");
    case 9:
        return QStringLiteral("正在解除与服务器的连接。");
    case 10:
        return QStringLiteral("已成功地与服务器解除了连接。");
    case 11:
        return QStringLiteral("与服务器通讯时出现了错误。");
    case 12:
        return QString();
    default:
        return QStringLiteral("状态不明。");
    }
}

int ErrorNumber(Failure failure) {
    return static_cast<int>(failure);
}

QString Description(Failure failure) {
    switch (failure) {
    case Failure::NoServiceReply:
        return QStringLiteral("没有收到升级服务的回复");
    case Failure::UnreadableReply:
        return QStringLiteral("无法识别升级服务的回复");
    case Failure::ListNotFetched:
        return QStringLiteral("无法获取升级文件列表");
    case Failure::ListIncomplete:
        return QStringLiteral("升级文件列表不完整");
    case Failure::UnsafeFileName:
        return QStringLiteral("升级文件列表中有不允许的文件名");
    case Failure::ListNotSigned:
        return QStringLiteral("升级文件列表与签名清单不一致");
    case Failure::NoPublicKey:
        return QStringLiteral("没有可用的升级公钥，无法验证升级文件");
    case Failure::ManifestNotFetched:
        return QStringLiteral("无法获取升级文件的签名清单");
    case Failure::BadSignature:
        return QStringLiteral("升级文件的签名清单未通过验证");
    case Failure::VersionMismatch:
        return QStringLiteral("签名清单的版本与升级文件列表不一致");
    case Failure::FileNotVerified:
        return QStringLiteral("升级文件下载失败或未通过校验");
    case Failure::CopyFailed:
        return QStringLiteral("无法复制升级文件");
    case Failure::MarkerFailed:
        return QStringLiteral("无法创建升级标记文件");
    case Failure::FolderFailed:
        return QStringLiteral("无法创建升级文件夹");
    case Failure::InstallerNotStarted:
        return QStringLiteral("无法启动升级程序");
    }
    return QStringLiteral("升级失败");
}

QString RetryQuestion(Failure failure, bool blanks) {
    return Description(failure) + QStringLiteral("，是否重试？") +
           (blanks ? QStringLiteral("  错误代码：") : QStringLiteral("错误代码：")) +
           QString::number(ErrorNumber(failure));
}

} // namespace OnlineUpdate
