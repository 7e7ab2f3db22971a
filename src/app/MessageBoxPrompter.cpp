/*
 * Asks the user Prompter questions through modal QMessageBox dialogs. Each public method picks a
 * button set and a default button, then calls run. run builds the box with the mapped icon and a
 * fixed title, and blocks in exec until a button is chosen. The method then turns the returned
 * button into the Prompter's result, testing only for the accepting button so that any other
 * outcome counts as the refusal.
 */
#include "app/MessageBoxPrompter.h"

#include <QMessageBox>

namespace helixor
{

namespace
{

// Error maps to Qt's Critical icon. The return after the switch covers a value outside the four
// enumerators and gives a box with no icon.
QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Returns exec's result, which is the StandardButton that closed the box, as an int for the
// callers to compare.
int run(QWidget *parent, const QString &text, Prompter::Icon icon,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Helixor"), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void MessageBoxPrompter::showMessage(const QString &text, Icon icon)
{
    run(m_parent, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxPrompter::askYesNo(const QString &text, Icon icon)
{
    // Any result but Yes counts as no, including a box closed without pressing a button.
    return run(m_parent, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool MessageBoxPrompter::askOkCancel(const QString &text, Icon icon)
{
    return run(m_parent, text, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

Prompter::Answer MessageBoxPrompter::askYesNoCancel(const QString &text, Icon icon)
{
    switch (run(m_parent, text, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel and any result that is neither Yes nor No map to Cancel.
    default:
        return Answer::Cancel;
    }
}

} // namespace helixor
