/*
 * Wraps QCommandLineParser for one helixor-cli sub-command. The constructor adds -h/--help, and
 * flag and option add more options and return the object, so calls chain. parse then either prints
 * help, reports a usage error with its exit code, or returns GoOn so the command carries on.
 * writeJsonLine and writeTable format command output as one JSON object per line or as aligned
 * text columns.
 */
#include "CommandLine.h"

#include <QJsonDocument>

namespace helixor::cli
{

namespace
{
const QString kHelp = QStringLiteral("help");
} // namespace

CommandLine::CommandLine(QString command, QString usage, QString description, QString epilogue)
    : m_command(std::move(command)), m_usage(std::move(usage)),
      m_description(std::move(description)), m_epilogue(std::move(epilogue))
{
    // Compacted short options: -ab is read as -a -b.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), kHelp},
                                          QStringLiteral("show this help and exit")));
}

CommandLine &CommandLine::flag(const QString &name, const QString &description)
{
    m_parser.addOption(QCommandLineOption(name, description));
    return *this;
}

CommandLine &CommandLine::option(const QString &name, const QString &valueName,
                                 const QString &description, const QString &defaultValue)
{
    m_parser.addOption(QCommandLineOption(name, description, valueName, defaultValue));
    return *this;
}

QString CommandLine::prefix() const
{
    return QStringLiteral("helixor-cli ") + m_command + QStringLiteral(": ");
}

QString CommandLine::helpText() const
{
    // The parser's own text starts with a usage line built from the program's
    // name alone; ours names the command, so only its option list is taken.
    const QString generated = m_parser.helpText();
    // The generated text starts with the program-name usage line, so only the part from the option
    // list on is kept.
    const qsizetype options = generated.indexOf(QStringLiteral("\nOptions:\n"));
    QString text = m_usage;
    if (!m_description.isEmpty())
        text += u'\n' + m_description;
    if (options >= 0) {
        QString list = generated.mid(options);
        // Operands are described in the usage and description already.
        const qsizetype arguments = list.indexOf(QStringLiteral("\nArguments:\n"));
        if (arguments >= 0)
            list.truncate(arguments + 1);
        text += list;
        if (!text.endsWith(u'\n'))
            text += u'\n';
    }
    if (!m_epilogue.isEmpty())
        text += u'\n' + m_epilogue;
    return text;
}

QString CommandLine::errorText(const QCommandLineParser &parser)
{
    // Only the first unknown option is named. A one-letter name gets one dash and a longer name
    // two: x gives "unknown option '-x'", and verbose gives "unknown option '--verbose'".
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    const QString &name = unknown.first();
    return QStringLiteral("unknown option '%1%2'")
        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
}

int CommandLine::parse(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The parser treats the first element as the program name, so "helixor-cli" is put in front of
    // the command's own arguments.
    if (!m_parser.parse(QStringList{QStringLiteral("helixor-cli")} + args))
        return usageError(err, errorText(m_parser));
    if (m_parser.isSet(kHelp)) {
        out << helpText();
        return ExitOk;
    }
    return GoOn;
}

int CommandLine::usageError(QTextStream &err, const QString &message) const
{
    if (!message.isEmpty())
        err << prefix() << message << '\n';
    // The usage text follows every error, even when no message is given.
    err << m_usage;
    return ExitUsage;
}

void writeJsonLine(QTextStream &out, const QJsonObject &object)
{
    // Compact output keeps each object on one line. The flush after it lets a reader of a pipe see
    // each line as soon as it is written.
    out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    out.flush();
}

void writeTable(QTextStream &out, const QStringList &headings, const QList<QStringList> &rows)
{
    // Column widths start from the headings and grow to the longest cell. Cells beyond the heading
    // count are dropped.
    QList<qsizetype> widths;
    for (const QString &h : headings)
        widths << h.size();
    for (const QStringList &r : rows)
        for (qsizetype c = 0; c < r.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], r[c].size());
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size() && c < widths.size(); ++c) {
            QString cell = cells[c];
            // Line breaks inside a cell become spaces, so each row stays on one line.
            cell.replace(u'\n', u' ').replace(u'\r', u' ');
            // The last cell is not padded, so lines have no trailing spaces, and columns are
            // separated by two spaces. For example, headings ID and Name with a row 7 and ACME
            // give widths 2 and 4, and the heading line reads "ID  Name".
            text += (c + 1 < cells.size() ? cell.leftJustified(widths[c]) : cell);
            if (c + 1 < cells.size())
                text += QStringLiteral("  ");
        }
        out << text << '\n';
    };
    line(headings);
    // The rule line has one run of dashes per column, as wide as that column.
    QStringList rule;
    for (qsizetype w : widths)
        rule << QString(w, u'-');
    line(rule);
    for (const QStringList &r : rows)
        line(r);
}

} // namespace helixor::cli
