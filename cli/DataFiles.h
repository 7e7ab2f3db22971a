#pragma once

#include "CommandLine.h"

#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"

#include <QStringList>

namespace helixor::cli
{

// The commands that take any number of data files read them one after another
// into one document: its trace arrays are allocated once, not per file.
class DataFiles
{
public:
    DataFiles() : m_doc(m_settings, m_prompter) {}

    // Opens path; false when it cannot be read, with the reason in take().
    bool open(const QString &path) { return m_doc.OnOpenDocument(path); }
    CHelixorDoc &doc() { return m_doc; }
    SettingsStore &settings() { return m_settings; }
    MessageLogPrompter &prompter() { return m_prompter; }
    // The document's messages since the last call.
    QStringList take() { return m_prompter.take(); }

private:
    SettingsStore m_settings;
    MessageLogPrompter m_prompter;
    CHelixorDoc m_doc;
};

// Where a command that writes one output per data file puts the output of
// input: the file of the same name with suffix (".csv", or empty to keep the
// input's) in folder.
QString outputInFolder(const QString &folder, const QString &input, const QString &suffix);

// The input and output of each file a command writes one output for: IN OUT,
// or with an output folder every operand into it (outputInFolder with
// suffix). Returns CommandLine::GoOn with jobs filled, or the exit code after
// the usage error or the message about the folder.
using OutputJobs = QList<QPair<QString, QString>>;
int outputJobs(const CommandLine &cl, const QString &folder, const QString &suffix,
               QTextStream &err, OutputJobs &jobs);

// Collapses a message of several lines into one, for output of a line per file.
QString oneLine(const QString &text);

} // namespace helixor::cli
