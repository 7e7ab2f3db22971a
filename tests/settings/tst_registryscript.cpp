/*
 * Checks the registry-script exporter and importer against the settings store: exact export text
 * and file bytes, round trips through a file, refusal messages for malformed or hostile scripts,
 * and size limits shared through the RegistryScript constants. Each test starts from the fresh
 * temporary directory and empty store that init makes. Tests fill the store through QSettings or
 * the store's typed writers, then run an exporter or importer over it with a ScriptedPrompter that
 * records every message shown. Import tests read the store's keys back, or reopen its file, to see
 * what reached disk. Most checks count a run as successful only when the prompter saw nothing, and
 * as a refusal only when it saw exactly one known message.
 */
#include "settings/RegistryExporter.h"
#include "settings/RegistryImporter.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace helixor;

namespace
{
// Root key that every export and every accepted script line uses.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// The trailing backslash is passed as is to the exporter, yet the expected root key line has none,
// so the exporter drops it.
const QString kTree = QStringLiteral("Software\\Quorlin\\Helixor\\");
} // namespace

// The registry-script writer and both readers, byte for byte and against hostile scripts.
class TestRegistryScript : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, so each test gets its own directory and an
    // empty store; replacing the pointers destroys the previous directory and store.
    void init();

    // Exact text of a full export, including the default value and a value type the writer skips.
    void exportWholeTree();
    void exportOneKeyAndMissingKeys();
    void exportBinaryLines();
    void exportToFileUsesCrLfAndAppends();
    void exportToUnwritableFile();

    // File-based round trips, then a data-driven round trip that also compares the two exported
    // files byte for byte.
    void roundTripThroughFile();
    void roundTripsEveryValue_data();
    void roundTripsEveryValue();

    // Import refusals and limits: each refusal must give exactly one message and leave the store
    // as the tests describe.
    void importFile_data();
    void importFile();
    void importStopsAtFirstBadLineKeepingEarlierValues();
    void importRefusesWhatIsNotAFile();
    void importHugeFile();
    void importFileWithOverlongLine();
    void importThatWouldOutgrowTheSettingsFileWritesNothing();
    void importRefusesValuesTheSettingsFileCannotKeep();
    void unreadableSettingsFileIsKeptAside();
    void importSurvivesMutatedScripts();

    // The text entry point, where the caller says whether a header line is expected.
    void importText_data();
    void importText();

private:
    // Every file a test makes lives in the per-test directory, so nothing leaks between tests.
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void fillSample(SettingsStore &store);
    // Always writes to the same file name, so each call replaces the previous script.
    QString writeFile(const QByteArray &bytes);
    // Created in init before each test; the store's file lives inside this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
};

// A failed QVERIFY here aborts the test before the store is created.
void TestRegistryScript::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The store is backed by a file in the fresh directory, so it starts with no keys.
    m_store = std::make_unique<SettingsStore>(path("store.reg"));
}

// The sample covers the cases the writer must escape or format: a dword of zero, a string holding
// quotes and trailing backslashes, a negative int, non-ASCII text, an empty string and value names
// with blanks.
void TestRegistryScript::fillSample(SettingsStore &store)
{
    store.writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 0);
    store.writeString(QStringLiteral("Database"), QStringLiteral("DSN"),
                      QStringLiteral("Shop \"Main\" C:\\DB\\"));
    store.writeInt(QStringLiteral("Database"), QStringLiteral("Backup Reminder Frequency"), 356);
    store.writeString(QStringLiteral("Preferences"), QStringLiteral("DefaultHydroTestDuration"),
                      QStringLiteral("30"));
    store.writeInt(QStringLiteral("Settings"), QStringLiteral("HydroJacketEnableMask"), -1);
    store.writeString(QStringLiteral("Settings"), QStringLiteral("HydroJacketName1"),
                      QString::fromUtf8("J\xc3\xa9"));
    store.writeString(QStringLiteral("Probe Serial Numbers"), QStringLiteral("ProbeType2"),
                      QString());
}

// Returns an empty path when the file cannot be opened, which makes the following import fail with
// an open error rather than stopping the test here.
QString TestRegistryScript::writeFile(const QByteArray &bytes)
{
    const QString p = path("in.reg");
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(bytes);
    return p;
}

void TestRegistryScript::exportWholeTree()
{
    fillSample(*m_store);
    // A value named "." is the key's default value and is expected back as the "@=" line, listed
    // before the named values.
    m_store->settings().setValue(QStringLiteral("Database/."), QStringLiteral("db"));
    // A QByteArray is written as hex, and the slash in the key puts it in the nested key
    // Settings\Sub.
    m_store->settings().setValue(QStringLiteral("Settings/Sub/Blob"), QByteArray("\x01\xff", 2));
    m_store->settings().setValue(QStringLiteral("Settings/Sub/Real"), 2.5); // not written
    const RegistryExporter exporter(*m_store);
    // Keys come out sorted, the root key appears even though it holds no value, 356 becomes
    // dword:00000164 (0x164 = 256 + 96 + 4), -1 becomes ffffffff, and quotes and backslashes in
    // strings are escaped with a backslash.
    QCOMPARE(
        exporter.exportToText(kRoot, kTree),
        QStringLiteral("Windows Registry Editor Version 5.00\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Database]\n"
                       "@=\"db\"\n"
                       "\"Backup Reminder Frequency\"=dword:00000164\n"
                       "\"ConnectionType\"=dword:00000000\n"
                       "\"DSN\"=\"Shop \\\"Main\\\" C:\\\\DB\\\\\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Preferences]\n"
                       "\"DefaultHydroTestDuration\"=\"30\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Probe Serial Numbers]\n"
                       "\"ProbeType2\"=\"\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\n"
                       "\"HydroJacketEnableMask\"=dword:ffffffff\n"
                       "\"HydroJacketName1\"=\"J\u00e9\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings\\Sub]\n"
                       "\"Blob\"=hex:01,ff\n"
                       "\n"));
}

