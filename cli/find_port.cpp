// helixor-cli find-port: the search for the Helixor unit's port, without the
// window, for a service person who does not know where the unit hangs.

#include "CliCommand.h"
#include "core/StreamPrompter.h"

#include "devices/CHelixorXP.h"
#include "devices/PortDiscovery.h"
#include "devices/PortList.h"
#include "devices/PortProber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace helixor::cli
{

namespace
{

void usage(QTextStream &s)
{
    s << "Usage: helixor-cli find-port [--extra PATH]... [--no-system-ports] [--json]\n\n"
         "Tries the system's serial ports, then each PATH (a port the system does not\n"
         "list, such as the simulator's terminal), and stops at the first one on which\n"
         "a Helixor unit identifies itself. Prints the search's log, oldest line first,\n"
         "and the port found. Exit status 0 when a unit was found, 1 when not.\n\n"
         "  --extra PATH        also try PATH; may be given more than once\n"
         "  --no-system-ports   try only the --extra paths\n"
         "  --json              print a JSON object instead of text\n";
}

// The log is kept newest line first, the way the window shows it.
QStringList logOldestFirst(const QString &log)
{
    QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

int findPortCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList extra;
    bool systemPorts = true;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return ExitOk;
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--no-system-ports")) {
            systemPorts = false;
        } else if (a == QLatin1String("--extra") && i + 1 < args.size()) {
            extra << args[++i];
        } else {
            err << "helixor-cli find-port: unexpected argument '" << a << "'\n";
            usage(err);
            return ExitUsage;
        }
    }

    StreamPrompter prompter(err);
    CHelixorXP instrument(prompter);
    HelixorPortProber prober(instrument);
    PortDiscovery discovery(prober, prompter);
    const QStringList ports =
        discoveryPorts(systemPorts ? systemSerialPorts() : QStringList(), extra);
    const bool found = discovery.run(ports);

    const PortDiscovery::Snapshot s = discovery.snapshot();
    if (json) {
        QJsonObject o;
        o[QStringLiteral("found")] = found;
        o[QStringLiteral("port")] = found ? QJsonValue(discovery.foundPort()) : QJsonValue();
        o[QStringLiteral("ports")] = QJsonArray::fromStringList(ports);
        o[QStringLiteral("log")] = QJsonArray::fromStringList(logOldestFirst(s.log));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        for (const QString &line : logOldestFirst(s.log))
            out << line << '\n';
        if (found)
            out << "Port: " << discovery.foundPort() << '\n';
    }
    return found ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_COMMAND("find-port", "look for the Helixor unit on the serial ports", findPortCommand);

} // namespace helixor::cli
