#include "jet/RowDigest.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QtEndian>

QByteArray RowDigest::canonical(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        const QString format = at.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-ddTHH:mm:ss");
        return at.toString(format).toUtf8();
    }
    case QMetaType::QByteArray:
        return value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

void RowDigest::add(const QVariantList &values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QVariant &value : values) {
        if (value.isNull()) {
            hash.addData(QByteArrayView("N;"));
            continue;
        }
        const QByteArray text = canonical(value);
        hash.addData(QByteArray("V") + QByteArray::number(text.size()) + ':');
        hash.addData(text);
    }
    const QByteArray sum = hash.result();
    for (int lane = 0; lane < 4; ++lane)
        m_lanes[lane] += qFromLittleEndian<quint64>(sum.constData() + 8 * lane);
    ++m_rows;
}
