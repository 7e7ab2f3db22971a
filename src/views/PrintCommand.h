#pragma once

#include <QStringList>
#include <QTextStream>

namespace helixor
{

// "print FILE.vis --pdf OUT.pdf [--display-type N] [--log]": prints the
// inspection report of a data file to a PDF file. Needs a QGuiApplication
// (fonts). Exit status 0, 1 on failure, 2 on a usage error.
int runPrintCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace helixor
