// harvelon-template PATH
//
// Writes the template database of the package from the schema in code. Run by the build; an
// installed program copies every new database from this file and cannot make one beside it.

#include "data/TemplateDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fputs("usage: harvelon-template PATH\n", stderr);
        return 2;
    }
    const QString path = arguments.first();
    QString error;
    if (QFile::exists(path) && !QFile::remove(path))
        error = QStringLiteral("cannot replace %1").arg(path);
    else if (TemplateDatabase::create(path, &error))
        return 0;
    std::fputs(("harvelon-template: " + error + u'\n').toLocal8Bit().constData(), stderr);
    return 1;
}