void TestRegistryScript::exportOneKeyAndMissingKeys()
{
    fillSample(*m_store);
    const RegistryExporter exporter(*m_store);
    // keyText gives one key block without the header; the block ends with a blank line.
    QCOMPARE(exporter.keyText(kRoot, QStringLiteral("Software\\Quorlin\\Helixor\\Preferences")),
             QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Preferences]\n"
                            "\"DefaultHydroTestDuration\"=\"30\"\n\n"));
    // Keys that cannot be opened give no text.
    for (const char *missing :
         {"Software\\Quorlin\\Helixor\\Nothing", "Software\\Quorlin\\HelixorEvil",
          "Software\\Quorlin", "Software\\Quorlin\\Helixor\\Settings\\..",
          "Software\\Quorlin\\Helixor\\Database\\DSN"})
        QVERIFY2(exporter.keyText(kRoot, QString::fromLatin1(missing)).isEmpty(), missing);
    // Exporting a missing key still yields the header and its blank line, never an empty string.
    QCOMPARE(exporter.exportToText(kRoot, QStringLiteral("Software\\Quorlin\\Helixor\\Nothing")),
             QStringLiteral("Windows Registry Editor Version 5.00\n\n"));
    ScriptedPrompter prompter;
    // A key that does not exist is not an error for a file export: it succeeds and shows no
    // message.
    QVERIFY(exporter.exportToFile(kRoot, QStringLiteral("Software\\Other"), path("none.reg"), false,
                                  prompter));
    QCOMPARE(prompter.count(), 0);
}

void TestRegistryScript::exportBinaryLines()
{
    QByteArray hundred;
    // char(i * 7) wraps past 127, so the bytes cover the whole byte range; the first three are 00,
    // 07 and 0e.
    for (int i = 0; i < 100; ++i)
        hundred += char(i * 7);
    m_store->settings().setValue(QStringLiteral("Blobs/Hundred"), hundred);
    m_store->settings().setValue(QStringLiteral("Blobs/Zero"), QByteArray());
    const QString text = RegistryExporter(*m_store).keyText(
        kRoot, QStringLiteral("Software\\Quorlin\\Helixor\\Blobs"));
    // Splitting on the line feed also yields an empty last piece after the final one, which is the
    // last 1 in the count below.
    const QStringList lines = text.split(u'\n');
    // Key line, 5 lines of the 100 bytes, the empty value, the key's end.
    QCOMPARE(lines.size(), 1 + 5 + 1 + 1 + 1);
    // The value starts on the key's first line right after its quoted name, with no line break
    // before the first byte.
    QVERIFY(lines[1].startsWith(QStringLiteral("\"Hundred\"=hex:00,07,0e,")));
    QByteArray back;
    for (int i = 1; i <= 5; ++i) {
        // Every line of the value stays under 80 characters.
        QVERIFY2(lines[i].size() < 80, qPrintable(lines[i]));
        if (i > 1)
            QVERIFY(lines[i].startsWith(QStringLiteral("  ")) && lines[i][2] != u' ');
        // Every line but the last ends in a backslash, which joins it to the next.
        QCOMPARE(lines[i].endsWith(u'\\'), i < 5);
        // The first line's 14 characters are "Hundred" in quotes plus "=hex:"; continuation lines
        // drop only their two-blank indent.
        QString bytes = i == 1 ? lines[i].mid(14) : lines[i].mid(2);
        if (bytes.endsWith(u'\\'))
            bytes.chop(1);
        // SkipEmptyParts drops the empty piece left by the comma before each trailing backslash.
        for (const QString &b : bytes.split(u',', Qt::SkipEmptyParts))
            back += char(b.toUInt(nullptr, 16));
    }
    // The first line is shorter than the continuation lines can be because its name prefix takes
    // 14 of the characters.
    QCOMPARE(lines[1].size(), 78); // 22 bytes, then the break before the line would reach 80
    QCOMPARE(back, hundred);
    QCOMPARE(lines[6], QStringLiteral("\"Zero\"=hex:")); // kept, though it holds no byte
}

