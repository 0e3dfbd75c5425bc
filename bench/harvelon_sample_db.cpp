// harvelon-sample-db N PATH: writes a database of N believable applications at PATH.

#include "SampleDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    bool numeric = false;
    const int count = args.size() == 3 ? args.at(1).toInt(&numeric) : 0;
    if (!numeric) {
        err << "usage: harvelon-sample-db N PATH   (N applications, 0 to 32767; PATH must not exist)\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!SampleDatabase::create(args.at(2), count, &error)) {
        err << "harvelon-sample-db: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << count << " applications written to " << args.at(2) << " in " << timer.elapsed() << " ms\n";
    return 0;
}
