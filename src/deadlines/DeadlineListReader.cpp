#include "deadlines/DeadlineListReader.h"

#include "common/Failure.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "files/SqlDialect.h"

DeadlineListReader::DeadlineListReader(std::unique_ptr<RowReader> reader)
    : m_reader(std::move(reader))
{
}

DeadlineListReader::~DeadlineListReader() = default;

std::unique_ptr<DeadlineListReader> DeadlineListReader::open(const QString &connectionName, const QString &statement, QString *error)
{
    QString translateError;
    const QString sql = StatementTranslator::translate(statement, &translateError, SqlDialects::ofConnection(connectionName));
    if (sql.isEmpty()) {
        fail(error, translateError);
        return nullptr;
    }
    std::unique_ptr<DeadlineListReader> list(new DeadlineListReader(RowReader::on(connectionName)));
    list->m_reader->readOneRowAtATime();
    if (!list->m_reader->exec(sql, {}, error))
        return nullptr;
    // A row set leaves out the columns of its own keeping; so does the list read here.
    const QStringList names = list->m_reader->fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (Schema::isOwnColumn(names[i]))
            continue;
        list->m_columns.append(names[i]);
        list->m_fields.append(i);
    }
    list->m_values.resize(list->m_fields.size());
    return list;
}

bool DeadlineListReader::next()
{
    if (!m_reader->next())
        return false;
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        m_values[c] = m_reader->value(m_fields[c]);
    return true;
}

QString DeadlineListReader::failure() const
{
    return m_reader->failure();
}
