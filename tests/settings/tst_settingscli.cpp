/*
 * Runs the built helixor-cli as a child process with the settings action and checks its exit code,
 * its output and the files it leaves. run() points HELIXOR_CONFIG_DIR at a config folder inside a
 * temporary directory, finds the binary through HELIXOR_BINARY_DIR, and can cap the size of any
 * file the child writes so that the write fails as it would on a full disk. init() gives each test
 * a new directory, so the settings file starts absent and only what a test writes first is in it.
 * Exit code 0 means success, 1 a failed export or import, and 2 a usage error.
 */
#include "settings/RegistryScript.h"
#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace helixor;

// helixor-cli settings: the command line face of the export and the import.
class TestSettingsCli : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exportsAndImports();
    void refusesAScriptOutsideTheTree();
    void showsValuesWithDefaults();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void exportOnAFullDisk();
    void unreadableSettingsAreKeptAsideAndSaidSo();
    void importOnAFullDisk();
    void usageErrors_data();
    void usageErrors();

private:
    // fileSizeLimit > 0: the largest file the command may write, as a disk
    // that fills up there would stop it.
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr,
            qint64 fileSizeLimit = 0);
    // The settings file the command reads and writes, under the config folder that run passes in
    // HELIXOR_CONFIG_DIR.
    QString storeFile() const { return m_dir->filePath(QStringLiteral("config/Helixor.reg")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls init before every test function, so no settings file or script carries over from
// one test to the next.
void TestSettingsCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("config")));
}

int TestSettingsCli::run(const QStringList &args, QByteArray *out, QByteArray *err,
                         qint64 fileSizeLimit)
{
    QProcess p;
    if (fileSizeLimit > 0) {
        // The modifier runs in the child between fork and exec, so only the command is limited;
        // the soft limit is lowered and the hard limit kept.
        p.setChildProcessModifier([fileSizeLimit] {
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process;
            // ignored, the write fails with an error the command must handle and report.
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), m_dir->filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"),
            QStringList{QStringLiteral("settings")} + args);
    // A hang past 30 seconds, like a crash below, gives -1, which no expected exit code matches.
    if (!p.waitForFinished(30000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestSettingsCli::exportsAndImports()
{
    {
        SettingsStore store(storeFile());
        store.writeString(QStringLiteral("Settings"), QStringLiteral("DataPort"),
                          QStringLiteral("/dev/ttyUSB2"));
        store.writeInt(QStringLiteral("Database"), QStringLiteral("ConnectionType"), 1);
        store.sync();
    }
    const QString out = m_dir->filePath(QStringLiteral("out.reg"));
    // --key limits the export to the Settings key, so the Database value written above is not in
    // the script and stays absent after the store is deleted and the script imported.
    QCOMPARE(run({QStringLiteral("export"), out, QStringLiteral("--key"),
                  QStringLiteral("Software\\Quorlin\\Helixor\\Settings")}),
             0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Lines end in CR LF: a header, a blank line, the key in brackets, then one quoted name and
    // quoted value per line.
    QCOMPARE(f.readAll(), QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                                     "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Settings]\r\n"
                                     "\"DataPort\"=\"/dev/ttyUSB2\"\r\n\r\n"));
    f.close();

    QVERIFY(QFile::remove(storeFile()));
    QCOMPARE(run({QStringLiteral("import"), out}), 0);
    SettingsStore store(storeFile());
    QCOMPARE(store.readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), QString()),
             QStringLiteral("/dev/ttyUSB2"));
    QVERIFY(!store.contains(QStringLiteral("Database"), QStringLiteral("ConnectionType")));
}

void TestSettingsCli::refusesAScriptOutsideTheTree()
{
    const QString in = m_dir->filePath(QStringLiteral("evil.reg"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The key only begins like the program's tree but is a sibling of it; the import exits with 1
    // and creates no settings file at all.
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorlin\\HelixorEvil]\r\n\"A\"=\"1\"\r\n");
    f.close();
    QByteArray err;
    QCOMPARE(run({QStringLiteral("import"), in}, nullptr, &err), 1);
    QCOMPARE(err, QByteArray("The Helixor registry file is corrupted. Key is outside Helixor "
                             "tree.\n"));
    QVERIFY(!QFile::exists(storeFile()));
}

void TestSettingsCli::showsValuesWithDefaults()
{
    {
        SettingsStore store(storeFile());
        store.writeString(QStringLiteral("Settings"), QStringLiteral("HydroJacketName2"),
                          QStringLiteral("East"));
        store.sync();
    }
    QByteArray out;
    // show --json prints an array of objects with section, name, value and stored; they are
    // indexed here by section/name.
    QCOMPARE(run({QStringLiteral("show"), QStringLiteral("--json")}, &out), 0);
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    QHash<QString, QJsonObject> byKey;
    for (const QJsonValue &v : rows) {
        const QJsonObject o = v.toObject();
        byKey.insert(o[QStringLiteral("section")].toString() + u'/' +
                         o[QStringLiteral("name")].toString(),
                     o);
    }
    QCOMPARE(byKey.value(QStringLiteral("Settings/HydroJacketName2"))[QStringLiteral("value")]
                 .toString(),
             QStringLiteral("East"));
    QVERIFY(byKey.value(QStringLiteral("Settings/HydroJacketName2"))[QStringLiteral("stored")]
                .toBool());
    // HydroJacketName3 and the backup frequency were never stored, so show gives their defaults
    // with stored false.
    QCOMPARE(byKey.value(QStringLiteral("Settings/HydroJacketName3"))[QStringLiteral("value")]
                 .toString(),
             QStringLiteral("J3"));
    QCOMPARE(
        byKey.value(QStringLiteral("Database/Backup Reminder Frequency"))[QStringLiteral("value")]
            .toInt(),
        30);
    QVERIFY(
        !byKey.value(QStringLiteral("Database/Backup Reminder Frequency"))[QStringLiteral("stored")]
             .toBool());
}

// A pipe without a writer or an endless device named as the script is refused
// at once instead of being waited on or read for good.
void TestSettingsCli::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("import pipe") << QStringList{"import", "PIPE"}
                                 << QStringLiteral("Unable to open file 'PIPE' for import.\n");
    QTest::newRow("import /dev/zero")
        << QStringList{"import", "/dev/zero"}
        << QStringLiteral("Unable to open file '/dev/zero' for import.\n");
    QTest::newRow("export --append pipe")
        << QStringList{"export", "PIPE", "--append"}
        << QStringLiteral("Unable to open file 'PIPE' for writing.\n");
}

void TestSettingsCli::refusesWhatIsNotARegularFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString pipe = m_dir->filePath(QStringLiteral("pipe.reg"));
    // The pipe has no writer, so opening it for reading would block; the command must refuse it,
    // exit with 1, leave it a pipe and create no settings file.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    args.replaceInStrings(QStringLiteral("PIPE"), pipe);
    QByteArray err;
    QCOMPARE(run(args, nullptr, &err), 1);
    QCOMPARE(QString::fromUtf8(err), QString(message).replace(QStringLiteral("PIPE"), pipe));
    QVERIFY(!QFileInfo(pipe).isFile()); // the pipe is still there, not replaced
    QVERIFY(!QFile::exists(storeFile()));
}

