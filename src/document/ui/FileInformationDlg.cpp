/*
 * Builds a dialog that shows each line FileInformation::lines returns for the given fields as its
 * own label in one group box, with a single Close button below the group.
 */
#include "document/ui/FileInformationDlg.h"

#include "document/DocumentFields.h"
#include "document/FileInformation.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CFileInformationDlg::CFileInformationDlg(const DocumentFields &fields, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Information"));
    auto *group = new QGroupBox(QStringLiteral("File Data Acquisition Information"), this);
    auto *groupLayout = new QVBoxLayout(group);
    for (const QString &line : FileInformation::lines(fields)) {
        auto *label = new QLabel(line, group);
        // The labels can be selected with the mouse, so a user can copy a line such as the
        // firmware version, but they cannot be edited.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        groupLayout->addWidget(label);
    }
    auto *buttons = new QDialogButtonBox(this);
    // The button has the accept role, so clicking it emits accepted, which the connect below turns
    // into accept(); as the default button it also answers the Enter key.
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

} // namespace helixor
