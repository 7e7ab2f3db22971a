// helixor-cli firmware: checks an Intel HEX image and flashes it into the
// Helixor unit through its bootloader, for the service bench.
#include "CliCommand.h"
#include "CommandLine.h"

#include "core/StreamPrompter.h"
#include "devices/FirmwareCommands.h"

#include <atomic>
#include <csignal>

namespace helixor::cli
{
namespace
{

// Runs the firmware subcommand. check hands the file to runFirmwareCheck and returns its status.
// update builds a FirmwareUpdateCommand for the port and file and runs it with SIGINT routed to
// the command's cancel. Options are checked per action: --port is only for update and --json only
// for check. The global pointer and the signal handler are set up around the run and undone in
// reverse order.
const char kUsage[] = "Usage: helixor-cli firmware check [--json] FILE.hex\n"
                      "       helixor-cli firmware update --port PATH FILE.hex\n";

const char kDescription[] =
    "  check    says what the image holds (address range, size, the firmware\n"
    "           version it carries) and whether the update would take it;\n"
    "           exit status 1 when it would be refused\n"
    "  update   flashes the image into the Helixor unit on PATH: the unit is\n"
    "           put into its bootloader, erased, programmed, verified and\n"
    "           restarted. Ctrl+C cancels; a failed or cancelled update leaves\n"
    "           the unit in its bootloader, ready for another try.\n";

// The update waits without a time-out where the operator must power-cycle
// the unit, so an interrupt is the way out of it; the handler only sets the
// command's lock-free abort flag.
std::atomic<FirmwareUpdateCommand *> g_running{nullptr};

// Runs in signal context, so it only loads the pointer and calls cancel when it is not null.
extern "C" void cancelOnInterrupt(int)
{
    if (FirmwareUpdateCommand *command = g_running.load())
        command->cancel();
}

int runFirmware(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("firmware"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription));
    cl.option(QStringLiteral("port"), QStringLiteral("PATH"),
              QStringLiteral("the instrument's serial port (update)"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print the check as one JSON object (check)"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    // Exactly two operands are required, the action and the image file, before the action is even
    // looked at.
    if (operands.size() != 2)
        return cl.usageError(err);
    const QString &action = operands[0];
    const QString &file = operands[1];

    if (action == QLatin1String("check")) {
        if (cl.isSet(QStringLiteral("port")))
            return cl.usageError(err, QStringLiteral("check takes no --port"));
        // check touches no device, so a --port given with it is a usage error rather than being
        // ignored.
        return runFirmwareCheck(file, cl.isSet(QStringLiteral("json")), out);
    }
    if (action != QLatin1String("update"))
        return cl.usageError(err, QStringLiteral("unknown action '%1'").arg(action));
    if (cl.isSet(QStringLiteral("json")))
        return cl.usageError(err, QStringLiteral("update takes no --json"));
    const QString port = cl.value(QStringLiteral("port"));
    if (port.isEmpty())
        return cl.usageError(err, QStringLiteral("update needs --port PATH"));

    StreamPrompter prompter(err, cl.prefix());
    FirmwareUpdateCommand command(port, file, prompter);
    // The pointer is set before the handler is installed, so an interrupt that arrives as soon as
    // the handler is in place already finds the command.
    g_running = &command;
    auto *previous = std::signal(SIGINT, cancelOnInterrupt);
    const int status = command.run(out);
    // The previous handler is restored before the pointer is cleared, and both happen before
    // command goes out of scope, so the handler never reaches a destroyed command.
    std::signal(SIGINT, previous);
    g_running = nullptr;
    return status;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("firmware", "check a firmware image or flash it into the instrument",
                         runFirmware);

} // namespace helixor::cli
