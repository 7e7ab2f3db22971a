/*
 * Builds the Database Settings dialog from a set of values and reads a new set back from its
 * controls. Connection type 0 is the local file and 1 the data source. The data-source name field
 * is enabled only while the data-source option is checked. Each reminder-interval item keeps its
 * day count as item data, so values() returns that number.
 */
#include "app/CDatabaseSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace helixor
{

CDatabaseSettings::CDatabaseSettings(const DatabaseSettingsValues &v, QWidget *parent)
    : QDialog(parent),
      m_localFile(new QRadioButton(QStringLiteral("Helixor database file on this computer"), this)),
      m_dataSource(new QRadioButton(QStringLiteral("ODBC data source:"), this)),
      m_dsn(new QLineEdit(v.dataSourceName, this)),
      m_storeFiles(new QCheckBox(QStringLiteral("Store files to database"), this)),
      m_showPrevious(new QCheckBox(QStringLiteral("Show previous inspections"), this)),
      m_reminders(new QCheckBox(QStringLiteral("Enable reminders to backup all data"), this)),
      m_frequency(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Database Settings"));
    // With a connection type other than 0 or 1, neither option starts checked; values() then gives
    // 0 unless the user picks the data source.
    m_localFile->setChecked(v.connectionType == 0);
    m_dataSource->setChecked(v.connectionType == 1);
    m_dsn->setEnabled(v.connectionType == 1);
    connect(m_dataSource, &QRadioButton::toggled, m_dsn, &QLineEdit::setEnabled);
    m_storeFiles->setChecked(v.storeFilesToDatabase);
    m_showPrevious->setChecked(v.showPreviousInspections);
    m_reminders->setChecked(v.backupRemindersEnabled);
    for (int days : kBackupReminderFrequencies)
        m_frequency->addItem(QString::number(days), days);
    // An interval missing from kBackupReminderFrequencies is appended as an extra item and
    // selected, so accepting unchanged keeps it.
    int index = m_frequency->findData(v.backupReminderFrequency);
    if (index < 0) { // a value set elsewhere stays as it is
        m_frequency->addItem(QString::number(v.backupReminderFrequency), v.backupReminderFrequency);
        index = m_frequency->count() - 1;
    }
    m_frequency->setCurrentIndex(index);

    auto *connection = new QGroupBox(QStringLiteral("Database Connection"), this);
    auto *c = new QVBoxLayout(connection);
    c->addWidget(m_localFile);
    c->addWidget(m_dataSource);
    c->addWidget(m_dsn);
    auto *backup = new QGroupBox(QStringLiteral("Backup"), this);
    auto *b = new QFormLayout(backup);
    b->addRow(m_reminders);
    b->addRow(QStringLiteral("Remind every (days):"), m_frequency);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(connection);
    layout->addWidget(m_storeFiles);
    layout->addWidget(m_showPrevious);
    layout->addWidget(backup);
    layout->addWidget(buttons);
}

DatabaseSettingsValues CDatabaseSettings::values() const
{
    DatabaseSettingsValues v;
    v.connectionType = m_dataSource->isChecked() ? 1 : 0;
    // The name is trimmed and returned even when the local file is chosen.
    v.dataSourceName = m_dsn->text().trimmed();
    v.storeFilesToDatabase = m_storeFiles->isChecked();
    v.showPreviousInspections = m_showPrevious->isChecked();
    v.backupRemindersEnabled = m_reminders->isChecked();
    v.backupReminderFrequency = m_frequency->currentData().toInt();
    return v;
}

} // namespace helixor
