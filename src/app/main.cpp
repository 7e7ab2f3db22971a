/*
 * Starts the program. It parses the command line first and handles errors, help, version and
 * file-type registration without opening any window. It then creates the QApplication, the
 * settings, a prompter and the application object. With a grab file it shows the main window at a
 * fixed size, renders it to that file and finishes; otherwise it runs the event loop. ExitInstance
 * runs on both of these paths before the status is returned.
 */
#include "app/CHelixorApp.h"
#include "app/CHelixorView.h"
#include "app/CMainFrame.h"
#include "app/MessageBoxPrompter.h"
#include "core/LocalTimeZone.h"
#include "core/StreamPrompter.h"
#include "settings/SettingsStore.h"
#include "shell/AppVersion.h"
#include "shell/CommandLine.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include <cstdio>

using namespace helixor;

int main(int argc, char *argv[])
{
    pinLocalTimeZone();
    // Help, version and usage errors need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine cmd = CommandLine::parse(arguments);
    if (!cmd.error.isEmpty()) {
        std::fprintf(stderr, "helixor: %s\nTry 'helixor --help' for more information.\n",
                     qPrintable(cmd.error));
        // Usage errors exit with 2, other failures with 1, and success with 0.
        return 2;
    }
    if (cmd.showHelp) {
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    }
    if (cmd.showVersion) {
        std::printf("helixor %s\n", qPrintable(AppVersion::current().text()));
        return 0;
    }
    if (cmd.shell == CommandLine::Shell::Register || cmd.shell == CommandLine::Shell::Unregister) {
        // Registering or unregistering needs only a QCoreApplication, so it runs without a
        // display.
        QCoreApplication core(argc, argv);
        const bool ok = cmd.shell == CommandLine::Shell::Register
                            ? CHelixorApp::registerFileType(QCoreApplication::applicationFilePath())
                            : CHelixorApp::unregisterFileType();
        return ok ? 0 : 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorlin"));
    QApplication::setApplicationName(QStringLiteral("Helixor"));
    QApplication::setApplicationVersion(AppVersion::current().text());
    // Taskbars and docks match the windows to the menu entry and its icon; a
    // copy that is not installed finds no icon in the theme and shows none.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorlin.Helixor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quorlin.Helixor")));

    SettingsStore settings;
    const bool grab = !cmd.grabFile.isEmpty();
    MessageBoxPrompter boxes;
    QTextStream errors(stderr);
    StreamPrompter console(errors, QStringLiteral("helixor: "));
    // When grabbing, questions are written as text to stderr instead of opening modal boxes that
    // would wait for a user.
    Prompter &prompter = grab ? static_cast<Prompter &>(console) : boxes;

    CHelixorApp helixor(settings, prompter);
    // A failed start returns 1 at once and skips ExitInstance.
    if (!helixor.InitInstance(cmd, !grab))
        return 1;
    CMainFrame *frame = helixor.mainFrame();
    // The boxes can take the frame as their parent only now, because the frame exists only after
    // InitInstance.
    boxes.setParent(frame);

    int status = 0;
    if (grab) {
        frame->resize(1600, 1000);
        frame->show();
        // Processing events lets the shown window lay itself out before the splitter widths are
        // set and the image is grabbed.
        QApplication::processEvents();
        frame->setSplitterWidths();
        if (cmd.grabDisplayType)
            frame->showDisplayType(cmd.grabDisplayType);
        if (!frame->grabTo(cmd.grabFile)) {
            std::fprintf(stderr, "helixor: cannot write '%s'\n", qPrintable(cmd.grabFile));
            status = 1;
        }
    } else {
        status = QApplication::exec();
    }
    helixor.ExitInstance();
    return status;
}
