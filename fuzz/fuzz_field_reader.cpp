// Any bytes, decoded as a filing document is, must be split into fields without reading past
// the text, and the fields together can never be longer than the text.
#include "common/JapaneseText.h"
#include "common/SequentialFieldReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = JapaneseText::decodeDocument(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    SequentialFieldReader fields(text);
    qsizetype fieldCharacters = 0;
    while (!fields.atEnd())
        fieldCharacters += fields.next().size();
    if (fieldCharacters > text.size())
        std::abort();
    return 0;
}
