/*
 * Shows each given line as its own selectable label inside one group box, with a Close button that
 * accepts. An empty list leaves the group empty.
 */
#include "app/CFileInformationDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CFileInformationDlg::CFileInformationDlg(const QStringList &lines, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Information"));
    auto *group = new QGroupBox(QStringLiteral("File Data Acquisition Information"), this);
    auto *rows = new QVBoxLayout(group);
    for (const QString &line : lines) {
        auto *label = new QLabel(line, group);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(label);
    }
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    // Being the default button, Close also answers the Enter key.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

} // namespace helixor
