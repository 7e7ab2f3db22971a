#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace helixor
{

class SettingsStore;

// Typed views of the sections other code reads, each loaded and saved in one call with the
// defaults of SettingsCatalogue.

// "Database": the connection and the backup reminder.
struct DatabaseSettings {
    int connectionType = 0; // 0 the embedded database file, 1 a data source named by dsn
    QString dsn;
    bool storeFilesToDatabase = false;
    bool showPreviousInspections = true;
    bool enableBackupReminders = true;
    int backupReminderFrequency = 30; // days
    QString nextBackupReminder;       // "NOT SET" until the first start
    QString reportColumns;
    QString reportColumnsWidth;

    // Reminders only apply to the embedded database file.
    bool backupRemindersActive() const { return enableBackupReminders && connectionType == 0; }

    static DatabaseSettings load(const SettingsStore &store);
    void save(SettingsStore &store) const;
};

// "Shop Information".
struct ShopInformation {
    int shopId = 0;
    QString shopName, shopAddress1, shopAddress2, shopCityStateZip, shopState, shopZip,
        shopPhoneNumber, shopEMail, shopCode, rin;

    static ShopInformation load(const SettingsStore &store);
    void save(SettingsStore &store) const;
};

// "Preferences" and "Defaults": what a new inspection starts with and what the Preferences
// sheet edits.
struct PreferenceValues {
    // Data management
    QString dataDirectory; // always ends with a separator once loaded
    bool addFailedCommentToFileName = true;
    bool changeFileNameToCustomerSerialNo = true;
    bool storeFilesForEachCustomerInSepDirs = true;
    // General
    bool autoDisplayPSIFormIfPSINumberIsEntered = true;
    bool performAutoAnalysis = true;
    bool autoAccelViewInCalWizard = false;
    int useVIPFormInsteadOfPSI = 0; // 0 Helixor, 1 VIP, 2 Simplified Hydro inspection form
    bool prefillWithNOTENTERED = false;
    bool dotSpecMandatory = true;
    // Printing
    bool autoprintFileOnFirstSave = false;
    bool noBackgroundOnPSIFormHeadings = false;
    bool printShopInfoOnPSIForm = false;
    bool printProvincePostalInsteadOfStateZip = false;
    int inspectionListPrintScale = 75; // percent, 50 to 200
    int printedGraphLineThickness = 8; // pixels, 1 to 40
    int printedGraphFontSize = 6;      // points
    int printedTextFontScale = 120;    // percent
    // Hydro equipment
    bool enableExtPermExpMeasurementMode = true;
    int extPermExpMeasurementModeDurationSEC = 10;
    bool disableHydroREE = false;
    int hydroRegulationsCountry = 0; // 0 USA, 1 Canada
    int hydroDefaultUnits = 0;       // 0 PSI, 1 BAR, 2 KPA
    QString defaultHydroTestDuration;
    QString defaultHydroRejectPercentPermanent;
    int hydroBarcodeLabelsToPrint = 1; // 1 to 20
    // Caviton
    int ktUnits = 0; // 0 in, 1 mm
    // Steel testing
    bool usePipeMfgSizeWaterCapMainScreen = false;
    // Not on the sheet
    bool enablePrintLogging = false;
    QString advMP;
    QString svcMP;
    // "Defaults"
    int psiWorkingPressureUnits = 0; // 0 PSI, 1 BAR, 2 KPA

    // Reads every value; the data directory gets its trailing separator and is created (a
    // folder that cannot be created is left for the first save to report).
    static PreferenceValues load(const SettingsStore &store);
    void save(SettingsStore &store) const;
};

// "Settings": serial ports and hydro jackets. Jacket n is index n - 1.
struct PortSettings {
    static constexpr int kJackets = 4;
    QString dataPort;                   // the inspection instrument
    QString dataPortCaviton;            // the depth gauge
    QString dataPortHydroPressureGauge; // the hydro pressure gauge
    std::array<QString, kJackets> dataPortHydroScale;
    std::array<QString, kJackets> hydroJacketName;
    int hydroJacketEnableMask = 15; // bit n - 1 set: jacket n in use
    int previewPages = 0;

    bool jacketEnabled(int index) const { return (hydroJacketEnableMask >> index) & 1; }

    static PortSettings load(const SettingsStore &store);
    void save(SettingsStore &store) const;
};

// "Main Window": where the main window was and how its panes were split when it was last
// closed, as the window toolkit records them. Empty until then: the window starts maximised.
struct MainWindowLayout {
    QByteArray geometry;       // the frame's position, size and maximised state
    QByteArray state;          // tool bars and docked panes
    QByteArray outerSplitter;  // trace display and panel | information panel
    QByteArray leftSplitter;   // trace display | comment and instrument row
    QByteArray bottomSplitter; // comment | instrument pane

    bool isEmpty() const { return geometry.isEmpty(); }

    static MainWindowLayout load(const SettingsStore &store);
    void save(SettingsStore &store) const;
};

// The last probe and calibration standard serial numbers entered per probe type.
QString lastProbeSerialNumber(const SettingsStore &store, int probeType);
void setLastProbeSerialNumber(SettingsStore &store, int probeType, const QString &serial);
QString lastCalStdSerialNumber(const SettingsStore &store, int probeType);
void setLastCalStdSerialNumber(SettingsStore &store, int probeType, const QString &serial);

} // namespace helixor
