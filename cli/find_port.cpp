// helixor-cli find-port: the search for the Helixor unit's port, without the
// window, for a service person who does not know where the unit hangs.

#include "CliCommand.h"
#include "CommandLine.h"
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

// Searches the serial ports for a Helixor unit. A CHelixorXP is wrapped in a HelixorPortProber,
// and PortDiscovery runs that prober over the list built by discoveryPorts. After the run, the
// discovery's snapshot log is reversed into oldest-first order and printed, either as lines or as
// a JSON array together with the ports tried and the port found. The exit status alone tells
// whether a port was found.
const char kUsage[] = "Usage: helixor-cli find-port [--extra PATH]... [--no-system-ports] "
                      "[--json]\n";

const char kDescription[] =
    "Tries the system's serial ports, then each PATH (a port the system does not\n"
    "list, such as the simulator's terminal), and stops at the first one on which\n"
    "a Helixor unit identifies itself. Prints the search's log, oldest line first,\n"
    "and the port found. Exit status 0 when a unit was found, 1 when not.\n";

// The log is kept newest line first, the way the window shows it.
QStringList logOldestFirst(const QString &log)
{
    // Splits on CRLF and drops empty pieces, so "b\r\na\r\n" gives [b, a] and, once reversed, [a,
    // b].
    QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

int findPortCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("find-port"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription));
    cl.option(QStringLiteral("extra"), QStringLiteral("PATH"),
              QStringLiteral("also try PATH; may be given more than once"));
    cl.flag(QStringLiteral("no-system-ports"), QStringLiteral("try only the --extra paths"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print a JSON object instead of text"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // The command takes no operands; ports to try come only from the system list and --extra.
    if (!cl.operands().isEmpty())
        return cl.usageError(err,
                             QStringLiteral("unexpected argument '%1'").arg(cl.operands().first()));
    const QStringList extra = cl.values(QStringLiteral("extra"));
    const bool systemPorts = !cl.isSet(QStringLiteral("no-system-ports"));
    const bool json = cl.isSet(QStringLiteral("json"));

    StreamPrompter prompter(err);
    CHelixorXP instrument(prompter);
    HelixorPortProber prober(instrument);
    PortDiscovery discovery(prober, prompter);
    // With --no-system-ports the system list is replaced by an empty one, so only the --extra
    // paths are tried.
    const QStringList ports =
        discoveryPorts(systemPorts ? systemSerialPorts() : QStringList(), extra);
    const bool found = discovery.run(ports);

    // The log is read from the snapshot taken after run returns, so it holds the whole search.
    const PortDiscovery::Snapshot s = discovery.snapshot();
    if (json) {
        QJsonObject o;
        o[QStringLiteral("found")] = found;
        // The port is null when nothing was found, while the list of tried ports is always
        // included.
        o[QStringLiteral("port")] = found ? QJsonValue(discovery.foundPort()) : QJsonValue();
        o[QStringLiteral("ports")] = QJsonArray::fromStringList(ports);
        o[QStringLiteral("log")] = QJsonArray::fromStringList(logOldestFirst(s.log));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        for (const QString &line : logOldestFirst(s.log))
            out << line << '\n';
        // The port line appears only on success; otherwise the log is the only output.
        if (found)
            out << "Port: " << discovery.foundPort() << '\n';
    }
    return found ? ExitOk : ExitFailure;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("find-port", "look for the Helixor unit on the serial ports",
                         findPortCommand);

} // namespace helixor::cli
