/*
 * Turns sections of the SettingsStore into typed structs and back. Section binds one section name
 * to an optional store and takes every default from SettingsCatalogue. Each struct has a read
 * function that fills all of its fields from a Section, and a write function that passes member
 * pointers to Writer. The default constructors read from a Section with no store, which yields the
 * catalogue's defaults. load() builds the struct through the Unread constructor, which leaves
 * fields unset, and then reads every field from the store. A change follows one order: load, edit
 * the fields, then save(store, loaded), so that only the edited values are written.
 */
#include "settings/SettingsValues.h"

#include "core/AppPaths.h"
#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"

#include <QDir>

namespace helixor
{

namespace
{

// Reads and writes one section with the table's defaults. Without a store to read, every value
// reads as its default.
class Section
{
public:
    // With no store, reads return the catalogue's defaults; put() must not be called on such a
    // Section.
    explicit Section(QString name) : m_name(std::move(name)) {}
    // Read-only: put() needs the constructor that takes a mutable store.
    Section(const SettingsStore &store, QString name) : m_read(&store), m_name(std::move(name)) {}
    Section(SettingsStore &store, QString name)
        : m_read(&store), m_write(&store), m_name(std::move(name))
    {
    }

    int integer(const char *key) const
    {
        const QString name = QLatin1String(key);
        return m_read ? SettingsCatalogue::readInt(*m_read, m_name, name)
                      : SettingsCatalogue::defaultInt(m_name, name);
    }
    // Any nonzero stored integer counts as set; for example, a hand-written 2 reads as true.
    bool flag(const char *key) const { return integer(key) != 0; }
    QString text(const char *key) const { return text(QString(QLatin1String(key))); }
    QString text(const QString &key) const
    {
        return m_read ? SettingsCatalogue::readText(*m_read, m_name, key)
                      : SettingsCatalogue::defaultText(m_name, key);
    }

