/*
 * Declares the Prompter that answers through message boxes. The parent can be set after
 * construction, because main creates the prompter before the main window exists and sets it
 * afterwards.
 */
#pragma once

#include "core/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace helixor
{

// The desktop's modal message boxes, titled "Helixor", over the main window.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Icon icon = Icon::Question) override;
    bool askOkCancel(const QString &text, Icon icon = Icon::Question) override;
    Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) override;

private:
    // Held as a QPointer so that a destroyed parent reads as null, and a box then opens with no
    // parent.
    QPointer<QWidget> m_parent;
};

} // namespace helixor
