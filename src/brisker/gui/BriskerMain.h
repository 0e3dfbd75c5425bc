#pragma once

#include "files/RegisterLocation.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The window of Brisker, the compaction tool (named "main" as its controls know it): the
// database to compact, read at start from Harvelon's settings file or chosen with the
// open-file dialog, its size before and after, and the option of a dated backup first.
class BriskerMain : public QWidget
{
    Q_OBJECT

public:
    // settingsFile: Harvelon's sys.ini in the application folder.
    explicit BriskerMain(const QString &settingsFile, QWidget *parent = nullptr);

    // From then on F1 opens Harvelon's help page at the section about Brisker.
    void offerHelp(const QString &helpFile);

private:
    void buildControls();
    // The database path, its backup path and its size shown; the size after cleared.
    void setDatabase(const RegisterLocation &database);
    void chooseDatabase();
    void compact();
    void showBackupOption();

    RegisterLocation m_database;
    QPlainTextEdit *m_databaseBox = nullptr;  // Text1
    QPlainTextEdit *m_backupBox = nullptr;    // Text2
    QLabel *m_sizeBefore = nullptr;           // Label4
    QLabel *m_sizeAfter = nullptr;            // Label5
    QCheckBox *m_backupOption = nullptr;      // Check1
    QLabel *m_backupHeading = nullptr;        // Label1(1)
};