    void put(const char *key, int value) { m_write->writeInt(m_name, QLatin1String(key), value); }
    // A bool is stored as the integer 1 or 0, which flag() reads back.
    void put(const char *key, bool value) { put(key, value ? 1 : 0); }
    void put(const char *key, const QString &value) { put(QLatin1String(key), value); }
    void put(const QString &key, const QString &value) { m_write->writeString(m_name, key, value); }

private:
    const SettingsStore *m_read = nullptr;
    SettingsStore *m_write = nullptr;
    QString m_name;
};

QString numbered(const char *pattern, int n)
{
    // Every "%d" in the pattern is replaced, so ("ProbeType%d", 3) gives "ProbeType3".
    return QString::fromLatin1(pattern).replace(QStringLiteral("%d"), QString::number(n));
}

// Writes the values of a typed view into one section; with the view as it was loaded given,
// only the values that differ from it, so that changing one value leaves the others, and the
// defaults nobody wrote, as they are in the store.
template <class View> class Writer
{
public:
    Writer(SettingsStore &store, const QString &section, const View &view, const View *loaded)
        : m_section(store, section), m_view(view), m_loaded(loaded)
    {
    }

    // The field's type picks the Section::put overload, so an int, bool or QString member is
    // stored as an integer, 1 or 0, or text. Without a loaded view, every field is written; with
    // one, a field is written only when its value differs.
    template <class Field> void put(const char *key, Field View::*field)
    {
        if (!m_loaded || m_loaded->*field != m_view.*field)
            m_section.put(key, m_view.*field);
    }

private:
    Section m_section;
    // A reference: the view must outlive the Writer, which each write function keeps local.
    const View &m_view;
    const View *m_loaded;
};

// load() starts from an Unread view whose int and bool fields hold no value, so this must assign
// every field of the struct.
void read(DatabaseSettings &v, const Section &s)
{
    v.connectionType = s.integer("ConnectionType");
    v.dsn = s.text("DSN");
    v.storeFilesToDatabase = s.flag("Store Files To Database");
    v.showPreviousInspections = s.flag("Show Previous Inspections");
    v.enableBackupReminders = s.flag("Enable Backup Reminders");
    v.backupReminderFrequency = s.integer("Backup Reminder Frequency");
    v.nextBackupReminder = s.text("Next Backup Reminder");
    v.reportColumns = s.text("ReportColumns");
    v.reportColumnsWidth = s.text("ReportColumnsWidth");
}

} // namespace

DatabaseSettings::DatabaseSettings()
{
    // With no store, the Section hands back the catalogue's default for every key.
    read(*this, Section(SettingsCatalogue::databaseSection()));
}

DatabaseSettings DatabaseSettings::load(const SettingsStore &store)
{
    // Unread skips the default reads, since every field is overwritten from the store just below.
    DatabaseSettings v{Unread()};
    read(v, Section(store, SettingsCatalogue::databaseSection()));
    return v;
}

namespace
{
// A null loaded view writes all nine values. With a loaded view, only the changed ones are
// written, so a value still at its default stays absent from the store.
void write(const DatabaseSettings &v, SettingsStore &store, const DatabaseSettings *loaded)
{
    Writer w(store, SettingsCatalogue::databaseSection(), v, loaded);
    w.put("ConnectionType", &DatabaseSettings::connectionType);
    w.put("DSN", &DatabaseSettings::dsn);
    w.put("Store Files To Database", &DatabaseSettings::storeFilesToDatabase);
    w.put("Show Previous Inspections", &DatabaseSettings::showPreviousInspections);
    w.put("Enable Backup Reminders", &DatabaseSettings::enableBackupReminders);
    w.put("Backup Reminder Frequency", &DatabaseSettings::backupReminderFrequency);
    w.put("Next Backup Reminder", &DatabaseSettings::nextBackupReminder);
    w.put("ReportColumns", &DatabaseSettings::reportColumns);
    w.put("ReportColumnsWidth", &DatabaseSettings::reportColumnsWidth);
}
} // namespace

void DatabaseSettings::save(SettingsStore &store) const
{
    write(*this, store, nullptr);
}

void DatabaseSettings::save(SettingsStore &store, const DatabaseSettings &loaded) const
{
    write(*this, store, &loaded);
}

namespace
{
// As with the other read functions, every field must be assigned here, because load() starts from
// an Unread view.
void read(ShopInformation &v, const Section &s)
{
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
}
} // namespace

ShopInformation::ShopInformation()
{
    read(*this, Section(SettingsCatalogue::shopInformationSection()));
}

ShopInformation ShopInformation::load(const SettingsStore &store)
{
    ShopInformation v{Unread()};
    read(v, Section(store, SettingsCatalogue::shopInformationSection()));
    return v;
}

namespace
{
void write(const ShopInformation &v, SettingsStore &store, const ShopInformation *loaded)
{
    Writer w(store, SettingsCatalogue::shopInformationSection(), v, loaded);
    w.put("ShopID", &ShopInformation::shopId);
    w.put("ShopName", &ShopInformation::shopName);
    w.put("ShopAddress1", &ShopInformation::shopAddress1);
    w.put("ShopAddress2", &ShopInformation::shopAddress2);
    w.put("ShopCityStateZip", &ShopInformation::shopCityStateZip);
    w.put("ShopState", &ShopInformation::shopState);
    w.put("ShopZip", &ShopInformation::shopZip);
    w.put("ShopPhoneNumber", &ShopInformation::shopPhoneNumber);
    w.put("ShopEMail", &ShopInformation::shopEMail);
    w.put("ShopCode", &ShopInformation::shopCode);
    w.put("RIN", &ShopInformation::rin);
}
} // namespace

void ShopInformation::save(SettingsStore &store) const
{
    write(*this, store, nullptr);
}

void ShopInformation::save(SettingsStore &store, const ShopInformation &loaded) const
{
    write(*this, store, &loaded);
}

namespace
{
void read(PreferenceValues &v, const Section &s, const Section &defaults)
{
    // A trailing separator is added to whatever is stored, so the folder path can be joined
    // directly with a file name.
    v.dataDirectory = AppPaths::withTrailingSeparator(s.text("Data Directory"));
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
    // This single value is read from the "Defaults" section, not from "Preferences".
    v.psiWorkingPressureUnits = defaults.integer("PSIWorkingPressureUnits");
}
} // namespace

PreferenceValues::PreferenceValues()
{
    // Two Sections with no store: "Preferences" and "Defaults" both fall back to the catalogue.
    read(*this, Section(SettingsCatalogue::preferencesSection()),
         Section(SettingsCatalogue::defaultsSection()));
}

PreferenceValues PreferenceValues::load(const SettingsStore &store)
{
    PreferenceValues v{Unread()};
    read(v, Section(store, SettingsCatalogue::preferencesSection()),
         Section(store, SettingsCatalogue::defaultsSection()));
    // Only an absolute folder is created: a path restored from another system's backup
    // ("C:\Helixor\Data\" here) would otherwise become a folder of that name wherever the
    // program happens to run.
    if (QDir::isAbsolutePath(v.dataDirectory))
        QDir().mkpath(v.dataDirectory);
    return v;
}

namespace
{
void write(const PreferenceValues &v, SettingsStore &store, const PreferenceValues *loaded)
{
    Writer w(store, SettingsCatalogue::preferencesSection(), v, loaded);
    w.put("Data Directory", &PreferenceValues::dataDirectory);
    w.put("AddFailedCommentToFileName", &PreferenceValues::addFailedCommentToFileName);
    w.put("ChangeFileNameToCustomerSerialNo", &PreferenceValues::changeFileNameToCustomerSerialNo);
    w.put("StoreFilesForEachCustomerInSepDirs",
          &PreferenceValues::storeFilesForEachCustomerInSepDirs);
    w.put("AutoDisplayPSIFormIfPSINumberIsEntered",
          &PreferenceValues::autoDisplayPSIFormIfPSINumberIsEntered);
    w.put("PerformAutoAnalysis", &PreferenceValues::performAutoAnalysis);
    w.put("AutoAccelViewInCalWizard", &PreferenceValues::autoAccelViewInCalWizard);
    w.put("UseVIPFormInsteadOfPSI", &PreferenceValues::useVIPFormInsteadOfPSI);
    w.put("PrefillWithNOTENTERED", &PreferenceValues::prefillWithNOTENTERED);
    w.put("DOTSpecMandatory", &PreferenceValues::dotSpecMandatory);
    w.put("Autoprint File On First Save", &PreferenceValues::autoprintFileOnFirstSave);
    w.put("No Background on PSI Form Headings", &PreferenceValues::noBackgroundOnPSIFormHeadings);
    w.put("Print Shop Info On PSI Form", &PreferenceValues::printShopInfoOnPSIForm);
    w.put("PrintProvincePostalInsteadOfStateZip",
          &PreferenceValues::printProvincePostalInsteadOfStateZip);
    w.put("Inspection List Print Scale", &PreferenceValues::inspectionListPrintScale);
    w.put("Printed Graph Line Thickness", &PreferenceValues::printedGraphLineThickness);
    w.put("Printed Graph Font Size", &PreferenceValues::printedGraphFontSize);
    w.put("Printed Text Font Scale", &PreferenceValues::printedTextFontScale);
    w.put("EnableExtPermExpMeasurementMode", &PreferenceValues::enableExtPermExpMeasurementMode);
    w.put("ExtPermExpMeasurementModeDurationSEC",
          &PreferenceValues::extPermExpMeasurementModeDurationSEC);
    w.put("DisableHydroREE", &PreferenceValues::disableHydroREE);
    w.put("HydroRegulationsCountry", &PreferenceValues::hydroRegulationsCountry);
    w.put("HydroDefaultUnits", &PreferenceValues::hydroDefaultUnits);
    w.put("DefaultHydroTestDuration", &PreferenceValues::defaultHydroTestDuration);
    w.put("DefaultHydroRejectPercentPermanent",
          &PreferenceValues::defaultHydroRejectPercentPermanent);
    w.put("HydroBarcodeLabelsToPrint", &PreferenceValues::hydroBarcodeLabelsToPrint);
    w.put("KT Units", &PreferenceValues::ktUnits);
    w.put("UsePipeMfgSizeWaterCapMainScreen", &PreferenceValues::usePipeMfgSizeWaterCapMainScreen);
    w.put("EnablePrintLogging", &PreferenceValues::enablePrintLogging);
    w.put("AdvMP", &PreferenceValues::advMP);
    w.put("SvcMP", &PreferenceValues::svcMP);
    // A second Writer, on the "Defaults" section, mirrors where read() took this value from; the
    // same loaded view decides whether it is written.
    Writer(store, SettingsCatalogue::defaultsSection(), v, loaded)
        .put("PSIWorkingPressureUnits", &PreferenceValues::psiWorkingPressureUnits);
}
} // namespace

void PreferenceValues::save(SettingsStore &store) const
{
    write(*this, store, nullptr);
}

void PreferenceValues::save(SettingsStore &store, const PreferenceValues &loaded) const
{
    write(*this, store, &loaded);
}

namespace
{
void read(PortSettings &v, const Section &s)
{
    v.dataPort = s.text("DataPort");
    v.dataPortCaviton = s.text("DataPortCaviton");
    v.dataPortHydroPressureGauge = s.text("DataPortHydroPressureGauge");
    // Jacket numbers in the keys are 1-based while the arrays are 0-based: index 0 reads
    // "DataPortHydroScale1" and "HydroJacketName1".
    for (int i = 0; i < PortSettings::kJackets; ++i) {
        v.dataPortHydroScale[i] = s.text(numbered("DataPortHydroScale%d", i + 1));
        v.hydroJacketName[i] = s.text(numbered("HydroJacketName%d", i + 1));
    }
    v.hydroJacketEnableMask = s.integer("HydroJacketEnableMask");
    v.previewPages = s.integer("PreviewPages");
}
} // namespace

PortSettings::PortSettings()
{
    read(*this, Section(SettingsCatalogue::settingsSection()));
}

PortSettings PortSettings::load(const SettingsStore &store)
{
    PortSettings v{Unread()};
    read(v, Section(store, SettingsCatalogue::settingsSection()));
    return v;
}

// Writes every value, with no comparison to a loaded view.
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
    // Starts from empty byte arrays; a missing or empty stored text decodes to an empty array, so
    // isEmpty() stays true.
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
    // Each byte array is stored as Base64 text, which load() decodes through fromBase64.
    s.put("Geometry", QString::fromLatin1(geometry.toBase64()));
    s.put("State", QString::fromLatin1(state.toBase64()));
    s.put("OuterSplitter", QString::fromLatin1(outerSplitter.toBase64()));
    s.put("LeftSplitter", QString::fromLatin1(leftSplitter.toBase64()));
    s.put("BottomSplitter", QString::fromLatin1(bottomSplitter.toBase64()));
}

