// harvelon-sample-db [--mature] N PATH: writes a database of N believable applications at PATH;
// --mature gives every application 5 intermediate-processing and 10 annuity rows.

#include "SampleDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const bool mature = !args.isEmpty() && args.first() == QStringLiteral("--mature");
    if (mature)
        args.removeFirst();
    bool numeric = false;
    const int count = args.size() == 2 ? args.at(0).toInt(&numeric) : 0;
    if (!numeric) {
        err << "usage: harvelon-sample-db [--mature] N PATH   (N applications, 0 to 32767; PATH must not exist)\n"
            << "  --mature: every application with 5 intermediate-processing and 10 annuity rows\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!SampleDatabase::create(args.at(1), count, &error,
                                mature ? SampleCaseMaker::Profile::Mature : SampleCaseMaker::Profile::Today)) {
        err << "harvelon-sample-db: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << count << (mature ? " mature" : "") << " applications written to " << args.at(1) << " in " << timer.elapsed() << " ms\n";
    return 0;
}
