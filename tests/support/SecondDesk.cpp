#include "support/SecondDesk.h"

#include "data/JapaneseCollation.h"
#include "files/RegisterLocation.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <QtDebug>

SecondDesk::SecondDesk(const QString &databasePath)
    : m_name(QStringLiteral("second-desk-") + QUuid::createUuid().toString())
{
    QString error;
    const RegisterLocation location = RegisterLocation::of(databasePath);
    if (location.isServer()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        if (const auto address = location.address(&error))
            address->applyTo(db);
        m_open = db.open();
        error += db.lastError().text();
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(databasePath);
        m_open = db.open() && JapaneseCollation::install(db, &error);
        error += db.lastError().text();
    }
    if (!m_open)
        qWarning() << "second desk:" << error;
}

SecondDesk::~SecondDesk()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
