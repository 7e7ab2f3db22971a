#pragma once

#include "settings/SettingsValues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace helixor
{

class Prompter;
class SettingsStore;

// "Database Settings": where the database is and how the program uses it.
// After OK, exitRequired() tells the caller to close the database and the
// main window (the user has been told why).
class CDatabaseSettings : public QDialog
{
    Q_OBJECT
public:
    CDatabaseSettings(SettingsStore &settings, Prompter &prompter, const QString &dataFolder,
                      QWidget *parent = nullptr);

    bool exitRequired() const { return m_exitRequired; }
    // The stored values with the form's over them.
    DatabaseSettings values() const;

    // Widgets, for tests and the chooser.
    QRadioButton *defaultRadio() const { return m_default; }
    QRadioButton *dsnRadio() const { return m_odbc; }
    QLineEdit *dsnEdit() const { return m_dsn; }
    QPushButton *browseButton() const { return m_browse; }
    QLabel *pathLabel() const { return m_path; }
    QComboBox *frequencyCombo() const { return m_frequency; }
    QCheckBox *storeFilesCheck() const { return m_storeFiles; }
    QCheckBox *remindersCheck() const { return m_reminders; }

    // Takes a connect string returned by the data-source chooser.
    void applyChosenConnectString(const QString &connectString);

public slots:
    void accept() override;

private:
    void updateEnabled();
    void browse();

    SettingsStore &m_settings;
    Prompter &m_prompter;
    DatabaseSettings m_before;
    bool m_exitRequired = false;
    QRadioButton *m_default;
    QRadioButton *m_odbc;
    QLabel *m_path;
    QLineEdit *m_dsn;
    QPushButton *m_browse;
    QCheckBox *m_storeFiles;
    QCheckBox *m_showPrevious;
    QCheckBox *m_reminders;
    QComboBox *m_frequency;
};

} // namespace helixor
