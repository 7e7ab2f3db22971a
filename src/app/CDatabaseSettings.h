#pragma once

#include "shell/DatabaseSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace helixor
{

// Database Settings: where the shop database is, and the backup reminders.
class CDatabaseSettings : public QDialog
{
    Q_OBJECT
public:
    explicit CDatabaseSettings(const DatabaseSettingsValues &values, QWidget *parent = nullptr);
    DatabaseSettingsValues values() const;

private:
    QRadioButton *m_localFile;
    QRadioButton *m_dataSource;
    QLineEdit *m_dsn;
    QCheckBox *m_storeFiles;
    QCheckBox *m_showPrevious;
    QCheckBox *m_reminders;
    QComboBox *m_frequency;
};

} // namespace helixor
