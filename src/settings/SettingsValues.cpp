#include "settings/SettingsValues.h"

#include "core/AppPaths.h"
#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"

#include <QDir>

namespace helixor
{

namespace
{

// Reads and writes one section with the table's defaults.
class Section
{
public:
    Section(const SettingsStore &store, QString name) : m_read(&store), m_name(std::move(name)) {}
    Section(SettingsStore &store, QString name)
        : m_read(&store), m_write(&store), m_name(std::move(name))
    {
    }

    int integer(const char *key) const
    {
        return SettingsCatalogue::readInt(*m_read, m_name, QLatin1String(key));
    }
    bool flag(const char *key) const { return integer(key) != 0; }
    QString text(const char *key) const
    {
        return SettingsCatalogue::readText(*m_read, m_name, QLatin1String(key));
    }
    QString text(const QString &key) const
    {
        return SettingsCatalogue::readText(*m_read, m_name, key);
    }

    void put(const char *key, int value) { m_write->writeInt(m_name, QLatin1String(key), value); }
    void put(const char *key, bool value) { put(key, value ? 1 : 0); }
    void put(const char *key, const QString &value) { put(QLatin1String(key), value); }
    void put(const QString &key, const QString &value) { m_write->writeString(m_name, key, value); }

private:
    const SettingsStore *m_read;
    SettingsStore *m_write = nullptr;
    QString m_name;
};

QString numbered(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).replace(QStringLiteral("%d"), QString::number(n));
}

} // namespace

DatabaseSettings DatabaseSettings::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::databaseSection());
    DatabaseSettings v;
    v.connectionType = s.integer("ConnectionType");
    v.dsn = s.text("DSN");
    v.storeFilesToDatabase = s.flag("Store Files To Database");
    v.showPreviousInspections = s.flag("Show Previous Inspections");
    v.enableBackupReminders = s.flag("Enable Backup Reminders");
    v.backupReminderFrequency = s.integer("Backup Reminder Frequency");
    v.nextBackupReminder = s.text("Next Backup Reminder");
    v.reportColumns = s.text("ReportColumns");
    v.reportColumnsWidth = s.text("ReportColumnsWidth");
    return v;
}

void DatabaseSettings::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::databaseSection());
    s.put("ConnectionType", connectionType);
    s.put("DSN", dsn);
    s.put("Store Files To Database", storeFilesToDatabase);
    s.put("Show Previous Inspections", showPreviousInspections);
    s.put("Enable Backup Reminders", enableBackupReminders);
    s.put("Backup Reminder Frequency", backupReminderFrequency);
    s.put("Next Backup Reminder", nextBackupReminder);
    s.put("ReportColumns", reportColumns);
    s.put("ReportColumnsWidth", reportColumnsWidth);
}

ShopInformation ShopInformation::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::shopInformationSection());
    ShopInformation v;
    v.shopId = s.integer("ShopID");
    v.shopName = s.text("ShopName");
    v.shopAddress1 = s.text("ShopAddress1");
    v.shopAddress2 = s.text("ShopAddress2");
    v.shopCityStateZip = s.text("ShopCityStateZip");
    v.shopState = s.text("ShopState");
    v.shopZip = s.text("ShopZip");
    v.shopPhoneNumber = s.text("ShopPhoneNumber");
    v.shopEMail = s.text("ShopEMail");
    v.shopCode = s.text("ShopCode");
    v.rin = s.text("RIN");
    return v;
}

void ShopInformation::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::shopInformationSection());
    s.put("ShopID", shopId);
    s.put("ShopName", shopName);
    s.put("ShopAddress1", shopAddress1);
    s.put("ShopAddress2", shopAddress2);
    s.put("ShopCityStateZip", shopCityStateZip);
    s.put("ShopState", shopState);
    s.put("ShopZip", shopZip);
    s.put("ShopPhoneNumber", shopPhoneNumber);
    s.put("ShopEMail", shopEMail);
    s.put("ShopCode", shopCode);
    s.put("RIN", rin);
}

