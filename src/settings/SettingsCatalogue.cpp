/*
 * Keeps one table of every known setting with its section, name, type and default, and answers
 * lookups and default-backed reads against it. Small builders assemble the entries, and all()
 * rebuilds the whole table on each call. find scans that table in order, matching plain names
 * exactly and "%d" patterns through numberIn, then fills in the number with resolved. The default
 * and read helpers go through find, so every read rebuilds and scans the table.
 */
#include "settings/SettingsCatalogue.h"

#include "core/AppPaths.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

namespace helixor::SettingsCatalogue
{

// find compares section names exactly, so callers take them from these functions; "Shop
// information" would not match "Shop Information".
QString databaseSection()
{
    return QStringLiteral("Database");
}
QString shopInformationSection()
{
    return QStringLiteral("Shop Information");
}
QString preferencesSection()
{
    return QStringLiteral("Preferences");
}
QString defaultsSection()
{
    return QStringLiteral("Defaults");
}
QString settingsSection()
{
    return QStringLiteral("Settings");
}
QString probeSerialSection()
{
    return QStringLiteral("Probe Serial Numbers");
}
QString calStdSerialSection()
{
    return QStringLiteral("Cal.Std. Serial Numbers");
}
QString recentFileSection()
{
    return QStringLiteral("Recent File List");
}
QString mainWindowSection()
{
    return QStringLiteral("Main Window");
}
QString retestIntervalsSection()
{
    return QStringLiteral("Retest Intervals");
}

namespace
{

using Type = SettingDefinition::Type;

// flag reuses this with Type::Flag. An integer entry's textDefault stays empty.
SettingDefinition integer(const QString &section, const char *name, int def, Type t = Type::Integer)
{
    SettingDefinition d;
    d.section = section;
    d.name = QString::fromLatin1(name);
    d.type = t;
    d.intDefault = def;
    return d;
}

SettingDefinition flag(const QString &section, const char *name, int def)
{
    return integer(section, name, def, Type::Flag);
}

SettingDefinition text(const QString &section, const char *name, const QString &def = {})
{
    SettingDefinition d;
    d.section = section;
    d.name = QString::fromLatin1(name);
    d.type = Type::Text;
    d.textDefault = def;
    return d;
}

// Without this call a pattern keeps 0, 0, and numberIn then accepts any number, as for
// "ProbeType%d".
SettingDefinition numbered(SettingDefinition d, int first, int last)
{
    d.firstNumber = first;
    d.lastNumber = last;
    return d;
}

// "HydroJacketName3" against "HydroJacketName%d": the number, or -1.
int numberIn(const SettingDefinition &d, const QString &name)
{
    const qsizetype at = d.name.indexOf(QStringLiteral("%d"));
    const QString head = d.name.left(at);
    const QString tail = d.name.mid(at + 2);
    if (!name.startsWith(head) || !name.endsWith(tail) || name.size() <= head.size() + tail.size())
        return -1;
    const QString digits = name.mid(head.size(), name.size() - head.size() - tail.size());
    if (digits.size() > 9 || (digits.size() > 1 && digits.startsWith(u'0')))
        return -1;
    // QString::toInt would accept a sign or surrounding spaces, so each character must be an ASCII
    // digit.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const int n = digits.toInt();
    // The range is checked only when first and last differ. "HydroJacketName0" passes the digit
    // checks but is refused here.
    if (d.firstNumber != d.lastNumber && (n < d.firstNumber || n > d.lastNumber))
        return -1;
    return n;
}

// Replaces every "%d" in both the name and the default. "HydroJacketName%d" with default "J%d" and
// n = 2 gives "HydroJacketName2" and "J2", while a default such as "COM1" stays as it is.
SettingDefinition resolved(SettingDefinition d, int n)
{
    d.name.replace(QStringLiteral("%d"), QString::number(n));
    d.textDefault.replace(QStringLiteral("%d"), QString::number(n));
    return d;
}

} // namespace

// find takes the first matching entry in this order. The same name may appear in two sections, as
// "ProbeType%d" does, because the section is compared first.
QList<SettingDefinition> all()
{
    const QString db = databaseSection();
    const QString shop = shopInformationSection();
    const QString pref = preferencesSection();
    const QString set = settingsSection();
    // AppPaths::defaultDataDirectory() is called here on every build of the table, so the Data
    // Directory default follows the current data folder.
    return {
        integer(db, "ConnectionType", 0),
        text(db, "DSN"),
        flag(db, "Store Files To Database", 0),
        flag(db, "Show Previous Inspections", 1),
        flag(db, "Enable Backup Reminders", 1),
        integer(db, "Backup Reminder Frequency", 30),
        text(db, "Next Backup Reminder", QStringLiteral("NOT SET")),
        text(db, "ReportColumns", QStringLiteral("0,2,3,7,5,1,8,4")),
        text(db, "ReportColumnsWidth"),

        integer(shop, "ShopID", 0),
        text(shop, "ShopName"),
        text(shop, "ShopAddress1"),
        text(shop, "ShopAddress2"),
        text(shop, "ShopCityStateZip"),
        text(shop, "ShopState"),
        text(shop, "ShopZip"),
        text(shop, "ShopPhoneNumber"),
        text(shop, "ShopEMail"),
        text(shop, "ShopCode"),
        text(shop, "RIN"),

        text(pref, "Data Directory", AppPaths::defaultDataDirectory()),
        flag(pref, "AddFailedCommentToFileName", 1),
        flag(pref, "ChangeFileNameToCustomerSerialNo", 1),
        flag(pref, "StoreFilesForEachCustomerInSepDirs", 1),
        flag(pref, "AutoDisplayPSIFormIfPSINumberIsEntered", 1),
        flag(pref, "PerformAutoAnalysis", 1),
        flag(pref, "AutoAccelViewInCalWizard", 0),
        integer(pref, "UseVIPFormInsteadOfPSI", 0),
        flag(pref, "PrefillWithNOTENTERED", 0),
        flag(pref, "DOTSpecMandatory", 1),
        flag(pref, "Autoprint File On First Save", 0),
        flag(pref, "No Background on PSI Form Headings", 0),
        flag(pref, "Print Shop Info On PSI Form", 0),
        flag(pref, "PrintProvincePostalInsteadOfStateZip", 0),
        integer(pref, "Inspection List Print Scale", 75),
        integer(pref, "Printed Graph Line Thickness", 8),
        integer(pref, "Printed Graph Font Size", 6),
        integer(pref, "Printed Text Font Scale", 120),
        flag(pref, "EnableExtPermExpMeasurementMode", 1),
        integer(pref, "ExtPermExpMeasurementModeDurationSEC", 10),
        flag(pref, "DisableHydroREE", 0),
        integer(pref, "HydroRegulationsCountry", 0),
        integer(pref, "HydroDefaultUnits", 0),
        text(pref, "DefaultHydroTestDuration", QStringLiteral("30")),
        text(pref, "DefaultHydroRejectPercentPermanent", QStringLiteral("10")),
        integer(pref, "HydroBarcodeLabelsToPrint", 1),
        integer(pref, "KT Units", 0),
        flag(pref, "UsePipeMfgSizeWaterCapMainScreen", 0),
        flag(pref, "EnablePrintLogging", 0),
        text(pref, "AdvMP"),
        text(pref, "SvcMP"),

        integer(defaultsSection(), "PSIWorkingPressureUnits", 0),

        text(set, "DataPort", QStringLiteral("COM1")),
        text(set, "DataPortCaviton", QStringLiteral("COM2")),
        text(set, "DataPortHydroPressureGauge", QStringLiteral("COM1")),
        numbered(text(set, "DataPortHydroScale%d", QStringLiteral("COM1")), 1, 4),
        numbered(text(set, "HydroJacketName%d", QStringLiteral("J%d")), 1, 4),
        integer(set, "HydroJacketEnableMask", 15),
        integer(set, "PreviewPages", 0),
        // Labels go to this printer (empty: the system's default printer), or
        // into the PDF or PNG file named in Label Output File instead.
        text(set, "Label Printer"),
        text(set, "Label Output File"),

        text(probeSerialSection(), "ProbeType%d"),
        text(calStdSerialSection(), "ProbeType%d"),

        numbered(text(recentFileSection(), "File%d"), 1, 16),

        // Base64 of the window toolkit's own state records; empty until the window is first
        // closed.
        text(mainWindowSection(), "Geometry"),
        text(mainWindowSection(), "State"),
        text(mainWindowSection(), "OuterSplitter"),
        text(mainWindowSection(), "LeftSplitter"),
        text(mainWindowSection(), "BottomSplitter"),

        // Months between a cylinder's hydrostatic tests and between its eddy-current
        // inspections; a specification's own months, as "SPEC,HYDRO,EDDY", take precedence.
        integer(retestIntervalsSection(), "Hydro Months", 60),
        integer(retestIntervalsSection(), "Eddy Current Months", 12),
        numbered(text(retestIntervalsSection(), "Specification%d"), 1,
                 RetestIntervals::kSpecifications),
    };
}

// out may be null when the caller only wants to know whether the value is in the table. A pattern
// entry is returned resolved, so its name and text default carry the number, not "%d".
bool find(const QString &section, const QString &name, SettingDefinition *out)
{
    const QList<SettingDefinition> table = all();
    for (const SettingDefinition &d : table) {
        if (d.section != section)
            continue;
        if (!d.isPattern() && d.name == name) {
            if (out)
                *out = d;
            return true;
        }
        if (d.isPattern()) {
            const int n = numberIn(d, name);
            if (n >= 0) {
                if (out)
                    *out = resolved(d, n);
                return true;
            }
        }
    }
    return false;
}

// Q_ASSERT_X stops only debug builds. In a release build an unknown value quietly defaults to 0,
// and a Text entry looked up here gives its intDefault of 0.
int defaultInt(const QString &section, const QString &name)
{
    SettingDefinition d;
    const bool found = find(section, name, &d);
    Q_ASSERT_X(found, "SettingsCatalogue", qPrintable(section + u'/' + name));
    return found ? d.intDefault : 0;
}

QString defaultText(const QString &section, const QString &name)
{
    SettingDefinition d;
    const bool found = find(section, name, &d);
    Q_ASSERT_X(found, "SettingsCatalogue", qPrintable(section + u'/' + name));
    return found ? d.textDefault : QString();
}

// The table default is passed to the store, which returns it when the value is absent.
int readInt(const SettingsStore &store, const QString &section, const QString &name)
{
    return store.readInt(section, name, defaultInt(section, name));
}

// Any nonzero stored value counts as set, so a stored 2 reads true.
bool readFlag(const SettingsStore &store, const QString &section, const QString &name)
{
    return readInt(store, section, name) != 0;
}

// A numbered name gets its resolved default: reading "HydroJacketName2" when it is absent gives
// "J2".
QString readText(const SettingsStore &store, const QString &section, const QString &name)
{
    return store.readString(section, name, defaultText(section, name));
}

} // namespace helixor::SettingsCatalogue
