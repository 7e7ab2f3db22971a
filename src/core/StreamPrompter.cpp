/*
 * Writes each message or question as one prefixed line, flushed at once, and answers every
 * question with its cautious choice without waiting for input.
 */
#include "core/StreamPrompter.h"

namespace helixor
{

StreamPrompter::StreamPrompter(QTextStream &stream, QString prefix)
    : m_stream(stream), m_prefix(std::move(prefix))
{
}

void StreamPrompter::write(const QString &line)
{
    // The lock keeps lines from concurrent callers whole and in one piece each, since every call
    // writes prefix, text and newline as separate pieces.
    std::lock_guard lock(m_mutex);
    m_stream << m_prefix << line << '\n';
    m_stream.flush();
}

void StreamPrompter::showMessage(const QString &text, Icon)
{
    write(text);
}

bool StreamPrompter::askYesNo(const QString &text, Icon)
{
    write(text + QStringLiteral(" [answered No]"));
    return false;
}

bool StreamPrompter::askOkCancel(const QString &text, Icon)
{
    write(text + QStringLiteral(" [answered Cancel]"));
    return false;
}

Prompter::Answer StreamPrompter::askYesNoCancel(const QString &text, Icon)
{
    write(text + QStringLiteral(" [answered Cancel]"));
    return Answer::Cancel;
}

} // namespace helixor
