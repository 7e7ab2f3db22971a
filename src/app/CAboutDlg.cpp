/*
 * Builds the About dialog: the window icon at 48 by 48 pixels beside the version text, with an OK
 * button that accepts.
 */
#include "app/CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace helixor
{

CAboutDlg::CAboutDlg(const QString &versionLine, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Helixor"));
    auto *icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(48, 48));
    auto *text = new QLabel(versionLine, this);
    // The object name lets code find this label by name among the dialog's children.
    text->setObjectName(QStringLiteral("versionText"));
    // Mouse selection lets the user copy the version text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

} // namespace helixor
