#include "CliCommand.h"

#include "settings/SettingsStore.h"

#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace helixor::cli {

namespace {
QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

void printUsage(QTextStream &s)
{
    s << "Usage: helixor-cli [--help] [--version] COMMAND [ARGS...]\n\n"
         "Helixor without windows: data files, reports, database and instrument.\n\n"
         "Commands:\n";
    QList<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command &a, const Command &b) { return qstrcmp(a.name, b.name) < 0; });
    for (const Command &c : sorted)
        s << "  " << QString::fromLatin1(c.name).leftJustified(14) << c.summary << '\n';
    s << "\nRun 'helixor-cli COMMAND --help' for the options of a command.\n"
         "Exit status: 0 success, 1 failure, 2 usage error.\n";
}
} // namespace

CommandRegistrar::CommandRegistrar(const char *name, const char *summary, CommandHandler handler)
{
    registry().append({name, summary, handler});
}

const QList<Command> &commands()
{
    return registry();
}

} // namespace helixor::cli

int main(int argc, char **argv)
{
    using namespace helixor::cli;
    // Reports and pictures are drawn with QPainter, which needs a GUI application object;
    // the command line never shows a window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session there is no runtime folder; Qt then picks the same private
    // folder as below but warns on stderr, which scripts reading our output do not want.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(uint(::getuid()));
        if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Helixor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HELIXOR_VERSION_TEXT));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    if (args.isEmpty()) {
        printUsage(err);
        return ExitUsage;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printUsage(out);
        return ExitOk;
    }
    if (first == QLatin1String("--version")) {
        out << "helixor-cli " << HELIXOR_VERSION_TEXT << '\n';
        return ExitOk;
    }
    for (const Command &c : commands()) {
        if (first == QLatin1String(c.name)) {
            {
                // Whichever command opens the settings first keeps an unreadable
                // settings file aside; the user hears of it here, once.
                const helixor::SettingsStore settings;
                if (!settings.setAsideMessage().isEmpty())
                    err << "helixor-cli: " << settings.setAsideMessage() << '\n';
            }
            const int rc = c.handler(args, out, err);
            out.flush();
            err.flush();
            return rc;
        }
    }
    err << "helixor-cli: unknown command '" << first << "'\n";
    printUsage(err);
    return ExitUsage;
}
