#pragma once

#include "SampleCase.h"
#include "SampleRandom.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// Makes believable applications one after the other: filed over 25 years, mostly patents,
// each law with its own numbers, publication, examination, registration and annuities, and
// events drawn from the database's own templates of intermediate-processing contents.
class SampleCaseMaker
{
public:
    enum class Profile {
        // An office's register as it is: up to 4 events and 3 annuities where the case's
        // history has them.
        Today,
        // A mature portfolio: every application has a docket number, 5 events and 10 annuities.
        Mature,
    };
    static constexpr int matureEvents = 5;
    static constexpr int matureAnnuities = 10;

    struct Template
    {
        QString content;
        QString unit; // 日, 週, 月 or 年
        int count;
    };

    SampleCaseMaker(std::uint32_t seed, QList<Template> templates, Profile profile = Profile::Today);

    SampleCase make(int applicationId);

    // The last day of the sample's history; nothing after it has happened yet, only deadlines
    // lie beyond it.
    static QDate lastDay();

private:
    QVariant docket(QChar letter, int year);
    QString officeNumber(const QString &prefix, int year);
    // Events from filing up to until (in the mature profile, the events all happen).
    void addIntermediate(SampleCase &sample, const QDate &filed, const QDate &until);
    // Annuities due from firstDue on.
    void addAnnuities(SampleCase &sample, int lawKind, const QDate &firstDue);

    SampleRandom m_random;
    QList<Template> m_templates;
    Profile m_profile;
    QHash<QString, int> m_docketsPerYear;
    QStringList m_issuedDockets;
};
