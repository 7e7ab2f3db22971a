/*
 * Builds the Database Settings form from the values loaded from the settings store, lets the user
 * choose between the default Access file and an ODBC DSN, optionally picked through the
 * data-source chooser, and on OK hands the merged values to DatabaseSettingsChange::apply. The
 * loaded values stay in m_before: the form starts from them, fields it has no widget for carry
 * over from them, and apply gets them to compare with the new ones. Apply's result is what
 * exitRequired() later reports.
 */
#include "database/ui/DatabaseSettingsDlg.h"

#include "core/Prompter.h"
#include "database/DatabaseSettingsChange.h"
#include "database/HelixorODBCDatabase.h"
#include "database/ui/DataSourceChooserDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace helixor
{

CDatabaseSettings::CDatabaseSettings(SettingsStore &settings, Prompter &prompter,
                                     const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter),
      m_before(DatabaseSettings::load(settings))
{
    setWindowTitle(QStringLiteral("Database Settings"));
    auto *layout = new QVBoxLayout(this);

    auto *connection = new QGroupBox(QStringLiteral("Database Connection"), this);
    auto *grid = new QGridLayout(connection);
    m_default = new QRadioButton(QStringLiteral("Default MS Access Database in ProgramData folder"),
                                 connection);
    // The path is dataFolder followed directly by the file name; no separator is added between
    // them.
    m_path = new QLabel(dataFolder + CHelixorODBCDatabase::databaseFileName(), connection);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_odbc = new QRadioButton(QStringLiteral("ODBC DSN"), connection);
    m_dsn = new QLineEdit(connection);
    m_browse = new QPushButton(QStringLiteral("Browse"), connection);
    grid->addWidget(m_default, 0, 0, 1, 2);
    grid->addWidget(m_path, 1, 0, 1, 2);
    grid->addWidget(m_odbc, 2, 0, 1, 2);
    grid->addWidget(m_dsn, 3, 0);
    grid->addWidget(m_browse, 3, 1);
    layout->addWidget(connection);

    auto *options = new QGroupBox(QStringLiteral("Database Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    m_storeFiles = new QCheckBox(
        QStringLiteral(
            "Store inspection results in database. Switches F8 to Save To Database function."),
        options);
    m_showPrevious =
        new QCheckBox(QStringLiteral("Show list of previous inspections if the current "
                                     "cylinder has been inspected already."),
                      options);
    auto *reminderRow = new QHBoxLayout;
    m_reminders =
        new QCheckBox(QStringLiteral("Enable reminders to backup all data. Remind every"), options);
    m_frequency = new QComboBox(options);
    m_frequency->setEditable(true);
    m_frequency->addItems(DatabaseSettingsChange::frequencyChoices());
    // The box is editable: the list offers the usual choices, and the validator limits typed text
    // to whole numbers from 1 to 36500.
    m_frequency->setValidator(new QIntValidator(1, 36500, m_frequency));
    reminderRow->addWidget(m_reminders);
    reminderRow->addWidget(m_frequency);
    reminderRow->addWidget(new QLabel(QStringLiteral("days."), options));
    reminderRow->addStretch();
    optionsLayout->addWidget(m_storeFiles);
    optionsLayout->addWidget(m_showPrevious);
    optionsLayout->addLayout(reminderRow);
    layout->addWidget(options);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDatabaseSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    (m_before.connectionType == 1 ? m_odbc : m_default)->setChecked(true);
    m_dsn->setText(m_before.dsn);
    m_storeFiles->setChecked(m_before.storeFilesToDatabase);
    m_showPrevious->setChecked(m_before.showPreviousInspections);
    m_reminders->setChecked(m_before.enableBackupReminders);
    m_frequency->setCurrentText(QString::number(m_before.backupReminderFrequency));
    // Only m_default's toggle is connected: the two radio buttons are exclusive, so choosing
    // either one toggles m_default and updates the widgets.
    connect(m_default, &QRadioButton::toggled, this, &CDatabaseSettings::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &CDatabaseSettings::browse);
    updateEnabled();
}

void CDatabaseSettings::updateEnabled()
{
    // The DSN edit and Browse follow the ODBC choice, while the path label, which only describes
    // the default file, is greyed out then.
    const bool odbc = m_odbc->isChecked();
    m_dsn->setEnabled(odbc);
    m_browse->setEnabled(odbc);
    m_path->setEnabled(!odbc);
}

void CDatabaseSettings::browse()
{
    CDataSourceChooserDlg chooser(this);
    if (chooser.exec() == QDialog::Accepted)
        applyChosenConnectString(chooser.connectString());
}

void CDatabaseSettings::applyChosenConnectString(const QString &connectString)
{
    // The field gets what dsnFieldFromConnectString makes of the chooser's string, not the string
    // itself.
    m_dsn->setText(DatabaseSettingsChange::dsnFieldFromConnectString(connectString));
}

DatabaseSettings CDatabaseSettings::values() const
{
    // Starting from m_before keeps every stored setting the form does not show.
    DatabaseSettings v = m_before;
    v.connectionType = m_odbc->isChecked() ? 1 : 0;
    v.dsn = m_dsn->text().trimmed();
    v.storeFilesToDatabase = m_storeFiles->isChecked();
    v.showPreviousInspections = m_showPrevious->isChecked();
    v.enableBackupReminders = m_reminders->isChecked();
    bool ok = false;
    const int days = m_frequency->currentText().trimmed().toInt(&ok);
    // Text that is not a positive whole number keeps the stored frequency: an empty box gives ok
    // false, and "0" fails days > 0.
    v.backupReminderFrequency = ok && days > 0 ? days : m_before.backupReminderFrequency;
    return v;
}

void CDatabaseSettings::accept()
{
    const DatabaseSettings v = values();
    // Returning before QDialog::accept keeps the dialog open after the warning, so nothing is
    // applied for an ODBC choice with a blank DSN.
    if (v.connectionType == 1 && v.dsn.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("Please enter the ODBC data source name."),
                               Prompter::Icon::Warning);
        return;
    }
    // Apply gets the new values, the old ones and today's date; the dialog closes whatever it
    // returns, with the result kept for exitRequired().
    m_exitRequired =
        DatabaseSettingsChange::apply(m_settings, v, m_before, QDate::currentDate(), m_prompter);
    QDialog::accept();
}

} // namespace helixor