void TestRegistryScript::exportToFileUsesCrLfAndAppends()
{
    fillSample(*m_store);
    const RegistryExporter exporter(*m_store);
    ScriptedPrompter prompter;
    const QString file = path("backup.reg");
    // The first call creates the file and writes the header; the second, with append set, adds
    // only a blank line and the next key.
    QVERIFY(exporter.exportToFile(kRoot, QStringLiteral("Software\\Quorlin\\Helixor\\Preferences"),
                                  file, false, prompter));
    QVERIFY(exporter.exportToFile(
        kRoot, QStringLiteral("Software\\Quorlin\\Helixor\\Probe Serial Numbers"), file, true,
        prompter));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Every line feed of the text form becomes CR LF in the file.
    QCOMPARE(f.readAll(),
             QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Preferences]\r\n"
                        "\"DefaultHydroTestDuration\"=\"30\"\r\n\r\n"
                        "\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Probe Serial Numbers]\r\n"
                        "\"ProbeType2\"=\"\"\r\n\r\n"));
    QCOMPARE(prompter.count(), 0);
}

void TestRegistryScript::exportToUnwritableFile()
{
    ScriptedPrompter prompter;
    const QString file = path("no/such/folder/backup.reg");
    // The folder does not exist, so opening fails and the exporter reports it once and returns
    // false.
    QVERIFY(!RegistryExporter(*m_store).exportToFile(kRoot, kTree, file, false, prompter));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unable to open file '") + file +
                                           QStringLiteral("' for writing.")});
}

void TestRegistryScript::roundTripThroughFile()
{
    fillSample(*m_store);
    // The stored text starts with a backslash and mixes escaped-looking sequences, so it only
    // survives if escaping on export and unescaping on import are exact inverses.
    m_store->writeString(QStringLiteral("Shop Information"), QStringLiteral("ShopName"),
                         QStringLiteral("\\\"\\\\\"quoted\\"));
    ScriptedPrompter prompter;
    const QString file = path("backup.reg");
    QVERIFY(RegistryExporter(*m_store).exportToFile(kRoot, kTree, file, false, prompter));

    SettingsStore restored(path("restored.reg"));
    QVERIFY(RegistryImporter(restored).importFromFile(file, prompter));
    QCOMPARE(prompter.count(), 0);
    QSettings &a = m_store->settings();
    QSettings &b = restored.settings();
    // Same key set, same values and same value types, so ints stay ints and text that looks
    // numeric stays text.
    QCOMPARE(b.allKeys(), a.allKeys());
    for (const QString &key : a.allKeys()) {
        QCOMPARE(b.value(key), a.value(key));
        QCOMPARE(b.value(key).typeId(), a.value(key).typeId());
    }
    // And it is on disk, not just in memory.
    SettingsStore reopened(path("restored.reg"));
    QCOMPARE(
        reopened.readInt(QStringLiteral("Settings"), QStringLiteral("HydroJacketEnableMask"), 0),
        -1);
}

// Whatever the store holds comes back from its own export: export, import into
// fresh settings, export again, byte for byte.
void TestRegistryScript::roundTripsEveryValue_data()
{
    // The value is stored through QSettings directly under Section, so any type the store can hold
    // is exercised.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << "ShopName" << QVariant(QStringLiteral("Dive & Tank Co."));
    QTest::newRow("empty text") << "ShopName" << QVariant(QString());
    // CR LF, a lone LF and a lone CR in text must all survive, which a plain quoted string line
    // cannot carry.
    QTest::newRow("address typed with Enter")
        << "ShopAddress1" << QVariant(QStringLiteral("1 Harbour Road\r\nUnit 4"));
    QTest::newRow("line feed only") << "ShopAddress1" << QVariant(QStringLiteral("a\nb\n"));
    QTest::newRow("carriage return only") << "ShopAddress1" << QVariant(QStringLiteral("\r"));
    QTest::newRow("quotes and backslashes")
        << "DSN" << QVariant(QStringLiteral("\"C:\\Data\\\" \\\"x\\\\"));
    QTest::newRow("line break, quotes and backslashes")
        << "DSN" << QVariant(QStringLiteral("\"a\\\r\nb\"\\"));
    QTest::newRow("blanks around") << "ShopName" << QVariant(QStringLiteral("  spaced  "));
    QTest::newRow("not ASCII") << "ShopName"
                               << QVariant(QString::fromUtf8("J\xc3\xa9 \xe2\x9c\x93"));
    // Text shaped like a value line and a key line must stay inside the string when read back.
    QTest::newRow("looks like a value line")
        << "ShopName" << QVariant(QStringLiteral("\"x\"=dword:1 [HKEY_LOCAL_MACHINE]"));
    // 8192 characters is the longest text the import accepts; the test of values the settings file
    // cannot keep uses 8193 to be refused.
    QTest::newRow("longest text") << "ShopName" << QVariant(QString(8192, u'x'));
    QTest::newRow("longest text with a line break")
        << "ShopName" << QVariant(QString(8190, u'x') + QStringLiteral("\r\n"));
    QTest::newRow("dword zero") << "PreviewPages" << QVariant(0);
    QTest::newRow("dword all bits") << "PreviewPages" << QVariant(-1);
    QTest::newRow("dword lowest") << "PreviewPages" << QVariant(std::numeric_limits<int>::min());
    // An empty byte array must come back as an empty byte array, not as an empty string or no
    // value.
    QTest::newRow("no bytes") << "Geometry" << QVariant(QByteArray());
    QTest::newRow("one byte") << "Geometry" << QVariant(QByteArray(1, '\xff'));
    QByteArray bytes;
    // 10240 bytes is the longest binary accepted; 10241 is refused in the test of values the
    // settings file cannot keep.
    for (int i = 0; i < 10240; ++i)
        bytes += char(i * 31);
    QTest::newRow("longest binary over many lines") << "Geometry" << QVariant(bytes);
    // A name with blanks and an equals sign must be quoted so the reader does not split it at that
    // sign.
    QTest::newRow("name with blanks and =")
        << "Backup Reminder = Days" << QVariant(QStringLiteral("7"));
}

