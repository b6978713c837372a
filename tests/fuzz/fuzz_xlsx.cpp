// Whole files: zip archive, package relationships, workbook, shared strings, sheet.
// Whatever the bytes, reading ends in rows or an XlsxError.

#include "xlsxerror.h"
#include "xlsxreader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        XlsxReader::readFirstSheet(bytes, 9);
    } catch (const XlsxError &) {
    }
    return 0;
}
