#include "data/KeyCell.h"

namespace {

template<typename Text>
std::optional<qint64> digitsOf(const Text &text, qsizetype size)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    qint64 digits = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (i == 4 || i == 7)
            continue;
        const auto c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = digits * 10 + (c - '0');
    }
    return digits;
}

template<typename Text>
std::optional<qint64> shortTextOf(const Text &text, qsizetype size)
{
    if (size < 1 || size > 8)
        return std::nullopt;
    quint64 packed = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c <= 0 || c >= 0x80)
            return std::nullopt;
        packed |= quint64(c) << (8 * i);
    }
    return qint64(packed);
}

} // namespace

std::optional<KeyCell> KeyCell::ofText(const char *text, qsizetype size)
{
    if (const std::optional<qint64> digits = digitsOf(text, size))
        return fixedFormText(*digits);
    if (const std::optional<qint64> packed = shortTextOf(text, size))
        return KeyCell{Kind::ShortText, *packed};
    return std::nullopt;
}

std::optional<qint64> KeyCell::fixedFormDigits(QStringView text)
{
    return digitsOf(text.utf16(), text.size());
}

std::optional<qint64> KeyCell::fixedFormDigits(const char *text, qsizetype size)
{
    return digitsOf(text, size);
}

KeyCell KeyCell::of(const QVariant &value, QVector<QVariant> *others)
{
    if (!value.isValid())
        return {Kind::Invalid, 0};
    switch (value.typeId()) {
    case QMetaType::QString:
        if (value.isNull())
            return {Kind::NullText, 0};
        if (const QString &text = *static_cast<const QString *>(value.constData()); const std::optional<qint64> digits = fixedFormDigits(text))
            return fixedFormText(*digits);
        else if (const std::optional<qint64> packed = shortTextOf(text.utf16(), text.size()))
            return {Kind::ShortText, *packed};
        break;
    case QMetaType::LongLong:
        return {Kind::LongLong, value.toLongLong()};
    case QMetaType::Int:
        return {Kind::Int, value.toInt()};
    default:
        break;
    }
    others->append(value);
    return {Kind::Other, others->size() - 1};
}

QVariant KeyCell::value(const QVector<QVariant> &others) const
{
    switch (kind) {
    case Kind::Invalid:
        return QVariant();
    case Kind::NullText:
        return QVariant(QMetaType::fromType<QString>());
    case Kind::LongLong:
        return QVariant(qlonglong(payload));
    case Kind::Int:
        return QVariant(int(payload));
    case Kind::FixedFormText: {
        QString text(10, Qt::Uninitialized);
        qint64 digits = payload;
        for (qsizetype i = 9; i >= 0; --i) {
            if (i == 4 || i == 7) {
                text[i] = u'-';
                continue;
            }
            text[i] = QChar(u'0' + int(digits % 10));
            digits /= 10;
        }
        return QVariant(text);
    }
    case Kind::ShortText: {
        char text[8];
        qsizetype size = 0;
        for (quint64 packed = quint64(payload); packed != 0; packed >>= 8)
            text[size++] = char(packed & 0xff);
        return QVariant(QString::fromLatin1(text, size));
    }
    case Kind::Other:
        break;
    }
    return others.at(payload);
}