RetestIntervals::RetestIntervals()
{
    // Only the two general intervals come from the catalogue; the specification list starts empty.
    const Section s(SettingsCatalogue::retestIntervalsSection());
    hydroMonths = s.integer("Hydro Months");
    eddyCurrentMonths = s.integer("Eddy Current Months");
}

RetestInterval RetestIntervals::forSpecification(const QString &specification) const
{
    // Only the wanted name is trimmed here; stored entries already come trimmed from parseEntry.
    const QString wanted = specification.trimmed();
    for (const RetestInterval &i : specifications) {
        if (i.specification.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    // A miss returns the general intervals with an empty specification, and load() relies on that
    // empty name to detect that a specification is new.
    return {QString(), hydroMonths, eddyCurrentMonths};
}

QString RetestIntervals::entryText(const RetestInterval &interval)
{
    // Only the specification is trimmed. For example, (" A,B ", 60, 12) gives "A,B,60,12".
    return QStringLiteral("%1,%2,%3")
        .arg(interval.specification.trimmed())
        .arg(interval.hydroMonths)
        .arg(interval.eddyCurrentMonths);
}

std::optional<RetestInterval> RetestIntervals::parseEntry(const QString &text)
{
    // The months are taken from the right. For "A,B,60,12", second is 6, first is 3, the
    // specification is "A,B", hydro is "60" and eddy is "12".
    const qsizetype second = text.lastIndexOf(u',');
    const qsizetype first = second > 0 ? text.lastIndexOf(u',', second - 1) : -1;
    // This rejects text with fewer than two commas (for "X,5", first is -1) as well as text whose
    // specification would start at index 0.
    if (first <= 0)
        return std::nullopt;
    RetestInterval i;
    i.specification = text.left(first).trimmed();
    bool hydroOk = false, eddyOk = false;
    i.hydroMonths = text.mid(first + 1, second - first - 1).trimmed().toInt(&hydroOk);
    i.eddyCurrentMonths = text.mid(second + 1).trimmed().toInt(&eddyOk);
    // A specification that trims to nothing, or a month field that is not an integer, rejects the
    // whole entry. Negative months still parse.
    if (i.specification.isEmpty() || !hydroOk || !eddyOk)
        return std::nullopt;
    return i;
}

RetestIntervals RetestIntervals::load(const SettingsStore &store)
{
    const Section s(store, SettingsCatalogue::retestIntervalsSection());
    RetestIntervals v{Unread()};
    v.hydroMonths = s.integer("Hydro Months");
    v.eddyCurrentMonths = s.integer("Eddy Current Months");
    // Reads "Specification1" to "Specification20". An empty text, such as one that save() wrote to
    // clear a slot, fails parseEntry and is skipped.
    for (int n = 1; n <= kSpecifications; ++n) {
        const auto entry = parseEntry(s.text(numbered("Specification%d", n)));
        // For a repeated specification, compared without regard to case, the first entry wins and
        // later ones are dropped.
        if (entry && v.forSpecification(entry->specification).specification.isEmpty())
            v.specifications << *entry;
    }
    return v;
}

void RetestIntervals::save(SettingsStore &store) const
{
    Section s(store, SettingsCatalogue::retestIntervalsSection());
    s.put("Hydro Months", hydroMonths);
    s.put("Eddy Current Months", eddyCurrentMonths);
    // Section offers no contains(), so the store is asked directly under the same section name.
    const QString section = SettingsCatalogue::retestIntervalsSection();
    for (int n = 1; n <= kSpecifications; ++n) {
        const QString name = numbered("Specification%d", n);
        // Entries beyond kSpecifications are not stored. An unused slot is emptied only if it
        // already exists, so a fresh store gains no empty keys.
        if (n <= specifications.size())
            s.put(name, entryText(specifications.at(n - 1)));
        else if (store.contains(section, name))
            s.put(name, QString());
    }
}

QString lastProbeSerialNumber(const SettingsStore &store, int probeType)
{
    // A negative probe type reads nothing and returns an empty text.
    if (probeType < 0)
        return {};
    return Section(store, SettingsCatalogue::probeSerialSection())
        .text(numbered("ProbeType%d", probeType));
}

void setLastProbeSerialNumber(SettingsStore &store, int probeType, const QString &serial)
{
    // A negative probe type is ignored and nothing is written.
    if (probeType < 0)
        return;
    Section(store, SettingsCatalogue::probeSerialSection())
        .put(numbered("ProbeType%d", probeType), serial);
}

QString lastCalStdSerialNumber(const SettingsStore &store, int probeType)
{
    // Same layout as the probe serials, in the calibration standard section; a negative type
    // returns empty.
    if (probeType < 0)
        return {};
    return Section(store, SettingsCatalogue::calStdSerialSection())
        .text(numbered("ProbeType%d", probeType));
}

void setLastCalStdSerialNumber(SettingsStore &store, int probeType, const QString &serial)
{
    // A negative probe type is ignored and nothing is written.
    if (probeType < 0)
        return;
    Section(store, SettingsCatalogue::calStdSerialSection())
        .put(numbered("ProbeType%d", probeType), serial);
}

} // namespace helixor
