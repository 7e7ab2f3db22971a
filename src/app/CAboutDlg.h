#pragma once

#include <QDialog>

namespace helixor
{

// The About box: the program's name and version text.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(const QString &versionLine, QWidget *parent = nullptr);
};

} // namespace helixor