void TestRegistryScript::roundTripsEveryValue()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    m_store->settings().setValue(QStringLiteral("Section/") + name, value);
    // A second value in Section keeps the key holding more than the value under test.
    m_store->writeString(QStringLiteral("Section"), QStringLiteral("Other"), QStringLiteral("o"));
    // The export runs from the file on disk, so the value is flushed first.
    m_store->sync();
    ScriptedPrompter prompter;
    const QString first = path("first.reg");
    QVERIFY(RegistryExporter(*m_store).exportToFile(kRoot, kTree, first, false, prompter));

    SettingsStore fresh(path("fresh.reg"));
    QVERIFY2(RegistryImporter(fresh).importFromFile(first, prompter),
             qPrintable(prompter.texts().join(u'|')));
    const QVariant back = fresh.settings().value(QStringLiteral("Section/") + name);
    QCOMPARE(back, value);
    // The type check catches a value that reads back equal but as another type, such as an empty
    // string for an empty byte array.
    QCOMPARE(back.typeId(), value.typeId());
    const QString second = path("second.reg");
    QVERIFY(RegistryExporter(fresh).exportToFile(kRoot, kTree, second, false, prompter));
    QFile a(first), b(second);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The second export must match the first byte for byte, so the import loses nothing the writer
    // put in.
    QCOMPARE(b.readAll(), a.readAll());
    // The settings file keeps it too.
    SettingsStore reopened(path("fresh.reg"));
    QCOMPARE(reopened.settings().value(QStringLiteral("Section/") + name), value);
    // One prompter serves all three runs, so a count of zero means none of them showed a message.
    QCOMPARE(prompter.count(), 0);
}

