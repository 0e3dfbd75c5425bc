// harvelon-cli: the command-line companion of Harvelon (see CliProgram for its subcommands).

#include "cli/CliOutput.h"
#include "cli/CliProgram.h"
#include "cli/QuietRuntimeFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int run(const QStringList &arguments)
{
    // Unbuffered: every write meets the system at once, and a failure carries its reason.
    QFile output;
    QFile errorOutput;
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (!output.open(STDOUT_FILENO, mode, QFileDevice::DontCloseHandle)
        || !errorOutput.open(STDERR_FILENO, mode, QFileDevice::DontCloseHandle)) {
        std::fprintf(stderr, "harvelon-cli: cannot write to the standard output: %s\n", qPrintable(output.errorString()));
        return CliOutput::failed;
    }
    CliOutput out(output, errorOutput);
    return out.finish(CliProgram::run(arguments.mid(1), out));
}

} // namespace

int main(int argc, char *argv[])
{
    QuietRuntimeFolder::prepare();
    // Reports are painted with fonts, which takes the GUI layer; a server has no display.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return run(application.arguments());
    }
    QCoreApplication application(argc, argv);
    return run(application.arguments());
}
