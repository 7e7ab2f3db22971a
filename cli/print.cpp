// helixor-cli print: the inspection report of a data file as a PDF.

#include "CliCommand.h"

#include "views/PrintCommand.h"

namespace
{

int printCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return helixor::runPrintCommand(args, out, err);
}

} // namespace

HELIXOR_CLI_COMMAND("print", "print the inspection report of a data file to PDF", printCommand);
