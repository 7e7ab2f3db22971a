#pragma once

#include <QStringList>
#include <QTextStream>

namespace helixor::cli
{

// Exit codes of every command, GNU style.
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// One sub-command of helixor-cli ("info", "db", "instrument" ...). Each command
// lives in its own cli/<name>.cpp and registers itself with HELIXOR_CLI_COMMAND.
// args holds what follows the command name; out/err are stdout/stderr.
using CommandHandler = int (*)(const QStringList &args, QTextStream &out, QTextStream &err);

// What the command needs of the application object: a command that draws
// (fonts, pictures, PDF) needs the graphics system; the others start faster
// without loading it.
enum class Application { Graphics, Core };

struct Command {
    const char *name;
    const char *summary; // one line for the command list of --help
    CommandHandler handler;
    Application application;
};

class CommandRegistrar
{
public:
    CommandRegistrar(const char *name, const char *summary, CommandHandler handler,
                     Application application = Application::Graphics);
};

const QList<Command> &commands();

} // namespace helixor::cli

#define HELIXOR_CLI_COMMAND(name, summary, handler)                                                \
    static const ::helixor::cli::CommandRegistrar handler##_registrar(name, summary, handler)

// A command that draws nothing and runs on a plain core application.
#define HELIXOR_CLI_CORE_COMMAND(name, summary, handler)                                           \
    static const ::helixor::cli::CommandRegistrar handler##_registrar(                             \
        name, summary, handler, ::helixor::cli::Application::Core)
