#pragma once

#include "data/RowSetReadWatch.h"

#include <QVariant>

#include <memory>

// The rows a report prints, read where they are kept instead of copied: a report over a whole
// register must show its first page before its last row has been looked at. Copies share their
// source.
class ReportRows
{
public:
    // Where the values are read: row r's value in the report's column c, rows in the order
    // they are printed.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual int count() const = 0;
        virtual QVariant value(int row, int column) const = 0;
        // A writer's watch over the rows where they are read from a row set, which may fail to
        // read them; none where they cannot fail.
        virtual std::unique_ptr<RowSetReadWatch> watch() const { return nullptr; }
    };

    ReportRows() = default;
    explicit ReportRows(std::shared_ptr<const Source> source)
        : m_source(std::move(source))
    {
    }

    int size() const { return m_source ? m_source->count() : 0; }
    QVariant value(int row, int column) const { return m_source->value(row, column); }
    std::unique_ptr<RowSetReadWatch> watch() const { return m_source ? m_source->watch() : nullptr; }

private:
    std::shared_ptr<const Source> m_source;
};
