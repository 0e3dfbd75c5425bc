#pragma once

#include "data/RowSet.h"
#include "records/FilterHistory.h"

#include <QObject>
#include <memory>

// The current selection of applications that the main window and the list window share, with
// its filter history and the match count. Replacing the selection emits replaced(); the windows
// then bind to the new row set.
class Selection : public QObject
{
    Q_OBJECT

public:
    explicit Selection(QString connectionName, QObject *parent = nullptr);
    ~Selection() override;

    RowSet *rows() const { return m_rows.get(); }
    const FilterHistory &history() const { return m_history; }

    int matchCount() const;
    // How many applications the database holds now; -1 with *error when it cannot be read.
    int storedCount(QString *error) const;
    // The total as it is now, after other desks may have added or deleted applications: what
    // the database holds, with a new row not yet stored. A total below the one shown finds the
    // selection's rows that are gone (RowSet::findGone). When the database cannot tell, the
    // total shown stays.
    int totalNow(int shownTotal, bool adding);

    // Set while the list window shows a deadline list; going back to all applications releases it.
    bool deadlineListActive() const { return m_deadlineListActive; }
    void setDeadlineListActive(bool active) { m_deadlineListActive = active; }

    // All applications, sorted by 出願ID (RecordAllreset). When they cannot be read, the
    // selection is left empty (rows() is null) and replaced() still tells the windows.
    bool resetAll(QString *error);
    // One step back (Record1breset) and forward (Record1freset). A stored step that no longer
    // opens leaves the selection and the level as they were and reports why.
    bool stepBack(QString *error);
    bool stepForward(QString *error);
    // What the user is told when a stored step does not open.
    static QString unopenedStepMessage(const QString &error);
    // Records and opens a new narrowing step built from the step in effect.
    bool narrow(const QString &stepCondition, const QString &stepDescription, QString *error, bool withAnnuityColumns = false);
    // The rows of a selection's statement (all applications or a step) as a row set opens them.
    static RowSet::Source sourceOf(const QString &statement, bool sortById);

signals:
    void replaced();
    void deadlineListReleaseRequested();

private:
    bool openStepInEffect(const FilterHistory &previous, QString *error, bool sortById = false);
    bool replaceWith(const QString &statement, bool sortById, QString *error);

    QString m_connectionName;
    std::unique_ptr<RowSet> m_rows;
    FilterHistory m_history;
    bool m_deadlineListActive = false;
};
