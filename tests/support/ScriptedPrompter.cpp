/*
 * Implements a test Prompter that records each text it shows, with its kind, icon and answer, and
 * answers questions from a queue of scripted answers. Every public prompt goes through next, which
 * holds the mutex. For a question, next takes the front scripted answer, or the default answer
 * once the queue is empty; a plain message gets Ok and leaves the queue alone. next then appends
 * an Entry. The query methods copy the recorded entries under the same lock, so a test thread can
 * read them while another thread prompts.
 */
#include "support/ScriptedPrompter.h"

namespace helixor
{

ScriptedPrompter::Answer ScriptedPrompter::next(Kind kind, const QString &text, Icon icon,
                                                Answer fallback)
{
    std::lock_guard lock(m_mutex);
    Answer a = fallback;
    // Messages never consume the script, so a scripted answer stays queued for the next real
    // question.
    if (kind != Kind::Message) {
        if (!m_script.empty()) {
            a = m_script.front();
            m_script.pop_front();
        } else {
            a = m_default;
        }
    }
    m_entries.append({kind, text, icon, a});
    return a;
}

void ScriptedPrompter::showMessage(const QString &text, Icon icon)
{
    next(Kind::Message, text, icon, Answer::Ok);
}

bool ScriptedPrompter::askYesNo(const QString &text, Icon icon)
{
    const Answer a = next(Kind::YesNo, text, icon, Answer::Yes);
    // A scripted Ok also counts as yes, and a scripted Yes counts as ok in askOkCancel, so one
    // script list can answer both kinds of question.
    return a == Answer::Yes || a == Answer::Ok;
}

bool ScriptedPrompter::askOkCancel(const QString &text, Icon icon)
{
    const Answer a = next(Kind::OkCancel, text, icon, Answer::Ok);
    return a == Answer::Ok || a == Answer::Yes;
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(const QString &text, Icon icon)
{
    // The answer is returned as given, so a scripted Cancel reaches the caller unchanged.
    return next(Kind::YesNoCancel, text, icon, Answer::Yes);
}

void ScriptedPrompter::script(std::initializer_list<Answer> answers)
{
    std::lock_guard lock(m_mutex);
    // Answers are appended, so repeated calls extend the queue rather than replace it.
    m_script.insert(m_script.end(), answers.begin(), answers.end());
}

void ScriptedPrompter::setDefaultAnswer(Answer a)
{
    std::lock_guard lock(m_mutex);
    m_default = a;
}

QList<ScriptedPrompter::Entry> ScriptedPrompter::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

QStringList ScriptedPrompter::texts() const
{
    std::lock_guard lock(m_mutex);
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}

QString ScriptedPrompter::lastText() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.isEmpty() ? QString() : m_entries.last().text;
}

int ScriptedPrompter::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

void ScriptedPrompter::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    // Unused scripted answers are dropped along with the record, but the default answer set by
    // setDefaultAnswer is kept.
    m_script.clear();
}

} // namespace helixor
