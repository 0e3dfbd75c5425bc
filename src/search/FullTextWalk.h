#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The full-text walk: which of the specification documents linked to the applications contain
// a keyword. A document is read as the filing documents are (CP932, or UTF-8 where it says so)
// and taken as a sequence of fields; it contains the keyword when one of its fields does (exact
// and case-sensitive). Markup is not interpreted: tags and attributes are text like any other.
// Reading a document stops at its first hit.
//
// The walk has no windows: the search dialog runs it on a thread of its own, the command-line
// companion and the benchmark call it directly.
class FullTextWalk
{
public:
    // Follows a walk from the thread that runs it.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // Asked between two fields of a document and between two documents: true ends the
        // walk there.
        virtual bool interrupted() = 0;
        // After each application: how many have been examined, how many found so far.
        virtual void examined(int examined, int hits) = 0;
    };

    enum class Reading {
        // A document whose bytes cannot hold the keyword is passed over without decoding it,
        // and of one that may, no more is decoded than decides. The hits are exactly those of
        // FieldsOnly.
        WithPreCheck,
        // Every document is decoded and read field by field.
        FieldsOnly,
    };

    enum class Outcome {
        NoDocument, // no link, or the link names no ordinary file
        Hit,
        NoHit,
        Unreadable,
        Interrupted,
    };

    struct Unreadable
    {
        int document; // position in the list walked
        QString reason;
    };

    struct Result
    {
        QList<int> hits; // positions in the list walked, in the order found
        int examined = 0;
        QList<Unreadable> unreadable;
        bool interrupted = false;
    };

    explicit FullTextWalk(QString keyword, Reading reading = Reading::WithPreCheck);

    const QString &keyword() const { return m_keyword; }
    // Whether a walk WithPreCheck looks at documents as bytes before it decodes them. Never
    // for a keyword whose characters a document could hold in more than one byte form, or in
    // none.
    static bool preChecks(const QString &keyword);

    // links: the linked document of each application in the order to walk (empty where none).
    // A document that cannot be read is skipped and named in the result.
    Result run(const QStringList &links, Observer *observer = nullptr) const;
    Outcome examine(const QString &link, QString *reason, Observer *observer = nullptr) const;

private:
    // How far past the keyword's first bytes a document is decoded at first.
    static constexpr qsizetype kLookAheadBytes = 2048;

    Outcome readCp932Beginning(const QByteArray &bytes, qsizetype firstFormEnd, Observer *observer) const;
    Outcome readFields(const QString &text, Observer *observer) const;

    QString m_keyword;
    // The keyword's bytes in each encoding; empty without a pre-check.
    QByteArray m_cp932;
    QByteArray m_utf8;
};
