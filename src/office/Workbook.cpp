#include "office/Workbook.h"
#include "office/WorkbookData.h"

#include <cstring>

namespace WorkbookDetail {

pugi::xml_node BookData::definedName(int localSheetId, const char* name, bool create) {
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node names = root.child("definedNames");
    for (pugi::xml_node n : names.children("definedName")) {
        if (std::strcmp(n.attribute("name").value(), name) == 0 && n.attribute("localSheetId") &&
            n.attribute("localSheetId").as_int() == localSheetId)
            return n;
    }
    if (!create) return {};
    names = childInOrder(root, "definedNames", WorkbookOrder);
    pugi::xml_node n = names.append_child("definedName");
    n.append_attribute("name") = name;
    n.append_attribute("localSheetId") = localSheetId;
    return n;
}

} // namespace WorkbookDetail

using namespace WorkbookDetail;

// ---------------------------------------------------------------------------------------------------
// Workbook

Workbook::Workbook() : d(std::make_unique<BookData>()) {}
Workbook::~Workbook() = default;

bool Workbook::isOpen() const {
    return d->open;
}
QString Workbook::errorString() const {
    return d->error;
}

int Workbook::sheetCount() const {
    return int(d->sheets.size());
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const BookData::Entry& e : d->sheets)
        names << qs(e.node.attribute("name").value());
    return names;
}

int Workbook::sheetIndex(const QString& name) const {
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (qs(d->sheets[i].node.attribute("name").value()).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Worksheet* Workbook::sheet(int index) {
    if (index < 0 || size_t(index) >= d->sheets.size()) {
        d->fail(QStringLiteral("工作簿中没有第 %1 张工作表。").arg(index + 1));
        return nullptr;
    }
    BookData::Entry& e = d->sheets[size_t(index)];
    if (e.sheet) return e.sheet.get();
    const QString name = qs(e.node.attribute("name").value());
    if (!e.isWorksheet) {
        d->fail(QStringLiteral("“%1”不是工作表。").arg(name));
        return nullptr;
    }
    auto data = std::make_unique<SheetData>();
    data->book = d.get();
    data->index = size_t(index);
    if (!d->parse(e.part, data->doc) || std::strcmp(data->doc.document_element().name(), "worksheet") != 0) {
        d->fail(QStringLiteral("工作表“%1”无法读取。").arg(name));
        return nullptr;
    }
    data->root = data->doc.document_element();
    data->sheetData = data->child("sheetData");
    data->indexRows();
    e.sheet.reset(new Worksheet(std::move(data)));
    return e.sheet.get();
}

Worksheet* Workbook::sheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) {
        d->fail(QStringLiteral("工作簿中没有工作表“%1”。").arg(name));
        return nullptr;
    }
    return sheet(index);
}

QString Workbook::defaultFontName() const {
    return d->defaultFontName();
}
double Workbook::defaultFontSize() const {
    return d->defaultFontSize();
}
