#pragma once

#include <QDialog>

namespace helixor
{

struct DocumentFields;

// "File Information": who recorded the open inspection with which program,
// instrument firmware, on-time and factory calibration date.
class CFileInformationDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFileInformationDlg(const DocumentFields &fields, QWidget *parent = nullptr);
};

} // namespace helixor
