// Texts that come with a sheet: header and footer codes of a saved sheet or workbook, and the
// grid's own block format that another copy of the console may have put on the clipboard.
#include "FuzzInput.h"
#include "sheet/HeaderFooter.h"
#include "sheet/SheetTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    (void)HeaderFooter::parse(text, 2, 3);
    (void)HeaderFooter::parse(SheetTransfer::GridHeaderCodes(text, QStringLiteral("表")), 1, 1);
    WorkbookSheet block;
    if (SheetTransfer::DecodeBlock(FuzzBytes(data, size), block)) (void)block.text(1, 1);
    return 0;
}
