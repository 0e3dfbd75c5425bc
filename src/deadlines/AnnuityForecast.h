#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The annuities (and trademark renewals) that fall due in a period for every registered right
// still in force, from its registration date and the years its payments cover. Each right's
// payments follow one another as if each were paid when due; a payment is priced on the
// schedule in force on its legal deadline. A right whose first unpaid payment is past even its
// late payment (by today) has ended and is left out, as is one past its term or ended by its
// 最終処分日, and a foreign right (四法 beginning 外国), which the patent office does not charge.
class AnnuityForecast
{
public:
    struct Row
    {
        qint32 applicationId = 0;
        QString docket;
        QString law;
        QString registrationNumber;
        QString applicant;
        int firstYear = 0;
        int lastYear = 0;
        QDate due;     // the legal deadline
        QDate lateEnd; // the end of the late payment
        std::optional<qint64> amount; // none when it cannot be priced (note says why)
        QString note;  // why the deadline moved, or why there is no amount
    };

    // The columns of a row, as the outputs name them.
    static const QStringList &columns();

    // Told how many applications of how many are done; false stops the forecast.
    using Progress = std::function<bool(int done, int total)>;

    // Reads the register on the named connection. False with *error when it cannot be read,
    // and false with *error empty when progress stopped it (the rows are then left empty).
    bool run(const QString &connectionName, QDate from, QDate to, QDate today, QString *error,
             const Progress &progress = {});

    const QList<Row> &rows() const { return m_rows; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    qint64 total() const { return m_total; }
    // The amounts by the calendar year of their deadline, and by 特許出願人.
    const QMap<int, qint64> &totalsByYear() const { return m_byYear; }
    const QMap<QString, qint64> &totalsByApplicant() const { return m_byApplicant; }
    // The amounts by the month of their deadline (the first of the month), every month of the
    // period present.
    QMap<QDate, qint64> totalsByMonth() const;

    // "2025-01-01 ～ 2026-12-31".
    QString periodText() const;
    // The period, the rows, the total and the totals per year and per 特許出願人 as CSV (UTF-8
    // with BOM, CR LF), as the command line and the list window write it.
    QByteArray csv() const;

    // A row's cells in the order of columns(): numbers and ISO dates as text, nothing for none.
    static QStringList cells(const Row &row);

private:
    QList<Row> m_rows;
    QDate m_from;
    QDate m_to;
    qint64 m_total = 0;
    QMap<int, qint64> m_byYear;
    QMap<QString, qint64> m_byApplicant;
};
