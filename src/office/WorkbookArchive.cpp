// The workbook as a file: the zip archive read into its parts and written back, and the package's
// content types and relationships that lead to the workbook, its sheets, strings and styles.
#include "office/Workbook.h"
#include "office/WorkbookData.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <zip.h>

namespace WorkbookDetail {
namespace {

bool typeIs(const char* type, const char* suffix) {
    const size_t a = std::strlen(type);
    const size_t b = std::strlen(suffix);
    return a >= b && std::strcmp(type + a - b, suffix) == 0;
}

// Part names inside the package, without a leading "/".
std::string folderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

} // namespace

std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
    std::string joined =
        !target.empty() && target[0] == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= joined.size()) {
        const size_t slash = joined.find('/', start);
        const std::string piece =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : pieces)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

bool BookData::load() {
    if (!parse("[Content_Types].xml", types)) return fail(QStringLiteral("工作簿缺少内容类型清单。")), false;
    if (!parse("_rels/.rels", rootRels)) return fail(QStringLiteral("工作簿缺少关系清单。")), false;
    for (pugi::xml_node rel : rootRels.document_element().children("Relationship")) {
        if (typeIs(rel.attribute("Type").value(), "/officeDocument"))
            workbookPart = resolveTarget(std::string(), rel.attribute("Target").value());
        else if (typeIs(rel.attribute("Type").value(), "/extended-properties"))
            appPart = resolveTarget(std::string(), rel.attribute("Target").value());
    }
    if (workbookPart.empty() || !parse(workbookPart, workbook))
        return fail(QStringLiteral("工作簿缺少工作簿部件。")), false;
    workbookRelsPart = relsPartOf(workbookPart);
    if (!parse(workbookRelsPart, workbookRels)) workbookRels.append_child("Relationships");
    if (!appPart.empty() && !parse(appPart, app)) appPart.clear();

    std::map<std::string, std::pair<std::string, std::string>> rels; // id -> (type, part)
    for (pugi::xml_node rel : workbookRels.document_element().children("Relationship")) {
        const char* type = rel.attribute("Type").value();
        if (std::strcmp(rel.attribute("TargetMode").value(), "External") == 0) continue;
        const std::string target = resolveTarget(workbookPart, rel.attribute("Target").value());
        rels[rel.attribute("Id").value()] = {type, target};
        if (typeIs(type, "/styles")) stylesPart = target;
        if (typeIs(type, "/sharedStrings")) sstPart = target;
    }
    for (pugi::xml_node s : workbook.document_element().child("sheets").children("sheet")) {
        std::string id;
        for (pugi::xml_attribute a : s.attributes()) {
            const std::string name = a.name();
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ":id") == 0) id = a.value();
        }
        Entry e;
        e.node = s;
        const auto it = rels.find(id);
        if (it != rels.end()) {
            e.part = it->second.second;
            e.isWorksheet = typeIs(it->second.first.c_str(), "/worksheet");
        }
        sheets.push_back(std::move(e));
    }
    if (!sstPart.empty() && parse(sstPart, sst)) {
        for (pugi::xml_node si : sst.document_element().children("si")) {
            const int i = int(sharedStrings.size());
            sharedStrings.push_back(stringItemText(si));
            // Only a string of one plain text run is reused for a cell written later.
            const pugi::xml_node t = si.first_child();
            if (t && !t.next_sibling() && std::strcmp(t.name(), "t") == 0)
                plainStrings.emplace(sharedStrings.back(), i);
        }
    } else {
        sst.reset();
        sstPart.clear();
    }
    loadStyles();
    return true;
}

void BookData::addWorkbookPart(const std::string& part, const char* relType, const char* target,
                               const char* contentType) {
    pugi::xml_node rels = workbookRels.document_element();
    int n = 1;
    auto taken = [&](const std::string& id) {
        for (pugi::xml_node r : rels.children("Relationship"))
            if (id == r.attribute("Id").value()) return true;
        return false;
    };
    while (taken("rId" + std::to_string(n)))
        ++n;
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = ("rId" + std::to_string(n)).c_str();
    rel.append_attribute("Type") =
        ("http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + std::string(relType))
            .c_str();
    rel.append_attribute("Target") = target;
    pugi::xml_node o = types.document_element().append_child("Override");
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = contentType;
}

} // namespace WorkbookDetail

