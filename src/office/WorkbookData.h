#pragma once

// What an open workbook holds inside: its parts, the shared strings and the style lists of the
// book, the XML of each sheet read, and what the files of the workbook layer share of them. The
// archive is read and written in WorkbookArchive.cpp, the shared strings kept in
// WorkbookStrings.cpp, the styles in WorkbookStyles.cpp and the sheets in Worksheet.cpp.

#include "office/WorkbookXml.h"
#include "sheet/SpanIndex.h"
#include "sheet/WorkbookSheet.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

class Worksheet;

namespace WorkbookDetail {

// The part a relationship's target names, seen from the part the relationship belongs to.
std::string resolveTarget(const std::string& sourcePart, const std::string& target);

// Text in a workbook escapes characters that XML cannot carry as _xHHHH_, and a literal "_x" that
// would read as such an escape as _x005F_x.
QString decodeEscapes(const QString& text);

// The text of a shared or inline string item, its runs joined.
QString stringItemText(pugi::xml_node item);

// What a change of format touches.
enum Field : unsigned {
    FontName = 1,
    FontSize = 2,
    Bold = 4,
    Italic = 8,
    Underline = 16,
    Horizontal = 32,
    Vertical = 64,
    Wrap = 128,
    BorderEdges = 256,
    AllFields = 511,
};

// The key of a change of format, which tells changes apart that give different styles.
std::string formatKey(const Sheet::Format& f, unsigned mask);

struct SheetEntry;

struct BookData {
    QString error;
    bool open = false;
    std::vector<std::string> order; // part names in package order
    std::map<std::string, QByteArray> parts;
    pugi::xml_document types, rootRels, workbook, workbookRels, styles, app;
    std::string workbookPart, workbookRelsPart, stylesPart, appPart;
    std::vector<QString> sharedStrings;
    // The shared strings part as read (its formatted runs kept), the plain ones by text for reuse.
    pugi::xml_document sst;
    std::string sstPart;
    std::unordered_map<QString, int> plainStrings;
    bool sstChanged = false;
    struct Entry {
        pugi::xml_node node; // <sheet> in workbook.xml
        std::string part;
        bool isWorksheet = false;
        std::unique_ptr<Worksheet> sheet;
    };
    std::vector<Entry> sheets;
    bool dropCalcChain = false;
    // The style parts' lists, indexed as cells refer to them, and what each serialises to.
    std::vector<pugi::xml_node> fonts, borders, xfs;
    std::map<std::string, int> fontIds, borderIds, xfIds;
    std::map<std::string, int> derivedXf; // base xf + change -> xf
    std::map<int, int> numFmtOf;          // xf -> number format id
    std::map<int, QString> numFmtCodes;

    void fail(const QString& text) { error = text; }
    QByteArray* part(const std::string& name) {
        const auto it = parts.find(name);
        return it == parts.end() ? nullptr : &it->second;
    }
    bool parse(const std::string& name, pugi::xml_document& doc) {
        QByteArray* data = part(name);
        if (!data) return false;
        return bool(
            doc.load_buffer(data->constData(), size_t(data->size()), ParseFlags, pugi::encoding_auto));
    }
    void setPart(const std::string& name, const QByteArray& data) {
        if (!parts.count(name)) order.push_back(name);
        parts[name] = data;
    }
    void removePart(const std::string& name) {
        parts.erase(name);
        order.erase(std::remove(order.begin(), order.end(), name), order.end());
    }

    bool load();
    void loadStyles();
    void indexStyles();
    int listAppend(pugi::xml_node list, std::vector<pugi::xml_node>& nodes, std::map<std::string, int>& ids,
                   pugi::xml_node proto, const char* name);
    Sheet::Format formatOfXf(int xf) const;
    int xfWith(int baseXf, const Sheet::Format& want, unsigned mask);
    // The same with the change's key made once by the caller.
    int xfWith(int baseXf, const Sheet::Format& want, unsigned mask, const std::string& key);
    // The index of a shared string with this text, added when there is none yet.
    int sharedString(const QString& text);
    void addWorkbookPart(const std::string& part, const char* relType, const char* target,
                         const char* contentType);
    QString defaultFontName() const {
        return fonts.empty() ? QString() : qs(fonts[0].child("name").attribute("val").value());
    }
    double defaultFontSize() const {
        return fonts.empty() ? 11 : fonts[0].child("sz").attribute("val").as_double(11);
    }
    QString shownNumber(int xf, const char* value) const;
    pugi::xml_node definedName(int localSheetId, const char* name, bool create);
};

struct SheetData {
    BookData* book = nullptr;
    size_t index = 0;
    pugi::xml_document doc;
    pugi::xml_node root, sheetData;
    std::map<int, pugi::xml_node> rows;

    // The merges by their top-left cells, indexed once the sheet first merges or unmerges.
    std::unique_ptr<SpanIndex> mergeIndex;
    std::map<quint64, pugi::xml_node> mergeNodes;

    pugi::xml_node sheetNode() const { return book->sheets[index].node; }
    void indexMerges();
    void forExistingCells(const Sheet::Range& range, const std::function<void(int, int, pugi::xml_node)>& f);
    pugi::xml_node child(const char* name) { return childInOrder(root, name, WorksheetOrder); }
    void indexRows();
    pugi::xml_node row(int r, bool create);
    pugi::xml_node cell(int r, int c, bool create);
    int styleOfNewCell(int r, int c) const;
    int styleOf(int r, int c) const;
    pugi::xml_node colFor(int c) const;
    void setCellStyle(int r, int c, int xf);
    void applyFormat(const Sheet::Range& range, const Sheet::Format& format, unsigned mask);
    void clearCellValue(pugi::xml_node cell);
    double defaultColumnWidth() const;
    double defaultRowHeight() const;
    Sheet::Range usedRange() const;
};

} // namespace WorkbookDetail
