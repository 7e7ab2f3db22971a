#include "CliCommand.h"
#include "CommandLine.h"

#include "core/LocalTimeZone.h"
#include "settings/SettingsStore.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace helixor::cli
{

namespace
{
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

const Command *find(const QString &name)
{
    for (const Command &c : commands()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Drawing needs a GUI application object (fonts, QPainter); the command line
// never shows a window, so it needs no display either.
std::unique_ptr<QCoreApplication> makeApplication(Application kind, int &argc, char **argv)
{
    if (kind == Application::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session there is no runtime folder; Qt then picks the same private
    // folder as below but warns on stderr, which scripts reading our output do not want.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(uint(::getuid()));
        if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

CommandRegistrar::CommandRegistrar(const char *name, const char *summary, CommandHandler handler,
                                   Application application)
{
    registry().append({name, summary, handler, application});
}

const QList<Command> &commands()
{
    return registry();
}

} // namespace helixor::cli

int main(int argc, char **argv)
{
    using namespace helixor::cli;
    helixor::pinLocalTimeZone();
    QTextStream out(stdout);
    QTextStream err(stderr);

    // What stands before the command; everything after it is the command's.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser top;
    top.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    top.addOption(help);
    top.addOption(version);
    if (!top.parse(QStringList{QStringLiteral("helixor-cli")} + raw)) {
        err << "helixor-cli: " << CommandLine::errorText(top) << '\n';
        printUsage(err);
        return ExitUsage;
    }
    if (top.isSet(help)) {
        printUsage(out);
        return ExitOk;
    }
    if (top.isSet(version)) {
        out << "helixor-cli " << HELIXOR_VERSION_TEXT << '\n';
        return ExitOk;
    }
    QStringList args = top.positionalArguments();
    if (args.isEmpty()) {
        printUsage(err);
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    const Command *command = find(name);
    if (!command) {
        err << "helixor-cli: unknown command '" << name << "'\n";
        printUsage(err);
        return ExitUsage;
    }

    const auto app = makeApplication(command->application, argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Helixor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HELIXOR_VERSION_TEXT));
    {
        // Whichever command opens the settings first keeps an unreadable
        // settings file aside; the user hears of it here, once.
        const helixor::SettingsStore settings;
        if (!settings.setAsideMessage().isEmpty())
            err << "helixor-cli: " << settings.setAsideMessage() << '\n';
    }
    // The application decodes the arguments as the platform does; the
    // command's own start after its name.
    const QStringList all = QCoreApplication::arguments();
    const qsizetype at = all.size() - args.size();
    const int rc = command->handler(all.mid(at), out, err);
    out.flush();
    err.flush();
    return rc;
}
