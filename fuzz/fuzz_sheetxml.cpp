// The parts of a workbook that a damaged or hostile template brings: the sheet, its shared strings
// and its styles, as any bytes, inside an archive that is otherwise sound, so that the XML readers
// are reached rather than the archive's checks. Cells far out, indexes of strings and styles out of
// range and bad XML must be refused or read, never crash; a sheet read goes on into the grid's form.
#include "FuzzInput.h"
#include "MinimalWorkbook.h"
#include "office/Workbook.h"
#include "sheet/SheetTransfer.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string sheet = in.ConsumeRandomLengthString();
    const std::string strings = in.ConsumeRandomLengthString();
    const std::string styles = in.ConsumeRemainingBytesAsString();

    static const std::string path = "/tmp/fuzz-sheetxml-" + std::to_string(getpid()) + ".xlsx";
    if (!WriteMinimalWorkbook(path, sheet, strings, styles)) return 0;
    Workbook book;
    if (!book.open(QString::fromStdString(path))) return 0;
    if (Worksheet* ws = book.sheet(0)) {
        const WorkbookSheet content = ws->content();
        (void)SheetTransfer::ToGridContent(content);
    }
    return 0;
}