void TestRegistryScript::importFile_data()
{
    // Each row's body follows the header line and a blank line that importFile prepends.
    QTest::addColumn<QByteArray>("body");     // after the header line
    QTest::addColumn<QString>("message");     // empty: succeeds
    // Expected keys, each as Group/name=value with a type tag: s for text, i for int, b for hex
    // bytes.
    QTest::addColumn<QStringList>("written"); // "Group/name=value" with the value's type
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n";
    const QString corrupt = QStringLiteral("The Helixor registry file is corrupted. ");
    const QString outside = corrupt + QStringLiteral("Key is outside Helixor tree.");
    const QString unsupported = corrupt + QStringLiteral("Unsupported value type.");
    const QString badDword =
        corrupt + QStringLiteral("Dword value is not a 32-bit hexadecimal number.");
    const QString unterminated = corrupt + QStringLiteral("String value is not terminated.");
    const QString badName = corrupt + QStringLiteral("Value name is not valid.");
    const QString createKey = QStringLiteral("Could not create Helixor registry key.");

    QTest::newRow("string and dword")
        << key + "\"DataPort\"=\"/dev/ttyS0\"\r\n\"PreviewPages\"=dword:0000000A\r\n"
        << QString() << QStringList{"Settings/DataPort=s:/dev/ttyS0", "Settings/PreviewPages=i:10"};
    QTest::newRow("short dword, surrounding blanks")
        << key + "   \"PreviewPages\"=dword:7   \r\n"
        << QString() << QStringList{"Settings/PreviewPages=i:7"};
    QTest::newRow("dword keeps all 32 bits") << key + "\"M\"=dword:FFFFFFFE\r\n"
                                             << QString() << QStringList{"Settings/M=i:-2"};
    QTest::newRow("number-like text stays text") << key + "\"T\"=\"0001\"\r\n"
                                                 << QString() << QStringList{"Settings/T=s:0001"};
    QTest::newRow("escapes") << key + "\"T\"=\"a\\\\\\\"b\\\\\"\r\n"
                             << QString() << QStringList{"Settings/T=s:a\\\"b\\"};
    QTest::newRow("tree root and nested key")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n\"Top\"=dword:1\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\A\\B]\r\n\"Deep\"=\"x\"\r\n")
        << QString() << QStringList{"Top=i:1", "A/B/Deep=s:x"};
    QTest::newRow("default values and other lines are skipped")
        << key + "@=\"ignored\"\r\nnot a value\r\n\"novalue\"\r\n\"V\"=\"1\"\r\n"
        << QString() << QStringList{"Settings/V=s:1"};
    // Keys under another root and key-deletion lines are skipped without a message, and their
    // values are not written, while the import still succeeds.
    QTest::newRow("another root's values go nowhere")
        << "[HKEY_LOCAL_MACHINE\\Software\\Quorlin\\Helixor\\Settings]\r\n\"Evil\"=dword:1\r\n"
           "[-HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n\"Gone\"=\"1\"\r\n" +
               key + "\"Ok\"=\"1\"\r\n"
        << QString() << QStringList{"Settings/Ok=s:1"};
    // Blank lines alone succeed and write nothing.
    QTest::newRow("empty script") << QByteArray("\r\n\r\n") << QString() << QStringList{};

    QTest::newRow("outside the tree")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n")
        << outside << QStringList{};
    QTest::newRow("tree name as a prefix")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\HelixorEvil]\r\n\"X\"=\"1\"\r\n")
        << outside << QStringList{};
    // The tree path is matched with its case, so a lower-case spelling counts as outside.
    QTest::newRow("tree in other case")
        << QByteArray("[HKEY_CURRENT_USER\\software\\quorlin\\helixor\\Settings]\r\n") << outside
        << QStringList{};
    QTest::newRow("parent of the tree")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin]\r\n") << outside << QStringList{};
    // These keys pass the tree-prefix check but cannot be made into groups, so they fail with the
    // create-key message instead.
    QTest::newRow("dot-dot out of the tree")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\..\\..\\Run]\r\n")
        << createKey << QStringList{};
    QTest::newRow("empty key name")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\A\\\\B]\r\n") << createKey
        << QStringList{};
    QTest::newRow("slash in key name")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\A/B]\r\n") << createKey
        << QStringList{};
    QTest::newRow("truncated key line")
        << QByteArray("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settin\r\n")
        << corrupt + QStringLiteral("Key line is not closed.") << QStringList{};
    QTest::newRow("value before any key")
        << QByteArray("\"DataPort\"=\"COM3\"\r\n")
        << corrupt + QStringLiteral("Value appears without a key.") << QStringList{};
    QTest::newRow("binary") << key + "\"B\"=hex:01,02\r\n"
                            << QString() << QStringList{"Settings/B=b:0102"};
    // Lines ending in a backslash join with the next, and their leading blanks are dropped before
    // the bytes are read.
    QTest::newRow("binary over lines") << key + "\"B\"=hex:01,\\\r\n  02,\\\r\n  03\r\n"
                                       << QString() << QStringList{"Settings/B=b:010203"};
    QTest::newRow("text with a line break")
        << key + "\"T\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\r\n"
        << QString() << QStringList{"Settings/T=s:a\r\nb"};
    // Each byte must be two hex digits; a single digit makes the whole type unsupported rather
    // than a bad value.
    QTest::newRow("binary not hex") << key + "\"B\"=hex:01,2\r\n" << unsupported << QStringList{};
    QTest::newRow("expandable string") << key + "\"B\"=hex(2):41,00\r\n"
                                       << unsupported << QStringList{};
    QTest::newRow("qword") << key + "\"B\"=qword:0000000000000001\r\n"
                           << unsupported << QStringList{};
    QTest::newRow("bare number") << key + "\"B\"=12\r\n" << unsupported << QStringList{};
    // The type word is matched with its case, so DWORD is not read as a dword.
    QTest::newRow("upper-case DWORD") << key + "\"B\"=DWORD:00000001\r\n"
                                      << unsupported << QStringList{};
    // Nine hex digits overflow 32 bits and are refused even though they are hex.
    QTest::newRow("dword above 32 bits") << key + "\"B\"=dword:100000000\r\n"
                                         << badDword << QStringList{};
    QTest::newRow("dword not hex") << key + "\"B\"=dword:0000zz01\r\n" << badDword << QStringList{};
    QTest::newRow("dword signed") << key + "\"B\"=dword:-1\r\n" << badDword << QStringList{};
    QTest::newRow("dword empty") << key + "\"B\"=dword:\r\n" << badDword << QStringList{};
    QTest::newRow("truncated string") << key + "\"B\"=\"COM\r\n" << unterminated << QStringList{};
    // A quote escaped by a backslash does not close the string.
    QTest::newRow("string ends in escaped quote") << key + "\"B\"=\"COM\\\"\r\n"
                                                  << unterminated << QStringList{};
    QTest::newRow("lone quote") << key + "\"B\"=\"\r\n" << unterminated << QStringList{};
    // Slashes and backslashes in a value name would reach other groups in the store, so such names
    // are refused.
    QTest::newRow("value name with a slash") << key + "\"../Database/DSN\"=\"x\"\r\n"
                                             << badName << QStringList{};
    QTest::newRow("value name with a backslash") << key + "\"A\\B\"=\"x\"\r\n"
                                                 << badName << QStringList{};
    QTest::newRow("empty value name") << key + "\"\"=\"x\"\r\n" << badName << QStringList{};
}

void TestRegistryScript::importFile()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QStringList, written);
    // The header always uses CR LF and is followed by a blank line, as a file export writes it.
    const QString file = writeFile("Windows Registry Editor Version 5.00\r\n\r\n" + body);
    ScriptedPrompter prompter;
    const bool ok = RegistryImporter(*m_store).importFromFile(file, prompter);
    // Success exactly when the row expects no message, and then nothing may have been shown.
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});

    QStringList got;
    QSettings &s = m_store->settings();
    for (const QString &k : s.allKeys()) {
        const QVariant v = s.value(k);
        // Byte arrays are shown as hex so that rows can compare binary values as text.
        if (v.typeId() == QMetaType::QByteArray)
            got << k + QStringLiteral("=b:") + QString::fromLatin1(v.toByteArray().toHex());
        else
            got << k +
                       (v.typeId() == QMetaType::Int ? QStringLiteral("=i:")
                                                     : QStringLiteral("=s:")) +
                       v.toString();
    }
    // Both lists are sorted because allKeys order need not follow the order of the data rows.
    got.sort();
    written.sort();
    QCOMPARE(got, written);
}

