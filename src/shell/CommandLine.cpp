/*
 * Parses the program's arguments into a CommandLine in one pass, stopping at the first usage
 * error, then checks the options that only make sense together; usage() gives the matching help
 * text. Display types are checked against displayTabs().
 */
#include "shell/CommandLine.h"

#include "shell/DisplayCommands.h"

namespace helixor
{

namespace
{
// Linear scan; a type is known only when some display tab has that number.
bool knownDisplayType(int type)
{
    for (const auto &tab : displayTabs()) {
        if (tab.displayType == type)
            return true;
    }
    return false;
}
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine c;
    // The loop ends as soon as an error is set, so only the first error is reported.
    for (int i = 0; i < arguments.size() && c.error.isEmpty(); ++i) {
        const QString &a = arguments.at(i);
        // Takes the next argument as the option's value and skips past it; at the end of the list
        // it sets an error naming the option.
        auto value = [&](QString &out) {
            if (i + 1 >= arguments.size()) {
                c.error = QStringLiteral("option '%1' needs a value").arg(a);
                return false;
            }
            out = arguments.at(++i);
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.showHelp = true;
        } else if (a == QLatin1String("--version")) {
            c.showVersion = true;
        } else if (a == QLatin1String("--simulate")) {
            c.simulate = true;
        } else if (a == QLatin1String("--automation")) {
            c.automation = true;
        } else if (a == QLatin1String("--register")) {
            c.shell = Shell::Register;
        } else if (a == QLatin1String("--unregister")) {
            c.shell = Shell::Unregister;
        } else if (a == QLatin1String("--grab")) {
            // A repeated --grab keeps the last file; a missing value leaves the error set by
            // value.
            value(c.grabFile);
        } else if (a == QLatin1String("--display-type")) {
            QString text;
            if (value(text)) {
                bool ok = false;
                c.grabDisplayType = text.toInt(&ok);
                // Text that is not an integer, or a number no tab uses, is an error quoting the
                // text.
                if (!ok || !knownDisplayType(c.grabDisplayType))
                    c.error = QStringLiteral("unknown display type '%1'").arg(text);
            }
        } else if (a == QLatin1String("--open")) {
            QString file;
            if (value(file)) {
                if (c.file.isEmpty()) {
                    c.file = file;
                    c.shell = Shell::Open;
                } else {
                    c.error = QStringLiteral("only one file can be opened");
                }
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            c.error = QStringLiteral("unknown option '%1'").arg(a);
        } else if (c.file.isEmpty()) {
            c.file = a;
            c.shell = Shell::Open;
        } else {
            c.error = QStringLiteral("only one file can be opened");
        }
    }
    // Register and unregister exit without opening, so a file set alongside them is an error when
    // one of them is the final shell command.
    if (c.error.isEmpty() && !c.file.isEmpty() &&
        (c.shell == Shell::Register || c.shell == Shell::Unregister))
        c.error = QStringLiteral("a file cannot be opened while registering");
    // A display type only matters for --grab, so giving it alone is an error.
    if (c.error.isEmpty() && c.grabDisplayType != 0 && c.grabFile.isEmpty())
        c.error = QStringLiteral("--display-type needs --grab");
    return c;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: helixor [OPTION]... [FILE.vis]\n"
        "Helixor eddy-current cylinder thread inspection.\n\n"
        "  FILE.vis, --open FILE.vis\n"
        "                         open the data file\n"
        "  --grab FILE.png        render the main window to an image and exit\n"
        "  --display-type N       with --grab: show display type N first\n"
        "  --simulate             use a simulated instrument (helixor-sim) for this run\n"
        "  --automation           started for an automation client: serve\n"
        "                         org.quorlin.Helixor on the session bus with the\n"
        "                         window hidden until the client shows it\n"
        "  --register             register the .vis file type for this user and exit\n"
        "  --unregister           remove that registration and exit\n"
        "  --help                 show this help and exit\n"
        "  --version              show the version and exit\n");
}

} // namespace helixor