using namespace WorkbookDetail;

bool Workbook::open(const QString& path) {
    d = std::make_unique<BookData>();
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        d->fail(QStringLiteral("找不到文件“%1”。").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        d->fail(QStringLiteral("无法打开文件“%1”。").arg(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return openBytes(bytes, path);
}

bool Workbook::openBytes(const QByteArray& bytes, const QString& path) {
    d = std::make_unique<BookData>();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        d->fail(QStringLiteral("文件“%1”不是有效的工作簿。").arg(path));
        return false;
    }
    // The sizes an archive declares are not trusted: a part is read in chunks, and parts or a book
    // far beyond what any sheet of the console holds make the file a damaged one.
    constexpr qsizetype MaxPartBytes = qsizetype(256) << 20;
    constexpr qsizetype MaxBookBytes = qsizetype(512) << 20;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = true;
    qsizetype total = 0;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxPartBytes)) {
            ok = false;
            break;
        }
        QByteArray data;
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ok = f != nullptr;
        char chunk[65536];
        while (ok) {
            const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            data.append(chunk, qsizetype(n));
            total += n;
            ok = data.size() <= MaxPartBytes && total <= MaxBookBytes;
        }
        if (f) zip_fclose(f);
        if (ok && (st.valid & ZIP_STAT_SIZE)) ok = zip_uint64_t(data.size()) == st.size;
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        if (ok) d->setPart(name, data);
    }
    zip_discard(archive);
    if (!ok) {
        d->fail(QStringLiteral("文件“%1”已损坏。").arg(path));
        return false;
    }
    if (!d->load()) {
        d->error = QStringLiteral("文件“%1”不是有效的工作簿：%2").arg(path, d->error);
        return false;
    }
    d->open = true;
    return true;
}

bool Workbook::save(const QString& path) {
    if (!d->open) {
        d->fail(QStringLiteral("没有打开的工作簿。"));
        return false;
    }
    for (BookData::Entry& e : d->sheets) {
        if (!e.sheet) continue;
        SheetData& s = *e.sheet->d;
        const Sheet::Range used = s.usedRange();
        attr(s.child("dimension"), "ref") = used.isValid() ? u8(Sheet::rangeName(used)).c_str() : "A1";
        d->setPart(e.part, serialize(s.doc));
    }
    if (d->dropCalcChain) {
        // The calculation chain lists formula cells; one that no longer has a formula makes the file
        // "damaged" to the spreadsheet program, and the chain is rebuilt when missing.
        pugi::xml_node rels = d->workbookRels.document_element();
        for (pugi::xml_node rel : elements(rels, "Relationship")) {
            if (typeIs(rel.attribute("Type").value(), "/calcChain")) {
                const std::string part = resolveTarget(d->workbookPart, rel.attribute("Target").value());
                d->removePart(part);
                rels.remove_child(rel);
                for (pugi::xml_node o : elements(d->types.document_element(), "Override"))
                    if (o.attribute("PartName").value() == "/" + part)
                        d->types.document_element().remove_child(o);
            }
        }
    }
    if (d->sstChanged && d->sst.document_element()) {
        pugi::xml_node sst = d->sst.document_element();
        // How often the strings are used is optional and no longer known: only the count of strings.
        sst.remove_attribute("count");
        attr(sst, "uniqueCount") = int(d->sharedStrings.size());
        d->setPart(d->sstPart, serialize(d->sst));
    }
    d->setPart("[Content_Types].xml", serialize(d->types));
    d->setPart(d->workbookPart, serialize(d->workbook));
    d->setPart(d->workbookRelsPart, serialize(d->workbookRels));
    d->setPart(d->stylesPart, serialize(d->styles));
    if (!d->appPart.empty()) d->setPart(d->appPart, serialize(d->app));

    std::vector<std::string> order = d->order;
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string& n) { return n == "[Content_Types].xml"; });

    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    bool ok = true;
    for (const std::string& name : order) {
        const QByteArray& data = d->parts[name];
        zip_source_t* src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        QFile::remove(partial);
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        d->fail(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    return true;
}