void TestRegistryScript::importStopsAtFirstBadLineKeepingEarlierValues()
{
    const QString file = writeFile("Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n"
                                   "\"DataPort\"=\"COM4\"\r\n"
                                   "\"Bad\"=qword:0000000000000000\r\n"
                                   "\"DataPortCaviton\"=\"COM5\"\r\n");
    ScriptedPrompter prompter;
    // The qword line stops the import; DataPort was already written, and the line after the bad
    // one is never read.
    QVERIFY(!RegistryImporter(*m_store).importFromFile(file, prompter));
    QCOMPARE(prompter.count(), 1);
    // Reopening from disk shows the values written before the bad line were saved, not only held
    // in memory.
    SettingsStore reopened(path("store.reg"));
    QCOMPARE(reopened.readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), QString()),
             QStringLiteral("COM4"));
    QVERIFY(!reopened.contains(QStringLiteral("Settings"), QStringLiteral("DataPortCaviton")));
}

void TestRegistryScript::importRefusesWhatIsNotAFile()
{
    const QString header =
        QStringLiteral("The Helixor registry file is corrupted. The header line is incorrect.");
    // Each case must fail with exactly this one message; the directory and the device file fail at
    // open, and the empty file fails at the header.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {path("missing.reg"),
         QStringLiteral("Unable to open file '%1' for import.").arg(path("missing.reg"))},
        {m_dir->path(), QStringLiteral("Unable to open file '%1' for import.").arg(m_dir->path())},
        {QStringLiteral("/dev/zero"),
         QStringLiteral("Unable to open file '/dev/zero' for import.")},
        {writeFile(""), header},
    };
    for (const auto &c : cases) {
        ScriptedPrompter prompter;
        QVERIFY(!RegistryImporter(*m_store).importFromFile(c.file, prompter));
        QCOMPARE(prompter.texts(), QStringList{c.message});
    }
    // Wrong or incomplete first lines, each of which must give exactly one message.
    const QByteArray wrongHeaders[] = {
        "REGEDIT4\r\n\r\n",
        "Windows Registry Editor Version 5.0\r\n",
        "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n",
        "\xff\xfeW\x00i\x00",
    };
    for (const QByteArray &bytes : wrongHeaders) {
        ScriptedPrompter prompter;
        QVERIFY(!RegistryImporter(*m_store).importFromFile(writeFile(bytes), prompter));
        QCOMPARE(prompter.count(), 1);
    }
    // A byte-order mark is fine; bytes that are not UTF-8 are not.
    ScriptedPrompter prompter;
    // A UTF-8 byte-order mark before the header and a bare LF line ending are both accepted.
    QVERIFY(RegistryImporter(*m_store).importFromFile(
        writeFile("\xef\xbb\xbfWindows Registry Editor Version 5.00\n"), prompter));
    QVERIFY(!RegistryImporter(*m_store).importFromFile(
        writeFile("Windows Registry Editor Version 5.00\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n"
                  "\"A\"=\"\xc3\x28\"\r\n"),
        prompter));
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral(
                 "The Helixor registry file is corrupted. The file is not UTF-8 text.")});
    // None of the files above left any value in the store.
    QVERIFY(m_store->settings().allKeys().isEmpty());
}

void TestRegistryScript::importHugeFile()
{
    const QString file = writeFile("Windows Registry Editor Version 5.00\r\n");
    QFile f(file);
    // One byte over the script limit is enough for refusal, and it is checked before the content
    // is read, since the added bytes are zeros.
    QVERIFY(f.resize(RegistryScript::kMaxScriptBytes + 1)); // sparse: cheap to make
    ScriptedPrompter prompter;
    QVERIFY(!RegistryImporter(*m_store).importFromFile(file, prompter));
    QCOMPARE(prompter.texts(),
             QStringList{
                 QStringLiteral("The Helixor registry file is too large. It was not imported.")});
}

void TestRegistryScript::importFileWithOverlongLine()
{
    // With the quoted name, the equals sign and the quotes around it, this line is longer than
    // kMaxLineLength and must be refused.
    const QByteArray longValue(RegistryScript::kMaxLineLength, 'a');
    ScriptedPrompter prompter;
    QVERIFY(!RegistryImporter(*m_store).importFromFile(
        writeFile("Windows Registry Editor Version 5.00\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor]\r\n"
                  "\"A\"=\"" +
                  longValue + "\"\r\n"),
        prompter));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral(
                                   "The Helixor registry file is corrupted. A line is too long.")});
    // The longest line the writer itself makes is read back.
    m_store->settings().setValue(QStringLiteral("Big/") +
                                     QString(RegistryScript::kMaxNameLength, u'n'),
                                 QString(RegistryScript::kMaxStringBytes, u'"'));
    const QString file = path("big.reg");
    QVERIFY(RegistryExporter(*m_store).exportToFile(kRoot, kTree, file, false, prompter));
    SettingsStore other(path("other.reg"));
    QVERIFY(RegistryImporter(other).importFromFile(file, prompter));
    QCOMPARE(other.settings().allKeys(), m_store->settings().allKeys());
}

