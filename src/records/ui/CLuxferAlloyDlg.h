#pragma once

#include "records/AlloyRule.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;

namespace helixor
{

class Prompter;

// "Luxfer Alloy Selection": which model a cylinder of the change-over years
// is, when the inspection does not say.
class CLuxferAlloyDlg : public QDialog
{
    Q_OBJECT
public:
    CLuxferAlloyDlg(const QList<AlloyModel> &models, Prompter &prompter, QWidget *parent = nullptr);

    // The chosen model ("Other" for a model not listed); empty before a choice.
    QString chosenModel() const;
    QString transitionText() const;
    QListWidget *modelList() const { return m_list; }

    // Runs the dialog: the choice, or nothing after Cancel.
    static std::optional<QString> choose(Prompter &prompter, QWidget *parent);

    void accept() override;

private:
    void showTransition();

    const QList<AlloyModel> &m_models;
    Prompter &m_prompter;
    QListWidget *m_list;
    QLabel *m_transition;
};

} // namespace helixor
