#pragma once

// What every part of a workbook is read and written with: pugixml's settings and helpers, and the
// element orders the schema fixes.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace WorkbookDetail {

// Keep the single blank of <t> </t>; drop the indentation between elements.
inline constexpr unsigned ParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QByteArray serialize(const pugi::xml_document& doc);
// A node as text, which tells two nodes of the same content apart from any others.
std::string nodeKey(const pugi::xml_node& node);

inline QString qs(const char* text) {
    return QString::fromUtf8(text);
}

inline std::string u8(const QString& text) {
    return text.toStdString();
}

inline std::string num(double value) {
    return QString::number(value, 'g', 15).toStdString();
}

inline pugi::xml_attribute attr(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? a : node.append_attribute(name);
}

// Element orders the schema fixes; a spreadsheet program refuses a part whose children are out of it.
extern const std::vector<std::string> WorksheetOrder;
extern const std::vector<std::string> WorkbookOrder;
extern const std::vector<std::string> StylesOrder;
extern const std::vector<std::string> FontOrder;
extern const std::vector<std::string> BorderOrder;
extern const std::vector<std::string> XfOrder;
extern const std::vector<std::string> SheetPrOrder;

pugi::xml_node childInOrder(pugi::xml_node parent, const char* name, const std::vector<std::string>& order);

std::vector<pugi::xml_node> elements(pugi::xml_node parent, const char* name);

} // namespace WorkbookDetail