void TestRegistryScript::importSurvivesMutatedScripts()
{
    fillSample(*m_store);
    // The exported text is turned into CR LF bytes, the form a file export writes.
    const QByteArray good = RegistryExporter(*m_store)
                                .exportToText(kRoot, kTree)
                                .replace(u'\n', QStringLiteral("\r\n"))
                                .toUtf8();
    // Every message a refusal may show; any other text fails the test.
    const QStringList known{
        RegistryImporter::headerMessage(),          RegistryImporter::outsideTreeMessage(),
        RegistryImporter::createKeyMessage(),       RegistryImporter::valueWithoutKeyMessage(),
        RegistryImporter::unsupportedTypeMessage(), RegistryImporter::notTextMessage(),
        RegistryImporter::keyNotClosedMessage(),    RegistryImporter::badValueNameMessage(),
        RegistryImporter::badDwordMessage(),        RegistryImporter::unterminatedStringMessage(),
    };
    // The alphabet holds the characters the format gives meaning to, including an embedded NUL;
    // sizeof minus one leaves out only the final terminator.
    const char alphabet[] = "[]\"\\=@:,\r\n\0aZ09-./dwordhex";
    // A fixed seed makes every run apply the same edits, so a failure can be repeated.
    QRandomGenerator rng(20261213);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = good;
        // One to six edits per round; a deletion removes 0 to 19 bytes, so at most 114 bytes go,
        // which cannot empty the exported text.
        const int edits = 1 + int(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(quint32(bytes.size())));
            switch (rng.bounded(3)) {
            case 0:
                bytes[at] = alphabet[rng.bounded(quint32(sizeof alphabet - 1))];
                break;
            case 1:
                bytes.remove(at, int(rng.bounded(20)));
                break;
            default:
                bytes.insert(at, alphabet[rng.bounded(quint32(sizeof alphabet - 1))]);
                break;
            }
        }
        // The same settings file is reused across rounds, so each round's keys are checked
        // together with what earlier rounds left in it.
        SettingsStore target(path("mutated.reg"));
        ScriptedPrompter prompter;
        const bool ok = RegistryImporter(target).importFromFile(writeFile(bytes), prompter);
        // A run either succeeds silently or fails with exactly one message, never more.
        QCOMPARE(prompter.count(), ok ? 0 : 1);
        if (!ok) {
            ++refused;
            QVERIFY2(known.contains(prompter.lastText()), qPrintable(prompter.lastText()));
        }
        // Whatever was written is a plain value under a group name the tree can hold.
        for (const QString &key : target.settings().allKeys()) {
            // Every group and name part must be non-empty, not "..", and free of backslashes,
            // whatever the edits did.
            const QStringList parts = key.split(u'/');
            for (const QString &part : parts)
                QVERIFY2(!part.isEmpty() && part != u".." && !part.contains(u'\\'),
                         qPrintable(key));
        }
    }
    // Both outcomes were exercised.
    QVERIFY2(refused > 40 && refused < 360, qPrintable(QString::number(refused)));
}

// The settings file near its limit and a script that would take it past: the
// next start could not read it, so nothing is written and the file is as it was.
void TestRegistryScript::importThatWouldOutgrowTheSettingsFileWritesNothing()
{
    const QString block(8192, u'x');
    // 4080 blocks of 8192 characters come to 33,423,360 bytes, so the settings file passes
    // 32,000,000 bytes while staying within kMaxScriptBytes.
    for (int i = 0; i < 4080; ++i)
        m_store->settings().setValue(QStringLiteral("Notes/s%1").arg(i, 4, 10, QLatin1Char('0')),
                                     block);
    m_store->writeString(QStringLiteral("Settings"), QStringLiteral("DataPort"),
                         QStringLiteral("/dev/ttyUSB7"));
    m_store->sync();
    QFile store(path("store.reg"));
    QVERIFY(store.open(QIODevice::ReadOnly));
    const QByteArray before = store.readAll();
    store.close();
    QVERIFY(before.size() > 32'000'000 && before.size() <= RegistryScript::kMaxScriptBytes);

    QString script = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Notes]\r\n");
    // Twenty more blocks add 163,840 bytes of text, which would take the settings file past the
    // size it can be read back at.
    for (int i = 0; i < 20; ++i)
        script += QStringLiteral("\"t%1\"=\"%2\"\r\n").arg(i).arg(block);
    // This value comes after the blocks, so it is also not written: the size check rejects the
    // whole script before any write.
    script += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n"
                             "\"DataPort\"=\"COM9\"\r\n");
    ScriptedPrompter prompter;
    QVERIFY(!RegistryImporter(*m_store).importFromFile(writeFile(script.toUtf8()), prompter));
    QCOMPARE(prompter.texts(), QStringList{RegistryImporter::tooLargeMessage()});
    QVERIFY(store.open(QIODevice::ReadOnly));
    // The file on disk is unchanged byte for byte and the earlier DataPort value is still in
    // memory.
    QCOMPARE(store.readAll(), before);
    QCOMPARE(m_store->readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), {}),
             QStringLiteral("/dev/ttyUSB7"));
}

