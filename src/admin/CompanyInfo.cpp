#include "admin/CompanyInfo.h"

#include "core/Database.h"
#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"

namespace CompanyInfo {

namespace {
constexpr int Backspace = 8;

bool isDigit(int key) {
    return key >= '0' && key <= '9';
}
} // namespace

int MaxLength(Field field) {
    switch (field) {
    case Name:
    case Address:
    case Email:
        return 50;
    case Postcode:
        return 6;
    default:
        return 20;
    }
}

int FilterKey(Field field, int keyAscii) {
    switch (field) {
    case Name:
    case Corporation:
    case Address:
        return ModCommon::FilterQuoteKey(keyAscii);
    case Email:
        return QStringLiteral("=*',-/;[\\]").contains(QChar(keyAscii)) ? 0 : keyAscii;
    case Tel:
    case Fax:
        return isDigit(keyAscii) || keyAscii == '-' || keyAscii == Backspace ? keyAscii : 0;
    default:
        return keyAscii;
    }
}

bool CtrlVEmptiesClipboard(Field field) {
    return field == Name || field == Corporation || field == Address || field == Email;
}

bool RightButtonEmptiesClipboard(Field field) {
    return CtrlVEmptiesClipboard(field) || field == Tel;
}

bool PostcodeKeepsChange(int lastKeyAscii) {
    return isDigit(lastKeyAscii) || lastKeyAscii == Backspace;
}

bool IsTypedCharacter(int keyAscii) {
    return keyAscii != 0x7F;
}

bool IsPrintableCharacter(int keyAscii) {
    return keyAscii >= 0x20 && keyAscii != 0x7F;
}

bool IsEmailAccepted(const QString& typed) {
    const QString text = typed.left(typed.size() - 1);
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (at < 0 || dot < 0) return false;
    return at != dot - 1 && at != dot + 1;
}

std::optional<Refusal> Check(const Texts& texts) {
    const auto empty = [&](Field f) { return texts[f].trimmed().isEmpty(); };
    const std::pair<Field, const char16_t*> required[] = {
        {Name, u"公司名称不能为空。"}, {Corporation, u"法人代表不能为空。"},
        {Tel, u"电话不能为空。"},      {Address, u"企业地址不能为空。"},
        {Fax, u"传真不能为空。"},
    };
    for (const auto& [field, message] : required)
        if (empty(field)) return Refusal{field, QString::fromUtf16(message)};
    if (empty(Postcode)) return Refusal{Postcode, QStringLiteral("邮政编码不能为空。")};
    if (texts[Postcode].size() != 6) return Refusal{Postcode, QStringLiteral("邮政编码位数不正确。")};
    if (empty(Email)) return Refusal{Email, QStringLiteral("电子信箱不能为空。")};
    if (!IsEmailAccepted(texts[Email])) return Refusal{Email, QStringLiteral("电子信箱不正确。")};
    return std::nullopt;
}

bool IsUnset() {
    QString path = ProgramFolder::path(QStringLiteral("DB\\Admin.zov"));
    int kind = 0;
    ConnectionPtr connection = Database::GetTemplateConnect(path, kind);
    if (!connection) return false;
    const RecordsetPtr rs = Database::GetTemplateRecordSet(
        QStringLiteral("SELECT PROXY_CompName FROM TBL_ProxyCompInfo"), connection);
    // The first row names the agency, as the logon window reads it.
    const bool unset = rs && (rs->RecordCount() == 0 || rs->Value(0, 0).toString().isEmpty());
    Database::CloseConnect(connection);
    return unset;
}

SaveResult Save(const Texts& texts) {
    QString path = ProgramFolder::path(QStringLiteral("DB\\Admin.zov"));
    int kind = 0;
    ConnectionPtr connection = Database::GetTemplateConnect(path, kind);
    if (!connection) {
        ModCommon::ShowInternalError();
        return SaveResult::Failed;
    }
    SaveResult result = SaveResult::Failed;
    bool reported = false; // the failure has been shown already
    const auto stop = [&](SaveResult why) {
        result = why;
        reported = true;
        return false;
    };
    try {
        // The delete and the insert stand or fall together: a failed insert keeps the previous row.
        const bool committed = Database::InTransaction(connection, [&] {
            bool failed = false;
            Database::ExecuteOnConnect(QStringLiteral("DELETE FROM TBL_ProxyCompInfo"), connection, {},
                                       &failed);
            if (failed) return stop(SaveResult::Failed);
            QVariantList values;
            for (const QString& text : texts)
                values << text;
            const int rows = Database::ExecuteOnConnect(
                QStringLiteral("INSERT INTO TBL_ProxyCompInfo (PROXY_CompName, PROXY_CompCorporation, "
                               "PROXY_CompTel, PROXY_CompAddress, PROXY_CompFax, PROXY_CompPostcode, "
                               "PROXY_CompEmail) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                connection, values, &failed);
            if (failed) return stop(SaveResult::Failed);
            if (rows != 1) {
                ModCommon::ShowMsg(QStringLiteral("提交信息失败"), Seams::OkOnly);
                return stop(SaveResult::NotWritten);
            }
            return true;
        });
        if (committed) result = SaveResult::Saved;
    } catch (...) {
        result = SaveResult::Failed;
    }
    if (result == SaveResult::Failed && !reported) ModCommon::ShowInternalError();
    Database::CloseConnect(connection);
    return result;
}

} // namespace CompanyInfo
