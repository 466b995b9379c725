// A saved sheet or template that is not what it claims: the workbook reader must refuse it or read
// it, never crash, hang or ask for memory out of all proportion to the file.
#include "FuzzInput.h"
#include "office/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workbook book;
    if (!book.openBytes(FuzzBytes(data, size), QStringLiteral("fuzz.xlsx"))) return 0;
    for (int i = 0; i < book.sheetCount(); ++i) {
        Worksheet* sheet = book.sheet(i);
        if (!sheet) continue;
        const WorkbookSheet content = sheet->content();
        (void)content.text(1, 1);
    }
    (void)book.sheetIndex(QStringLiteral("Sheet1"));
    return 0;
}