// The disk fills up with the last bytes of the script: the export fails and
// the script of an earlier export stays whole.
void TestSettingsCli::exportOnAFullDisk()
{
    {
        SettingsStore store(storeFile());
        store.writeString(QStringLiteral("Settings"), QStringLiteral("DataPort"),
                          QStringLiteral("/dev/ttyUSB2"));
        store.sync();
    }
    const QString out = m_dir->filePath(QStringLiteral("out.reg"));
    QCOMPARE(run({QStringLiteral("export"), out}), 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    QByteArray err;
    // The cap is one byte less than the same export wrote before, so the new script cannot be
    // completed; the earlier file must stay byte for byte, with no other out.reg* file left beside
    // it.
    QCOMPARE(run({QStringLiteral("export"), out}, nullptr, &err, good.size() - 1), 1);
    QCOMPARE(QString::fromUtf8(err),
             QStringLiteral("Unable to open file '%1' for writing.\n").arg(out));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), good);
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("out.reg*")}, QDir::Files),
             QStringList{QStringLiteral("out.reg")});
}

// Settings too large to read would come back as defaults and the next write
// would cut them to what changed since: the file is kept aside, and said so.
void TestSettingsCli::unreadableSettingsAreKeptAsideAndSaidSo()
{
    {
        QFile f(storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over kMaxScriptBytes is more than the store will read.
        QVERIFY(f.resize(RegistryScript::kMaxScriptBytes + 1)); // sparse: no disk used
    }
    QByteArray err;
    // show still succeeds: the file is moved to .broken with its size kept, one message goes to
    // standard error, and the second run prints nothing since the oversized file is no longer in
    // place.
    QCOMPARE(run({QStringLiteral("show")}, nullptr, &err), 0);
    QCOMPARE(QString::fromUtf8(err),
             QStringLiteral("helixor-cli: The settings file '%1' could not be read. It was kept "
                            "as '%1.broken' and the settings start from their defaults.\n")
                 .arg(storeFile()));
    QCOMPARE(QFileInfo(storeFile() + QStringLiteral(".broken")).size(),
             RegistryScript::kMaxScriptBytes + 1);
    QCOMPARE(run({QStringLiteral("show")}, nullptr, &err), 0);
    QVERIFY(err.isEmpty()); // said once
}

// The settings file cannot be written whole: the import fails and says why,
// and the settings file is as it was.
void TestSettingsCli::importOnAFullDisk()
{
    {
        SettingsStore store(storeFile());
        store.writeString(QStringLiteral("Settings"), QStringLiteral("DataPort"),
                          QStringLiteral("/dev/ttyUSB2"));
        store.sync();
    }
    QFile f(storeFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    QByteArray script = "Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Quorlin\\Helixor\\Shop Information]\r\n";
    // A hundred values of about 60 bytes each make a section of more than 6 KB, so the settings
    // file cannot be written within the 2048-byte cap; the import exits with 1 and the file keeps
    // its earlier bytes.
    for (int i = 0; i < 100; ++i)
        script += "\"Line" + QByteArray::number(i) + "\"=\"" + QByteArray(50, 'x') + "\"\r\n";
    const QString in = m_dir->filePath(QStringLiteral("shop.reg"));
    QFile s(in);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write(script);
    s.close();
    QByteArray err;
    QCOMPARE(run({QStringLiteral("import"), in}, nullptr, &err, 2048), 1);
    QCOMPARE(QString::fromUtf8(err),
             QStringLiteral("Could not write the Helixor settings file '%1'.\n").arg(storeFile()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestSettingsCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no action") << QStringList();
    QTest::newRow("unknown action") << QStringList{"frob"};
    QTest::newRow("export without file") << QStringList{"export"};
    QTest::newRow("unknown option") << QStringList{"show", "--colour"};
    QTest::newRow("show with a file") << QStringList{"show", "x.reg"};
}

// Every usage error gives exit code 2, distinct from the 1 of a failed export or import.
void TestSettingsCli::usageErrors()
{
    QFETCH(QStringList, args);
    QCOMPARE(run(args), 2);
}

QTEST_GUILESS_MAIN(TestSettingsCli)
#include "tst_settingscli.moc"
