#include "jet/RowDigest.h"

#include "common/JapaneseDate.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <iterator>

QString RowDigest::canonical(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return JapaneseDate::iso(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        if (at.time() == QTime(0, 0))
            return JapaneseDate::iso(at.date());
        return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

void RowDigest::add(const QVariantList &values)
{
    // The row's text is gathered in one buffer, kept from row to row, and hashed in one go.
    thread_local QByteArray row;
    row.clear();
    for (const QVariant &value : values) {
        if (value.isNull()) {
            row.append("N;", 2);
            continue;
        }
        const QString text = canonical(value);
        row.append('V').append(QByteArray::number(text.size())).append(':');
        row.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    // BLAKE2b: as sound a checksum as SHA-256, at a fraction of its cost in software.
    const QByteArray sum = QCryptographicHash::hash(row, QCryptographicHash::Blake2b_256);
    for (int lane = 0; lane < 4; ++lane)
        m_lanes[lane] += qFromLittleEndian<quint64>(sum.constData() + 8 * lane);
    ++m_rows;
}

bool RowDigest::sameRowsAs(const RowDigest &other) const
{
    return m_rows == other.m_rows && std::equal(std::begin(m_lanes), std::end(m_lanes), std::begin(other.m_lanes));
}
