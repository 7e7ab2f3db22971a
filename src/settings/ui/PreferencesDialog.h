#pragma once

#include "devices/PortList.h"
#include "settings/PreferencesModel.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace helixor
{

class Prompter;
class SettingsStore;

// The "Preferences" property sheet: seven pages over a PreferencesModel, which holds the rules.
// After OK, portChanges() tells the application which devices to reopen.
class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    // systemPorts: the system's serial ports (systemPortChoices() when not given); extraPorts:
    // ports the system does not list that the caller knows of (the port the instrument is on
    // now). Every port box offers both, and its own configured port.
    PreferencesDialog(SettingsStore &store, Prompter &prompter, QWidget *parent = nullptr);
    PreferencesDialog(SettingsStore &store, Prompter &prompter,
                      const QList<PortChoice> &systemPorts, const QList<PortChoice> &extraPorts,
                      QWidget *parent = nullptr);

    // Runs the search for the instrument's port (a modal dialog over parent) and
    // gives the port found, or an empty text.
    using PortFinder = std::function<QString(QWidget *parent)>;
    // Enables the instrument port's "Find"; without a finder it stays disabled.
    void setInstrumentPortFinder(PortFinder finder);
    // Enables the depth gauge port's "Find" the same way.
    void setDepthGaugePortFinder(PortFinder finder);
    QPushButton *instrumentFindButton() const { return m_dataPortFind; }
    QPushButton *depthGaugeFindButton() const { return m_cavitonPortFind; }

    PortChanges portChanges() const { return m_changes; }
    QTabWidget *tabs() const { return m_tabs; }

    void accept() override;

private:
    QWidget *buildGeneral();
    QWidget *buildDataManagement();
    QWidget *buildPrinting();
    QWidget *buildDefaults();
    QWidget *buildHydroEquipment();
    QWidget *buildCaviton();
    QWidget *buildSteelTesting();

    QComboBox *portBox(const QString &objectName, const QString &current);
    QComboBox *unitBox(const QString &objectName, int current);
    QCheckBox *check(const QString &text, bool on);
    QLineEdit *numberEdit(PreferencesModel::NumberField field, const QString &objectName);
    QButtonGroup *radios(const QStringList &texts, int checked, QWidget *owner, bool vertical);

    void pageChanged(int index);
    void findInstrumentPort();
    void findDepthGaugePort();
    void toModel();
    void goBackTo(PreferencesModel::NumberField field);

    PreferencesModel m_model;
    Prompter &m_prompter;
    QList<PortChoice> m_systemPorts;
    QList<PortChoice> m_extraPorts;
    QTabWidget *m_tabs = nullptr;
    int m_currentPage = 0;
    PortChanges m_changes;

    // General
    QComboBox *m_dataPort = nullptr;
    QPushButton *m_dataPortFind = nullptr;
    PortFinder m_instrumentPortFinder;
    QCheckBox *m_autoDisplayForm = nullptr;
    QCheckBox *m_autoAnalysis = nullptr;
    QButtonGroup *m_form = nullptr;
    QCheckBox *m_prefill = nullptr;
    QCheckBox *m_specMandatory = nullptr;
    // Data Management
    QLineEdit *m_dataDirectory = nullptr;
    QCheckBox *m_addFailed = nullptr;
    QCheckBox *m_customerSerialDate = nullptr;
    QCheckBox *m_separateDirs = nullptr;
    // Printing
    QCheckBox *m_autoprint = nullptr;
    QCheckBox *m_noBackground = nullptr;
    QCheckBox *m_printShopInfo = nullptr;
    QCheckBox *m_provincePostal = nullptr;
    // Defaults
    QComboBox *m_workingPressureUnits = nullptr;
    // Hydro Equipment
    QComboBox *m_gaugePort = nullptr;
    std::array<QCheckBox *, PortSettings::kJackets> m_jacketUse{};
    std::array<QComboBox *, PortSettings::kJackets> m_scalePort{};
    std::array<QLineEdit *, PortSettings::kJackets> m_jacketName{};
    QCheckBox *m_extPermExp = nullptr;
    QCheckBox *m_disableREE = nullptr;
    QButtonGroup *m_country = nullptr;
    QComboBox *m_hydroUnits = nullptr;
    QLineEdit *m_rejectPercent = nullptr;
    QLineEdit *m_testDuration = nullptr;
    // Caviton
    QComboBox *m_cavitonPort = nullptr;
    QPushButton *m_cavitonPortFind = nullptr;
    PortFinder m_depthGaugePortFinder;
    QButtonGroup *m_ktUnits = nullptr;
    // Steel Testing
    QCheckBox *m_usePipeMfg = nullptr;

    std::array<QLineEdit *, 6> m_numbers{};
};

} // namespace helixor
