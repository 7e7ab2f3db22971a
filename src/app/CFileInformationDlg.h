#pragma once

#include <QDialog>
#include <QStringList>

namespace helixor
{

// "File Information": the instrument and people of the open inspection.
class CFileInformationDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFileInformationDlg(const QStringList &lines, QWidget *parent = nullptr);
};

} // namespace helixor