PreferenceValues PreferenceValues::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::preferencesSection());
    PreferenceValues v;
    v.dataDirectory = AppPaths::withTrailingSeparator(s.text("Data Directory"));
    // Only an absolute folder is created: a path restored from another system's backup
    // ("C:\Helixor\Data\" here) would otherwise become a folder of that name wherever the
    // program happens to run.
    if (QDir::isAbsolutePath(v.dataDirectory))
        QDir().mkpath(v.dataDirectory);
    v.addFailedCommentToFileName = s.flag("AddFailedCommentToFileName");
    v.changeFileNameToCustomerSerialNo = s.flag("ChangeFileNameToCustomerSerialNo");
    v.storeFilesForEachCustomerInSepDirs = s.flag("StoreFilesForEachCustomerInSepDirs");
    v.autoDisplayPSIFormIfPSINumberIsEntered = s.flag("AutoDisplayPSIFormIfPSINumberIsEntered");
    v.performAutoAnalysis = s.flag("PerformAutoAnalysis");
    v.autoAccelViewInCalWizard = s.flag("AutoAccelViewInCalWizard");
    v.useVIPFormInsteadOfPSI = s.integer("UseVIPFormInsteadOfPSI");
    v.prefillWithNOTENTERED = s.flag("PrefillWithNOTENTERED");
    v.dotSpecMandatory = s.flag("DOTSpecMandatory");
    v.autoprintFileOnFirstSave = s.flag("Autoprint File On First Save");
    v.noBackgroundOnPSIFormHeadings = s.flag("No Background on PSI Form Headings");
    v.printShopInfoOnPSIForm = s.flag("Print Shop Info On PSI Form");
    v.printProvincePostalInsteadOfStateZip = s.flag("PrintProvincePostalInsteadOfStateZip");
    v.inspectionListPrintScale = s.integer("Inspection List Print Scale");
    v.printedGraphLineThickness = s.integer("Printed Graph Line Thickness");
    v.printedGraphFontSize = s.integer("Printed Graph Font Size");
    v.printedTextFontScale = s.integer("Printed Text Font Scale");
    v.enableExtPermExpMeasurementMode = s.flag("EnableExtPermExpMeasurementMode");
    v.extPermExpMeasurementModeDurationSEC = s.integer("ExtPermExpMeasurementModeDurationSEC");
    v.disableHydroREE = s.flag("DisableHydroREE");
    v.hydroRegulationsCountry = s.integer("HydroRegulationsCountry");
    v.hydroDefaultUnits = s.integer("HydroDefaultUnits");
    v.defaultHydroTestDuration = s.text("DefaultHydroTestDuration");
    v.defaultHydroRejectPercentPermanent = s.text("DefaultHydroRejectPercentPermanent");
    v.hydroBarcodeLabelsToPrint = s.integer("HydroBarcodeLabelsToPrint");
    v.ktUnits = s.integer("KT Units");
    v.usePipeMfgSizeWaterCapMainScreen = s.flag("UsePipeMfgSizeWaterCapMainScreen");
    v.enablePrintLogging = s.flag("EnablePrintLogging");
    v.advMP = s.text("AdvMP");
    v.svcMP = s.text("SvcMP");
    v.psiWorkingPressureUnits =
        Section(store, SettingsCatalogue::defaultsSection()).integer("PSIWorkingPressureUnits");
    return v;
}

void PreferenceValues::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::preferencesSection());
    s.put("Data Directory", dataDirectory);
    s.put("AddFailedCommentToFileName", addFailedCommentToFileName);
    s.put("ChangeFileNameToCustomerSerialNo", changeFileNameToCustomerSerialNo);
    s.put("StoreFilesForEachCustomerInSepDirs", storeFilesForEachCustomerInSepDirs);
    s.put("AutoDisplayPSIFormIfPSINumberIsEntered", autoDisplayPSIFormIfPSINumberIsEntered);
    s.put("PerformAutoAnalysis", performAutoAnalysis);
    s.put("AutoAccelViewInCalWizard", autoAccelViewInCalWizard);
    s.put("UseVIPFormInsteadOfPSI", useVIPFormInsteadOfPSI);
    s.put("PrefillWithNOTENTERED", prefillWithNOTENTERED);
    s.put("DOTSpecMandatory", dotSpecMandatory);
    s.put("Autoprint File On First Save", autoprintFileOnFirstSave);
    s.put("No Background on PSI Form Headings", noBackgroundOnPSIFormHeadings);
    s.put("Print Shop Info On PSI Form", printShopInfoOnPSIForm);
    s.put("PrintProvincePostalInsteadOfStateZip", printProvincePostalInsteadOfStateZip);
    s.put("Inspection List Print Scale", inspectionListPrintScale);
    s.put("Printed Graph Line Thickness", printedGraphLineThickness);
    s.put("Printed Graph Font Size", printedGraphFontSize);
    s.put("Printed Text Font Scale", printedTextFontScale);
    s.put("EnableExtPermExpMeasurementMode", enableExtPermExpMeasurementMode);
    s.put("ExtPermExpMeasurementModeDurationSEC", extPermExpMeasurementModeDurationSEC);
    s.put("DisableHydroREE", disableHydroREE);
    s.put("HydroRegulationsCountry", hydroRegulationsCountry);
    s.put("HydroDefaultUnits", hydroDefaultUnits);
    s.put("DefaultHydroTestDuration", defaultHydroTestDuration);
    s.put("DefaultHydroRejectPercentPermanent", defaultHydroRejectPercentPermanent);
    s.put("HydroBarcodeLabelsToPrint", hydroBarcodeLabelsToPrint);
    s.put("KT Units", ktUnits);
    s.put("UsePipeMfgSizeWaterCapMainScreen", usePipeMfgSizeWaterCapMainScreen);
    s.put("EnablePrintLogging", enablePrintLogging);
    s.put("AdvMP", advMP);
    s.put("SvcMP", svcMP);
    Section(store, SettingsCatalogue::defaultsSection())
        .put("PSIWorkingPressureUnits", psiWorkingPressureUnits);
}

