#pragma once

#include <QString>
#include <QStringList>

namespace helixor
{

// The shell command the program was started with, and the options of this build.
struct CommandLine {
    enum class Shell { New, Open, Register, Unregister };

    Shell shell = Shell::New;
    QString file;            // Open: the data file to open
    QString grabFile;        // --grab FILE.png: render the main window and exit
    int grabDisplayType = 0; // --display-type N (0 = as the document has it)
    bool simulate = false;   // --simulate: the simulated instrument for this run
    // --automation: started for an automation client (by the session bus);
    // the window stays hidden until the client shows it.
    bool automation = false;
    bool showVersion = false;
    bool showHelp = false;
    QString error; // not empty: a usage error, exit status 2

    // The arguments after the program name.
    static CommandLine parse(const QStringList &arguments);
    static QString usage();

    // Open, print and print-to set the opened-by-shell flag; only Open exists here.
    bool openedByShell() const { return shell == Shell::Open; }
};

} // namespace helixor
