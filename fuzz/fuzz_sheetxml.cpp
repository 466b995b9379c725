// The parts of a workbook that a damaged or hostile template brings: the sheet, its shared strings
// and its styles, as any bytes, inside an archive that is otherwise sound, so that the XML readers
// are reached rather than the archive's checks. Cells far out, indexes of strings and styles out of
// range and bad XML must be refused or read, never crash; a sheet read goes on into the grid's form.
#include "FuzzInput.h"
#include "office/Workbook.h"
#include "sheet/SheetTransfer.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>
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
    // The archive copies the bytes, so the source may go when add returns.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    if (!s) return false;
    if (zip_file_add(z, name, s, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(s);
        return false;
    }
    return zip_set_file_compression(z, zip_uint64_t(zip_name_locate(z, name, 0)), ZIP_CM_STORE, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string sheet = in.ConsumeRandomLengthString();
    const std::string strings = in.ConsumeRandomLengthString();
    const std::string styles = in.ConsumeRemainingBytesAsString();

    static const std::string path = "/tmp/fuzz-sheetxml-" + std::to_string(getpid()) + ".xlsx";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return 0;
    const std::string parts[] = {ContentTypes, RootRels, BookXml, BookRels};
    bool ok = add(z, "[Content_Types].xml", parts[0]) && add(z, "_rels/.rels", parts[1]) &&
              add(z, "xl/workbook.xml", parts[2]) && add(z, "xl/_rels/workbook.xml.rels", parts[3]) &&
              add(z, "xl/worksheets/sheet1.xml", sheet) && add(z, "xl/sharedStrings.xml", strings) &&
              add(z, "xl/styles.xml", styles);
    if (zip_close(z) != 0) {
        zip_discard(z);
        return 0;
    }
    if (!ok) return 0;

    Workbook book;
    if (!book.open(QString::fromStdString(path))) return 0;
    if (Worksheet* ws = book.sheet(0)) {
        const WorkbookSheet content = ws->content();
        (void)SheetTransfer::ToGridContent(content);
    }
    return 0;
}