PortSettings PortSettings::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::settingsSection());
    PortSettings v;
    v.dataPort = s.text("DataPort");
    v.dataPortCaviton = s.text("DataPortCaviton");
    v.dataPortHydroPressureGauge = s.text("DataPortHydroPressureGauge");
    for (int i = 0; i < kJackets; ++i) {
        v.dataPortHydroScale[i] = s.text(numbered("DataPortHydroScale%d", i + 1));
        v.hydroJacketName[i] = s.text(numbered("HydroJacketName%d", i + 1));
    }
    v.hydroJacketEnableMask = s.integer("HydroJacketEnableMask");
    v.previewPages = s.integer("PreviewPages");
    return v;
}

void PortSettings::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::settingsSection());
    s.put("DataPort", dataPort);
    s.put("DataPortCaviton", dataPortCaviton);
    s.put("DataPortHydroPressureGauge", dataPortHydroPressureGauge);
    for (int i = 0; i < kJackets; ++i) {
        s.put(numbered("DataPortHydroScale%d", i + 1), dataPortHydroScale[i]);
        s.put(numbered("HydroJacketName%d", i + 1), hydroJacketName[i]);
    }
    s.put("HydroJacketEnableMask", hydroJacketEnableMask);
    s.put("PreviewPages", previewPages);
}

namespace
{
QByteArray fromBase64(const QString &text)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A hand-edited value that is not Base64 counts as never saved.
    return decoded ? *decoded : QByteArray();
}
} // namespace

MainWindowLayout MainWindowLayout::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::mainWindowSection());
    MainWindowLayout v;
    v.geometry = fromBase64(s.text("Geometry"));
    v.state = fromBase64(s.text("State"));
    v.outerSplitter = fromBase64(s.text("OuterSplitter"));
    v.leftSplitter = fromBase64(s.text("LeftSplitter"));
    v.bottomSplitter = fromBase64(s.text("BottomSplitter"));
    return v;
}

void MainWindowLayout::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::mainWindowSection());
    s.put("Geometry", QString::fromLatin1(geometry.toBase64()));
    s.put("State", QString::fromLatin1(state.toBase64()));
    s.put("OuterSplitter", QString::fromLatin1(outerSplitter.toBase64()));
    s.put("LeftSplitter", QString::fromLatin1(leftSplitter.toBase64()));
    s.put("BottomSplitter", QString::fromLatin1(bottomSplitter.toBase64()));
}

QString lastProbeSerialNumber(const SettingsStore &store, int probeType)
{
    if (probeType < 0)
        return {};
    return Section(store, SettingsCatalogue::probeSerialSection())
        .text(numbered("ProbeType%d", probeType));
}

void setLastProbeSerialNumber(SettingsStore &store, int probeType, const QString &serial)
{
    if (probeType < 0)
        return;
    Section(store, SettingsCatalogue::probeSerialSection())
        .put(numbered("ProbeType%d", probeType), serial);
}

QString lastCalStdSerialNumber(const SettingsStore &store, int probeType)
{
    if (probeType < 0)
        return {};
    return Section(store, SettingsCatalogue::calStdSerialSection())
        .text(numbered("ProbeType%d", probeType));
}

void setLastCalStdSerialNumber(SettingsStore &store, int probeType, const QString &serial)
{
    if (probeType < 0)
        return;
    Section(store, SettingsCatalogue::calStdSerialSection())
        .put(numbered("ProbeType%d", probeType), serial);
}

} // namespace helixor
