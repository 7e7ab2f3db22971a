/*
 * Asks which Luxfer cylinder model is in hand, listing the known models followed by Other. For the
 * current row it shows either the model's transition month or that the cylinder is 6061 alloy. OK
 * or a double-click closes the dialog only once a row is selected. choose runs the dialog modally
 * and hands back the chosen row's text, or nothing when it is cancelled.
 */
#include "records/ui/CLuxferAlloyDlg.h"

#include "core/Prompter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Appended after every model, so its row index equals the number of models, which showTransition
// relies on.
const QString kOther = QStringLiteral("Other");
}

CLuxferAlloyDlg::CLuxferAlloyDlg(const QList<AlloyModel> &models, Prompter &prompter,
                                 QWidget *parent)
    : QDialog(parent), m_models(models), m_prompter(prompter), m_list(new QListWidget(this)),
      m_transition(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Luxfer Alloy Selection"));
    // Rows follow the order of models, so a row index below models.size() is also an index into
    // m_models.
    for (const AlloyModel &m : models)
        m_list->addItem(m.name);
    m_list->addItem(kOther);
    auto *info = new QLabel(
        QStringLiteral(
            "Between 1987 and 1988, Luxfer Gas Cylinders discontinued use of 6351 aluminum alloy "
            "and began using a proprietary version of 6061 aluminum alloy for all its aluminum "
            "cylinder models manufactured in the United States. Please selected the cylinder "
            "model number below to determine the alloy type of this cylinder. Any current Luxfer "
            "models that do not appear on this list were never made from 6351 alloy in the first "
            "place and have always been made from Luxfer's proprietary 6061 alloy. Please choose "
            "'Other' in this case."),
        this);
    info->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLuxferAlloyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLuxferAlloyDlg::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showTransition(); });
    // A double-click goes through the accept override, so an empty choice is refused here as well.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_transition);
    layout->addWidget(info);
    layout->addWidget(buttons);
    resize(420, 460);
}

QString CLuxferAlloyDlg::chosenModel() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item counts only while it is selected, so a current row the user has deselected
    // gives an empty string.
    return item && item->isSelected() ? item->text() : QString();
}

QString CLuxferAlloyDlg::transitionText() const
{
    return m_transition->text();
}

void CLuxferAlloyDlg::showTransition()
{
    const int row = m_list->currentRow();
    // There is no current row, for example before the first click, so the label is cleared.
    if (row < 0) {
        m_transition->clear();
        return;
    }
    // This is the Other row.
    if (row >= m_models.size()) {
        m_transition->setText(QStringLiteral("6061 Alloy"));
        return;
    }
    m_transition->setText(QStringLiteral("Transition Date: ") +
                          m_models.at(row).transition.toString(QStringLiteral("MM/yyyy")));
}

void CLuxferAlloyDlg::accept()
{
    if (chosenModel().isEmpty()) {
        // The dialog stays open until a row is chosen or it is cancelled.
        m_prompter.showMessage(
            QStringLiteral("Please choose the cylinder model from the list and click OK, if the "
                           "cylinder model does not appear on the list please choose Other."),
            Prompter::Icon::Warning);
        return;
    }
    QDialog::accept();
}

std::optional<QString> CLuxferAlloyDlg::choose(Prompter &prompter, QWidget *parent)
{
    CLuxferAlloyDlg dlg(luxferAlloyModels(), prompter, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.chosenModel();
}

} // namespace helixor
