#pragma once

#include "core/Prompter.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <mutex>

namespace helixor
{

// A Prompter for tests: records every text it is shown, in order, and answers
// questions from a script. When the script runs dry it gives the default answer.
// Safe to call from any thread.
class ScriptedPrompter final : public Prompter
{
public:
    enum class Kind { Message, YesNo, OkCancel, YesNoCancel };

    struct Entry {
        Kind kind;
        QString text;
        Icon icon;
        Answer answer; // what was answered (Ok for a plain message)
    };

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Icon icon = Icon::Question) override;
    bool askOkCancel(const QString &text, Icon icon = Icon::Question) override;
    Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) override;

    // Queues the answers to the next questions, in order.
    void script(std::initializer_list<Answer> answers);
    void setDefaultAnswer(Answer a);

    QList<Entry> entries() const;
    QStringList texts() const; // every text, messages and questions alike
    QString lastText() const;  // empty when nothing was shown
    int count() const;
    void clear();

private:
    Answer next(Kind kind, const QString &text, Icon icon, Answer fallback);

    mutable std::mutex m_mutex;
    std::deque<Answer> m_script;
    Answer m_default = Answer::Yes;
    QList<Entry> m_entries;
};

} // namespace helixor
