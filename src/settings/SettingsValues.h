#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace helixor
{

class SettingsStore;

// Typed views of the sections other code reads, each loaded and saved in one call. Every
// default is SettingsCatalogue's: a view built without load() holds the catalogue's defaults
// too, so no default is written down twice. A change of one value is a load, the change and a
// save.

// "Database": the connection and the backup reminder.
struct DatabaseSettings {
    int connectionType; // 0 the embedded database file, 1 a data source named by dsn
    QString dsn;
    bool storeFilesToDatabase;
    bool showPreviousInspections;
    bool enableBackupReminders;
    int backupReminderFrequency; // days
    QString nextBackupReminder;  // "NOT SET" until the first start, then a date (BackupReminder)
    QString reportColumns;
    QString reportColumnsWidth;

    DatabaseSettings(); // the catalogue's defaults

    // Reminders only apply to the embedded database file.
    bool backupRemindersActive() const { return enableBackupReminders && connectionType == 0; }

    static DatabaseSettings load(const SettingsStore &store);
    void save(SettingsStore &store) const;
    // Writes only the values that differ from the view as it was loaded.
    void save(SettingsStore &store, const DatabaseSettings &loaded) const;

private:
    struct Unread {
    };
    explicit DatabaseSettings(Unread) {}
};

// "Shop Information".
struct ShopInformation {
    int shopId;
    QString shopName, shopAddress1, shopAddress2, shopCityStateZip, shopState, shopZip,
        shopPhoneNumber, shopEMail, shopCode, rin;

    ShopInformation(); // the catalogue's defaults

    static ShopInformation load(const SettingsStore &store);
    void save(SettingsStore &store) const;
    // Writes only the values that differ from the view as it was loaded.
    void save(SettingsStore &store, const ShopInformation &loaded) const;

private:
    struct Unread {
    };
    explicit ShopInformation(Unread) {}
};

// "Preferences" and "Defaults": what a new inspection starts with and what the Preferences
// sheet edits.
struct PreferenceValues {
    // Data management
    QString dataDirectory; // always ends with a separator once loaded
    bool addFailedCommentToFileName;
    bool changeFileNameToCustomerSerialNo;
    bool storeFilesForEachCustomerInSepDirs;
    // General
    bool autoDisplayPSIFormIfPSINumberIsEntered;
    bool performAutoAnalysis;
    bool autoAccelViewInCalWizard;
    int useVIPFormInsteadOfPSI; // 0 Helixor, 1 VIP, 2 Simplified Hydro inspection form
    bool prefillWithNOTENTERED;
    bool dotSpecMandatory;
    // Printing
    bool autoprintFileOnFirstSave;
    bool noBackgroundOnPSIFormHeadings;
    bool printShopInfoOnPSIForm;
    bool printProvincePostalInsteadOfStateZip;
    int inspectionListPrintScale;  // percent, 50 to 200
    int printedGraphLineThickness; // pixels, 1 to 40
    int printedGraphFontSize;      // points
    int printedTextFontScale;      // percent
    // Hydro equipment
    bool enableExtPermExpMeasurementMode;
    int extPermExpMeasurementModeDurationSEC;
    bool disableHydroREE;
    int hydroRegulationsCountry; // 0 USA, 1 Canada
    int hydroDefaultUnits;       // 0 PSI, 1 BAR, 2 KPA
    QString defaultHydroTestDuration;
    QString defaultHydroRejectPercentPermanent;
    int hydroBarcodeLabelsToPrint; // 1 to 20
    // Caviton
    int ktUnits; // 0 in, 1 mm
    // Steel testing
    bool usePipeMfgSizeWaterCapMainScreen;
    // Not on the sheet
    bool enablePrintLogging;
    QString advMP;
    QString svcMP;
    // "Defaults"
    int psiWorkingPressureUnits; // 0 PSI, 1 BAR, 2 KPA

    PreferenceValues(); // the catalogue's defaults

    // Reads every value; the data directory gets its trailing separator and is created (a
    // folder that cannot be created is left for the first save to report).
    static PreferenceValues load(const SettingsStore &store);
    void save(SettingsStore &store) const;
    // Writes only the values that differ from the view as it was loaded.
    void save(SettingsStore &store, const PreferenceValues &loaded) const;

private:
    struct Unread {
    };
    explicit PreferenceValues(Unread) {}
};

// "Settings": serial ports and hydro jackets. Jacket n is index n - 1.
struct PortSettings {
    static constexpr int kJackets = 4;
    QString dataPort;                   // the inspection instrument
    QString dataPortCaviton;            // the depth gauge
    QString dataPortHydroPressureGauge; // the hydro pressure gauge
    std::array<QString, kJackets> dataPortHydroScale;
    std::array<QString, kJackets> hydroJacketName;
    int hydroJacketEnableMask; // bit n - 1 set: jacket n in use
    int previewPages;

    bool jacketEnabled(int index) const { return (hydroJacketEnableMask >> index) & 1; }

    PortSettings(); // the catalogue's defaults

    static PortSettings load(const SettingsStore &store);
    void save(SettingsStore &store) const;

private:
    struct Unread {
    };
    explicit PortSettings(Unread) {}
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

// How often a cylinder of one specification is retested, in months; 0 or less: never.
struct RetestInterval {
    QString specification; // as the inspection records hold it; empty for the shop's default
    int hydroMonths = 0;
    int eddyCurrentMonths = 0;

    bool operator==(const RetestInterval &) const = default;
};

// "Retest Intervals": the months between hydrostatic tests and between eddy-current
// inspections that the coming-due list counts with, and the specifications that differ.
struct RetestIntervals {
    static constexpr int kSpecifications = 20;
    int hydroMonths;
    int eddyCurrentMonths;
    QList<RetestInterval> specifications; // at most kSpecifications, each named once

    RetestIntervals(); // the catalogue's defaults

    // The intervals of a specification (compared trimmed, ignoring case), else the default.
    RetestInterval forSpecification(const QString &specification) const;

    // A specification's entry as stored: "SPEC,HYDRO,EDDY"; the months are the last two
    // fields, so a specification may itself hold commas.
    static QString entryText(const RetestInterval &interval);
    // Nothing for a text that is not such an entry (a hand-edited value is skipped, not
    // half-read).
    static std::optional<RetestInterval> parseEntry(const QString &text);

    // Entries that cannot be read, and repeats of a specification, are left out.
    static RetestIntervals load(const SettingsStore &store);
    // Writes every entry, and empties the stored numbers beyond them so that no old entry
    // comes back.
    void save(SettingsStore &store) const;

private:
    struct Unread {
    };
    explicit RetestIntervals(Unread) {}
};

// The last probe and calibration standard serial numbers entered per probe type.
QString lastProbeSerialNumber(const SettingsStore &store, int probeType);
void setLastProbeSerialNumber(SettingsStore &store, int probeType, const QString &serial);
QString lastCalStdSerialNumber(const SettingsStore &store, int probeType);
void setLastCalStdSerialNumber(SettingsStore &store, int probeType, const QString &serial);

} // namespace helixor
