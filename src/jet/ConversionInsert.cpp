#include "jet/ConversionInsert.h"

#include "common/Failure.h"
#include "data/SqliteRowReader.h"
#include "files/DatabaseError.h"
#include "files/SqliteFile.h"

#include <QSqlError>

#include <sqlite3.h>

ConversionInsert::ConversionInsert(QSqlDatabase db)
    : m_db(db), m_query(db)
{
}

ConversionInsert::~ConversionInsert()
{
    sqlite3_finalize(m_statement);
}

bool ConversionInsert::prepare(const QString &sql, QString *error)
{
    if (sqlite3 *handle = SqliteFile::handleOf(m_db)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            return fail(error, SqliteFile::describe(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))));
        return true;
    }
    if (!m_query.prepare(sql))
        return fail(error, DatabaseError::of(m_query));
    return true;
}

bool ConversionInsert::insert(const QVariantList &values, QString *error)
{
    if (!m_statement) {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            return fail(error, DatabaseError::of(m_query));
        return true;
    }
    int result = SQLITE_OK;
    for (int i = 0; result == SQLITE_OK && i < values.size(); ++i) {
        const QVariant &value = values[i];
        if (value.typeId() == QMetaType::QByteArray && !value.isNull()) {
            const QByteArray bytes = value.toByteArray();
            result = sqlite3_bind_blob(m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString && !value.isNull()) {
            // UTF-16 as the text already is; SQLite keeps it as UTF-8 in the file.
            const QString text = value.toString();
            result = sqlite3_bind_text16(m_statement, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            result = SqliteRowReader::bindParameter(m_statement, i + 1, value);
        }
    }
    if (result == SQLITE_OK) {
        result = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        if (result == SQLITE_DONE)
            return true;
    }
    sqlite3 *handle = sqlite3_db_handle(m_statement);
    return fail(error, SqliteFile::describe(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))));
}
