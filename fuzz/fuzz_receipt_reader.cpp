// A receipt reader must finish on anything and write no column but 出願日 and 出願番号.
#include "common/JapaneseText.h"
#include "importing/ImportedRecord.h"
#include "importing/ReceiptReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = JapaneseText::decodeDocument(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ImportedRecord record;
    QString error;
    const bool read = ReceiptReader::readText(text, record, &error);
    if (read != record.examinationButtonEnabled() || (!read && error.isEmpty()))
        std::abort();
    for (const QString &column : record.filledColumns()) {
        if (column != QStringLiteral("出願日") && column != QStringLiteral("出願番号"))
            std::abort();
    }
    return 0;
}
