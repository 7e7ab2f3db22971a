#pragma once

#include "CliCommand.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace helixor::cli
{

// The argument handling of one command: a QCommandLineParser that knows the
// command's usage lines, writes its --help from the options it was given, and
// answers a usage error in the same words and with the same exit code as
// every other command.
class CommandLine
{
public:
    // command as typed after helixor-cli ("info", "db save"); usage is the
    // complete "Usage: ..." line or lines; description stands between them and
    // the option list of --help, epilogue after it.
    CommandLine(QString command, QString usage, QString description = {}, QString epilogue = {});

    // Returned by parse() when the command is to go on.
    static constexpr int GoOn = -1;

    CommandLine &flag(const QString &name, const QString &description);
    CommandLine &option(const QString &name, const QString &valueName, const QString &description,
                        const QString &defaultValue = {});

    // GoOn, or the exit code to return at once: ExitOk after --help (printed
    // on out), ExitUsage after an unknown option or a missing value (said on err).
    int parse(const QStringList &args, QTextStream &out, QTextStream &err);

    // Says message (when not empty) and the usage lines on err; ExitUsage.
    int usageError(QTextStream &err, const QString &message = {}) const;

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    QStringList values(const QString &name) const { return m_parser.values(name); }
    QStringList operands() const { return m_parser.positionalArguments(); }

    // "helixor-cli info: ", the start of every line the command writes on err.
    QString prefix() const;
    QString helpText() const;
    // What went wrong in a failed parse, in our words for an unknown option.
    static QString errorText(const QCommandLineParser &parser);

private:
    QString m_command;
    QString m_usage;
    QString m_description;
    QString m_epilogue;
    QCommandLineParser m_parser;
};

// One JSON object on one line, as --json prints one per file.
void writeJsonLine(QTextStream &out, const QJsonObject &object);

// Rows as a table for a person to read: the headings, a rule, then the rows, each column as
// wide as its widest cell; line breaks inside a cell become blanks.
void writeTable(QTextStream &out, const QStringList &headings, const QList<QStringList> &rows);

} // namespace helixor::cli
