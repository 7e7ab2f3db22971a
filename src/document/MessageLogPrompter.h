#pragma once

#include "core/Prompter.h"

#include <QStringList>

namespace helixor
{

// A prompter for programs without windows: collects every message and answers
// every question with No (nothing is changed on anyone's behalf).
class MessageLogPrompter final : public Prompter
{
public:
    void showMessage(const QString &text, Icon = Icon::Information) override { m_texts << text; }
    bool askYesNo(const QString &text, Icon = Icon::Question) override
    {
        m_texts << text;
        return false;
    }
    bool askOkCancel(const QString &text, Icon = Icon::Question) override
    {
        m_texts << text;
        return false;
    }
    Answer askYesNoCancel(const QString &text, Icon = Icon::Question) override
    {
        m_texts << text;
        return Answer::Cancel;
    }

    const QStringList &texts() const { return m_texts; }
    // Returns the texts collected so far and forgets them.
    QStringList take()
    {
        QStringList t = m_texts;
        m_texts.clear();
        return t;
    }

private:
    QStringList m_texts;
};

} // namespace helixor
