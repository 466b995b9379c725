#include "office/WorkbookXml.h"

#include <QString>
#include <algorithm>

namespace WorkbookDetail {
namespace {

struct ByteWriter : pugi::xml_writer {
    QByteArray data;
    void write(const void* bytes, size_t size) override {
        data.append(static_cast<const char*>(bytes), qsizetype(size));
    }
};

} // namespace

QByteArray serialize(const pugi::xml_document& doc) {
    ByteWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.data;
}

std::string nodeKey(const pugi::xml_node& node) {
    ByteWriter w;
    node.print(w, "", pugi::format_raw);
    return w.data.toStdString();
}

// Element orders the schema fixes; a spreadsheet program refuses a part whose children are out of it.
const std::vector<std::string> WorksheetOrder = {"sheetPr",
                                                 "dimension",
                                                 "sheetViews",
                                                 "sheetFormatPr",
                                                 "cols",
                                                 "sheetData",
                                                 "sheetCalcPr",
                                                 "sheetProtection",
                                                 "protectedRanges",
                                                 "scenarios",
                                                 "autoFilter",
                                                 "sortState",
                                                 "dataConsolidate",
                                                 "customSheetViews",
                                                 "mergeCells",
                                                 "phoneticPr",
                                                 "conditionalFormatting",
                                                 "dataValidations",
                                                 "hyperlinks",
                                                 "printOptions",
                                                 "pageMargins",
                                                 "pageSetup",
                                                 "headerFooter",
                                                 "rowBreaks",
                                                 "colBreaks",
                                                 "customProperties",
                                                 "cellWatches",
                                                 "ignoredErrors",
                                                 "smartTags",
                                                 "drawing",
                                                 "legacyDrawing",
                                                 "legacyDrawingHF",
                                                 "drawingHF",
                                                 "picture",
                                                 "oleObjects",
                                                 "controls",
                                                 "webPublishItems",
                                                 "tableParts",
                                                 "extLst"};
const std::vector<std::string> WorkbookOrder = {"fileVersion",    "fileSharing",
                                                "workbookPr",     "workbookProtection",
                                                "bookViews",      "sheets",
                                                "functionGroups", "externalReferences",
                                                "definedNames",   "calcPr",
                                                "oleSize",        "customWorkbookViews",
                                                "pivotCaches",    "smartTagPr",
                                                "smartTagTypes",  "webPublishing",
                                                "fileRecoveryPr", "webPublishObjects",
                                                "extLst"};
const std::vector<std::string> StylesOrder = {"numFmts",      "fonts",   "fills",      "borders",
                                              "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                              "tableStyles",  "colors",  "extLst"};
const std::vector<std::string> FontOrder = {"b",       "i",      "strike", "condense",  "extend",
                                            "outline", "shadow", "u",      "vertAlign", "sz",
                                            "color",   "name",   "family", "charset",   "scheme"};
const std::vector<std::string> BorderOrder = {"start",  "left",     "end",      "right",     "top",
                                              "bottom", "diagonal", "vertical", "horizontal"};
const std::vector<std::string> XfOrder = {"alignment", "protection", "extLst"};
const std::vector<std::string> SheetPrOrder = {"tabColor", "outlinePr", "pageSetUpPr"};

namespace {

size_t orderOf(const std::vector<std::string>& order, const char* name) {
    const auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? order.size() : size_t(it - order.begin());
}

} // namespace

pugi::xml_node childInOrder(pugi::xml_node parent, const char* name, const std::vector<std::string>& order) {
    if (pugi::xml_node n = parent.child(name)) return n;
    const size_t mine = orderOf(order, name);
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && orderOf(order, c.name()) > mine)
            return parent.insert_child_before(name, c);
    }
    return parent.append_child(name);
}

std::vector<pugi::xml_node> elements(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : parent.children(name))
        out.push_back(c);
    return out;
}

} // namespace WorkbookDetail
