// The first byte chooses the law kind in effect before the import (0 to 4); the rest is the
// document. The reader must finish on anything, and report success exactly when it enables
// the examination-deadline button.
#include "common/JapaneseText.h"
#include "importing/ImportedRecord.h"
#include "importing/SpecificationReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = JapaneseText::decodeDocument(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    ImportedRecord record(LawKind(data[0] % 5));
    QString error;
    const bool read = SpecificationReader::readText(text, QStringLiteral("fuzz.htm"), record, &error);
    if (read != record.examinationButtonEnabled() || (!read && error.isEmpty()))
        std::abort();
    if (int(record.lawKind()) < 0 || int(record.lawKind()) > 4)
        std::abort();
    return 0;
}
