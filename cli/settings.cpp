// helixor-cli settings: show the settings with their defaults, export them to a registry
// script and import one (the same routines as Backup All Data and Restore All Data).
#include "CliCommand.h"
#include "CommandLine.h"
#include "core/StreamPrompter.h"

#include "core/Prompter.h"
#include "settings/RegistryExporter.h"
#include "settings/RegistryImporter.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsCatalogue.h"
#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace helixor::cli
{

namespace
{

const char kUsage[] = "Usage: helixor-cli settings show [--json]\n"
                      "       helixor-cli settings export FILE [--key KEY-PATH] [--append]\n"
                      "       helixor-cli settings import FILE\n";

const char kDescription[] =
    "  show     every value of the settings with its current value; values not stored\n"
    "           show their default\n"
    "  export   writes the settings (or the key KEY-PATH, for example\n"
    "           'Software\\Quorlin\\Helixor\\Database') as a registry script\n"
    "  import   reads a registry script; only keys under\n"
    "           HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor are written\n";

// The names of the table, numbered families expanded to the numbers in use.
QStringList namesOf(const SettingDefinition &d, SettingsStore &store)
{
    if (!d.isPattern())
        return {d.name};
    QStringList names;
    if (d.firstNumber != d.lastNumber) {
        for (int n = d.firstNumber; n <= d.lastNumber; ++n)
            names << QString(d.name).replace(QStringLiteral("%d"), QString::number(n));
        return names;
    }
    // beginGroup and endGroup bracket the read, so the shared QSettings is back at its root for
    // later lookups.
    QSettings &s = store.settings();
    s.beginGroup(d.section);
    const QStringList keys = s.childKeys();
    s.endGroup();
    for (const QString &key : keys) {
        // Stored keys that the catalogue does not know are left out of the listing.
        if (SettingsCatalogue::find(d.section, key, nullptr))
            names << key;
    }
    return names;
}

// Walks the catalogue in its own order and prints integers bare and text in double quotes. In text
// mode a section heading is printed whenever the section changes, with a blank line before every
// heading except the first. JSON rows are collected and printed once, as an indented array.
int show(SettingsStore &store, bool json, QTextStream &out)
{
    QJsonArray rows;
    QString section;
    for (const SettingDefinition &d : SettingsCatalogue::all()) {
        for (const QString &name : namesOf(d, store)) {
            // A value that is not stored is marked "(default)" in text, and stored is false in
            // JSON.
            const bool stored = store.contains(d.section, name);
            QJsonObject row;
            row[QStringLiteral("section")] = d.section;
            row[QStringLiteral("name")] = name;
            row[QStringLiteral("stored")] = stored;
            QString shown;
            if (d.isInteger()) {
                const int v = SettingsCatalogue::readInt(store, d.section, name);
                row[QStringLiteral("value")] = v;
                shown = QString::number(v);
            } else {
                const QString v = SettingsCatalogue::readText(store, d.section, name);
                row[QStringLiteral("value")] = v;
                shown = u'"' + v + u'"';
            }
            if (json) {
                rows.append(row);
                continue;
            }
            if (d.section != section) {
                out << (section.isEmpty() ? "" : "\n") << '[' << d.section << "]\n";
                section = d.section;
            }
            out << name << " = " << shown << (stored ? "" : "  (default)") << '\n';
        }
    }
    if (json)
        out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    return ExitOk;
}

} // namespace

// Checks the action and its operands, then shows, exports or imports the settings. Import is the
// only action left once show and export have returned.
int settingsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("settings"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription),
                   QStringLiteral("The settings file is Helixor.reg in HELIXOR_CONFIG_DIR when it "
                                  "is set.\n"));
    cl.flag(QStringLiteral("json"), QStringLiteral("show: print a JSON array instead of text"));
    cl.option(QStringLiteral("key"), QStringLiteral("KEY-PATH"),
              QStringLiteral("export: the key to write instead of the whole tree"),
              SettingsStore::registryRoot());
    cl.flag(QStringLiteral("append"),
            QStringLiteral("export: add to FILE instead of replacing it"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    // value() returns an empty string for a missing operand, so running the command with no action
    // fails the check below.
    const QString action = operands.value(0);
    const QString file = operands.value(1);
    const QString key = cl.value(QStringLiteral("key"));
    const bool json = cl.isSet(QStringLiteral("json"));
    const bool append = cl.isSet(QStringLiteral("append"));
    const bool needsFile = action == QLatin1String("export") || action == QLatin1String("import");
    // Examples: "show x" is refused because show takes no FILE, "export" alone is refused for
    // lacking one, and any third operand is refused.
    if ((action != QLatin1String("show") && !needsFile) || (needsFile && file.isEmpty()) ||
        (!needsFile && !file.isEmpty()) || operands.size() > 2)
        return cl.usageError(err);

    SettingsStore store;
    StreamPrompter prompter(err);
    if (action == QLatin1String("show"))
        return show(store, json, out);
    if (action == QLatin1String("export")) {
        return RegistryExporter(store).exportToFile(RegistryScript::rootName(), key, file, append,
                                                    prompter)
                   ? ExitOk
                   : ExitFailure;
    }
    if (!RegistryImporter(store).importFromFile(file, prompter))
        return ExitFailure;
    // The import is flushed to storage before the store is asked whether it is writable; if it
    // reports otherwise, the exit status is 1 even after a successful import.
    store.sync();
    return store.isWritable() ? ExitOk : ExitFailure;
}

// Registers settingsCommand under the name "settings".
HELIXOR_CLI_CORE_COMMAND("settings", "show, export or import the per-user settings",
                         settingsCommand);

} // namespace helixor::cli