// Longer than the settings file keeps: it would be dropped at the next write.
void TestRegistryScript::importRefusesValuesTheSettingsFileCannotKeep()
{
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n";
    // One more than the longest text of 8192 characters and one more than the longest binary of
    // 10240 bytes.
    const QByteArray rows[] = {
        key + "\"T\"=\"" + QByteArray(8193, 'x') + "\"\r\n",
        key + "\"B\"=hex:" + QByteArray("00,").repeated(10240) + "01\r\n",
    };
    for (const QByteArray &body : rows) {
        ScriptedPrompter prompter;
        QVERIFY(!RegistryImporter(*m_store).importFromFile(
            writeFile("Windows Registry Editor Version 5.00\r\n\r\n" + body), prompter));
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral(
                     "The Helixor registry file is corrupted. A value is too long.")});
        // Nothing is written when either value is refused.
        QVERIFY(m_store->settings().allKeys().isEmpty());
    }
}

// A settings file too large to read (or no file at all) would be read as empty
// and the next write would keep only what changed since: it is kept aside.
void TestRegistryScript::unreadableSettingsFileIsKeptAside()
{
    const QString file = path("big.reg");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the script limit makes the settings file unreadable to the store.
        QVERIFY(f.resize(RegistryScript::kMaxScriptBytes + 1)); // sparse: no disk used
    }
    {
        // Opening the store moves the unreadable file aside and starts empty, telling the user
        // through setAsideMessage.
        SettingsStore store(file);
        QCOMPARE(
            store.setAsideMessage(),
            QStringLiteral("The settings file '%1' could not be read. It was kept as '%1.broken' "
                           "and the settings start from their defaults.")
                .arg(file));
        store.writeString(QStringLiteral("Settings"), QStringLiteral("DataPort"),
                          QStringLiteral("COM3"));
        store.sync();
        // The store can write after the move, so a new settings file is made in the old file's
        // place.
        QVERIFY(store.isWritable());
    }
    // The broken file keeps its full size, so nothing in it was lost.
    QCOMPARE(QFileInfo(file + QStringLiteral(".broken")).size(),
             RegistryScript::kMaxScriptBytes + 1);
    SettingsStore again(file);
    // The new file reads normally, so no message appears and the value written after the move is
    // there.
    QVERIFY(again.setAsideMessage().isEmpty());
    QCOMPARE(again.readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), {}),
             QStringLiteral("COM3"));
}

void TestRegistryScript::importText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("headerPresent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("written");
    // The key line uses a bare LF, as text passed in directly may.
    const QString key = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\K]\n");
    // With headerPresent false the text may start with a key line.
    QTest::newRow("no header") << key + "\"A\"=\"1\"\n"
                               << false << QString() << QStringList{"K/A=1"};
    QTest::newRow("header") << "Windows Registry Editor Version 5.00\n\n" + key + "\"A\"=\"1\"\n"
                            << true << QString() << QStringList{"K/A=1"};
    // With headerPresent true a missing header is refused even when the rest is valid.
    QTest::newRow("header missing")
        << key << true << "The Helixor registry file is corrupted. The header line is incorrect."
        << QStringList{};
    // The last line has no line feed after it, so B is not written while A is.
    QTest::newRow("text after last line feed is not read")
        << key + "\"A\"=\"1\"\n\"B\"=\"2\"" << false << QString() << QStringList{"K/A=1"};
    // Through importFromText a default value is written under the name ".".
    QTest::newRow("default value") << key + "@=\"Image Effects\"\n"
                                   << false << QString() << QStringList{"K/.=Image Effects"};
    // The key is outside the tree, so the default value under it is refused, not skipped.
    QTest::newRow("any other key stays out")
        << "[HKEY_CURRENT_USER\\SOFTWARE\\Classes\\CLSID\\{7FFE1B26-2D44-4BC2-9DDE-80C2D26B155C}]\n"
           "@=\"Image Effects\"\n"
        << false << "The Helixor registry file is corrupted. Key is outside Helixor tree."
        << QStringList{};
    // A default value is checked like a named one, so a bad dword after @= fails with the dword
    // message.
    QTest::newRow("bad default value")
        << key + "@=dword:1x\n"
        << false
        << "The Helixor registry file is corrupted. Dword value is not a 32-bit hexadecimal number."
        << QStringList{};
}

void TestRegistryScript::importText()
{
    QFETCH(QString, text);
    QFETCH(bool, headerPresent);
    QFETCH(QString, message);
    QFETCH(QStringList, written);
    ScriptedPrompter prompter;
    QCOMPARE(RegistryImporter(*m_store).importFromText(text, headerPresent, prompter),
             message.isEmpty());
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QStringList got;
    // All values here are text, so toString shows them without a type tag.
    for (const QString &k : m_store->settings().allKeys())
        got << k + u'=' + m_store->settings().value(k).toString();
    QCOMPARE(got, written);
    // A default value goes back out as "@=".
    if (written.contains(QStringLiteral("K/.=Image Effects"))) {
        QCOMPARE(
            RegistryExporter(*m_store).keyText(kRoot,
                                               QStringLiteral("Software\\Quorlin\\Helixor\\K")),
            QStringLiteral(
                "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\K]\n@=\"Image Effects\"\n\n"));
    }
}

// Runs the tests with a core application only, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TestRegistryScript)
#include "tst_registryscript.moc"
