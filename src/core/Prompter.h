#pragma once

#include <QString>

namespace helixor
{

// Everything the logic has to tell or ask the user goes through this interface,
// so that logic never includes a widget header and tests can read the exact texts.
class Prompter
{
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompter() = default;

    // A modal message with an OK button.
    virtual void showMessage(const QString &text, Icon icon = Icon::Information) = 0;
    // Yes/No question; true means Yes.
    virtual bool askYesNo(const QString &text, Icon icon = Icon::Question) = 0;
    // OK/Cancel question; true means OK.
    virtual bool askOkCancel(const QString &text, Icon icon = Icon::Question) = 0;
    // Yes/No/Cancel question (the save-modified prompt and the like).
    virtual Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) = 0;
};

} // namespace helixor
