#pragma once

#include <QString>
#include <memory>

class RowSet;

// The office's customers (顧客管理), which the customer window keeps and nothing else reads.
class CustomerTable
{
public:
    // 顧客ID is a 16-bit number, as the other numbers of the system.
    static constexpr int maxId = 32767;
    static QString idColumn() { return QStringLiteral("顧客ID"); }

    // Every customer as an updatable row set on the program's connection, sorted by 顧客ID and
    // on its first row; null with the reason when the table cannot be read.
    static std::unique_ptr<RowSet> open(QString *error);
};
