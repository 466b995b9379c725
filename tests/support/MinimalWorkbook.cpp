#include "MinimalWorkbook.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace {

const char* const ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
    R"(</Types>)";
const char* const RootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
const char* const BookXml =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const char* const BookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";

bool add(zip_t* z, const char* name, const std::string& data) {
    // The archive reads its sources when it is closed, so it gets a copy of its own to free (an empty
    // part has nothing to copy: the archive would never free a buffer of no length).
    void* copy = nullptr;
    if (!data.empty()) {
        copy = std::malloc(data.size());
        if (!copy) return false;
        std::memcpy(copy, data.data(), data.size());
    }
    zip_source_t* s = zip_source_buffer(z, copy, data.size(), copy ? 1 : 0);
    if (!s) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(s);
        return false;
    }
    return zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
}

} // namespace

bool WriteMinimalWorkbook(const std::string& path, const std::string& sheetXml,
                          const std::string& sharedStrings, const std::string& styles) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    const bool ok = add(z, "[Content_Types].xml", ContentTypes) && add(z, "_rels/.rels", RootRels) &&
                    add(z, "xl/workbook.xml", BookXml) && add(z, "xl/_rels/workbook.xml.rels", BookRels) &&
                    add(z, "xl/worksheets/sheet1.xml", sheetXml) &&
                    add(z, "xl/sharedStrings.xml", sharedStrings) && add(z, "xl/styles.xml", styles);
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return ok;
}

std::string SheetXml(const std::string& sheetData) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           sheetData + "</sheetData></worksheet>";
}
