// The Debian package of this build folder, made by cpack and unpacked with
// dpkg-deb: what a shop installs, checked without installing it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

// exitCode stays -1 on a timeout or a crash, so a caller comparing with 0 treats both as failure.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Two minutes by default. On a timeout the process is killed and waited for so it does not outlive
// the test, and err holds "timed out"; a program that never starts ends here too, as
// waitForFinished returns false for it.
Run run(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    // A crash gives -1 rather than whatever code QProcess reports for it.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A missing or unreadable file gives an empty array, which the comparisons then fail on.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The package names of a relation field ("a (>= 1), b | c"), without versions.
QStringList packageNames(const QByteArray &field)
{
    // Split on commas, then on bars, then keep each part's first word: "a (>= 1), b | c" gives a,
    // b and c.
    QStringList names;
    for (const QString &alternatives : QString::fromUtf8(field).split(u',')) {
        for (const QString &relation : alternatives.split(u'|')) {
            const QString name = relation.trimmed().section(u' ', 0, 0);
            if (!name.isEmpty())
                names << name;
        }
    }
    return names;
}

} // namespace

// initTestCase builds and unpacks the package once; every other slot reads the unpacked tree under
// m_root or asks dpkg-deb about m_package.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void onlyTheInstallationsFolders();
    void desktopEntryStartsTheInstalledProgram();
    void mimePackageIsTheRegisteredOne();
    void manualPages_data();
    void manualPages();
    void bashCompletion();
    void dependenciesAreDerived();
    void dbusFilesWhenTheServiceIsBuilt();
    void lintianFindsNoErrors();
    void theInstalledProgramRunsFromAnyFolder();

private:
    QString sourceFile(const QString &relative) const { return m_source + u'/' + relative; }
    QString installed(const QString &relative) const { return m_root + u'/' + relative; }
    QByteArray controlField(const char *name) const;

    // A pointer, so the folder is made in initTestCase and, with the package and unpacked tree
    // inside it, lasts until the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_package;
    QString m_root;
};

void TestPackage::initTestCase()
{
    // A missing tool fails here at once instead of in each later slot.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty(),
             "dpkg-deb is missing (scripts/bootstrap installs it)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty(),
             "dpkg-shlibdeps is missing (scripts/bootstrap installs it)");
    m_source = qEnvironmentVariable("HELIXOR_SOURCE_DIR");
    const QString build = qEnvironmentVariable("HELIXOR_BINARY_DIR");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString out = m_dir->filePath(QStringLiteral("package"));
    // cpack takes its config from the build folder and writes into the temporary folder, with four
    // minutes instead of the default two.
    const Run cpack = run(QStringLiteral(HELIXOR_CPACK_COMMAND),
                          {QStringLiteral("--config"), build + QStringLiteral("/CPackConfig.cmake"),
                           QStringLiteral("-B"), out},
                          240000);
    QVERIFY2(cpack.exitCode == 0, (cpack.out + cpack.err).constData());
    const QStringList debs = QDir(out).entryList({QStringLiteral("helixor_*.deb")}, QDir::Files);
    // Exactly one package, named with the configured version, so m_package names a single file.
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs.first().startsWith(QStringLiteral("helixor_" HELIXOR_PACKAGE_VERSION "_")),
             qPrintable(debs.first()));
    m_package = out + u'/' + debs.first();
    m_root = m_dir->filePath(QStringLiteral("root"));
    // -x unpacks only the files; controlField reads the control data from the .deb itself.
    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root});
    QVERIFY2(unpack.exitCode == 0, unpack.err.constData());
}

QByteArray TestPackage::controlField(const char *name) const
{
    // One dpkg-deb call per field; the output is trimmed so a trailing newline does not disturb
    // the comparisons.
    return run(QStringLiteral("dpkg-deb"),
               {QStringLiteral("-f"), m_package, QString::fromLatin1(name)})
        .out.trimmed();
}

// One row per expected file with whether it must be executable: each program and its manual page,
// every label template in the source tree, and the desktop, mime, icon, completion and doc files.
void TestPackage::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    for (const char *program : {"helixor", "helixor-cli", "helixor-sim"}) {
        QTest::newRow(program) << QStringLiteral("usr/bin/") + QLatin1String(program) << true;
        QTest::addRow("%s manual", program)
            << QStringLiteral("usr/share/man/man1/%1.1.gz").arg(QLatin1String(program)) << false;
    }
    const QStringList templates =
        QDir(qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/data/labels"))
            .entryList(QDir::Files);
    // An empty template folder fails here instead of passing with no rows.
    QVERIFY(!templates.isEmpty());
    for (const QString &name : templates)
        QTest::newRow(qPrintable(name))
            << QStringLiteral("usr/share/helixor/labels/") + name << false;
    QTest::newRow("desktop entry") << "usr/share/applications/org.quorlin.Helixor.desktop" << false;
    QTest::newRow("mime package") << "usr/share/mime/packages/org.quorlin.Helixor-vis.xml" << false;
    QTest::newRow("scalable icon")
        << "usr/share/icons/hicolor/scalable/apps/org.quorlin.Helixor.svg" << false;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size)
            << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/org.quorlin.Helixor.png")
                   .arg(size)
            << false;
    QTest::newRow("completion") << "usr/share/bash-completion/completions/helixor-cli" << false;
    QTest::newRow("copyright") << "usr/share/doc/helixor/copyright" << false;
    QTest::newRow("changelog") << "usr/share/doc/helixor/changelog.gz" << false;
}

void TestPackage::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
    // Compared exactly, so data files must not be executable either.
    QCOMPARE(info.isExecutable(), executable);
    if (path.endsWith(QLatin1String(".png"))) {
        // Section 4 is the size folder: ".../hicolor/48x48/apps/..." gives "48x48" and then "48",
        // which the width and height must both equal.
        const QString size = path.section(u'/', 4, 4).section(u'x', 0, 0);
        const QImage picture(info.filePath());
        QCOMPARE(picture.width(), size.toInt());
        QCOMPARE(picture.height(), size.toInt());
    }
    // Templates are shipped byte for byte as in the source tree.
    if (path.startsWith(QLatin1String("usr/share/helixor/labels/")))
        QCOMPARE(readFile(info.filePath()),
                 readFile(sourceFile(QStringLiteral("data/labels/") + info.fileName())));
}

void TestPackage::onlyTheInstallationsFolders()
{
    // Nothing of the build (libraries, tests, headers) and nothing outside
    // the package's prefix.
    QStringList stray;
    // Hidden files are included, so a stray dotfile is reported too.
    QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Anchored at both ends: only the three programs in usr/bin and files below the listed share
    // folders pass, so usr/bin/helixor-sim passes and anything under usr/lib does not.
    static const QRegularExpression allowed(
        QStringLiteral("^usr/(bin/helixor(-cli|-sim)?|share/(helixor|applications|mime|icons|man|"
                       "bash-completion|doc/helixor|dbus-1)/.+)$"));
    while (it.hasNext()) {
        const QString relative = QDir(m_root).relativeFilePath(it.next());
        if (!allowed.match(relative).hasMatch())
            stray << relative;
    }
    // Compared with an empty list so a failure prints every stray path.
    QCOMPARE(stray, QStringList());
}

void TestPackage::desktopEntryStartsTheInstalledProgram()
{
    const QString entry =
        installed(QStringLiteral("usr/share/applications/org.quorlin.Helixor.desktop"));
    const QByteArray text = readFile(entry);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // The program on the PATH, whatever folder the package was built in.
    QVERIFY(text.contains("\nExec=helixor %f\n"));
    QVERIFY(text.contains("\nIcon=org.quorlin.Helixor\n"));
    QVERIFY(text.contains("\nMimeType=application/x-helixor-vis;\n"));
    // No @ anywhere, so no @NAME@ placeholder of a configured file is left in the entry.
    QVERIFY(!text.contains('@'));
    const QString validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validate.isEmpty(),
             "desktop-file-validate is missing (scripts/bootstrap installs it)");
    const Run check = run(validate, {entry});
    // Passes only with exit 0 and no output, so warnings fail as well.
    QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), (check.out + check.err).constData());
}

void TestPackage::mimePackageIsTheRegisteredOne()
{
    // The per-user registration of a portable copy writes the same file, so
    // the two never disagree about a type.
    const QByteArray text =
        readFile(installed(QStringLiteral("usr/share/mime/packages/org.quorlin.Helixor-vis.xml")));
    QCOMPARE(text,
             readFile(sourceFile(QStringLiteral("src/app/desktop/org.quorlin.Helixor-vis.xml"))));
    for (const char *glob : {"*.vis", "*.hxr", "*.hxbak"})
        QVERIFY2(text.contains(QByteArray("<glob pattern=\"") + glob + "\"/>"), glob);
}

void TestPackage::manualPages_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("helixor") << "helixor"
                             << QStringList{QStringLiteral("--simulate"),
                                            QStringLiteral("--register")};
    QTest::newRow("helixor-sim") << "helixor-sim" << QStringList{QStringLiteral("--crack")};
    // Every command helixor-cli lists, taken from the unpacked program itself.
    const QString cli = m_root + QStringLiteral("/usr/bin/helixor-cli");
    const Run help = run(cli, {QStringLiteral("--help")});
    QStringList commands;
    bool inCommands = false;
    // Lines from a "Commands:" line to the next blank line are commands; the first word of each is
    // its name.
    for (const QByteArray &line : help.out.split('\n')) {
        if (line == "Commands:")
            inCommands = true;
        else if (line.isEmpty())
            inCommands = false;
        else if (inCommands)
            commands << QString::fromUtf8(line.trimmed().split(' ').first());
    }
    // More than ten, so help output laid out differently, yielding few or no commands, fails
    // instead of checking nothing.
    QVERIFY2(commands.size() > 10, help.out.constData());
    QTest::newRow("helixor-cli") << "helixor-cli" << commands;
}

void TestPackage::manualPages()
{
    QFETCH(QString, program);
    QFETCH(QStringList, mentions);
    const Run page = run(QStringLiteral("gzip"),
                         {QStringLiteral("-dc"),
                          installed(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program))});
    QCOMPARE(page.exitCode, 0);
    const QString text = QString::fromUtf8(page.out);
    // A .TH line with the name in capitals is the page's title line.
    QVERIFY2(text.contains(QStringLiteral(".TH ") + program.toUpper()), qPrintable(text.left(400)));
    // Manual pages write a hyphen as "\\-".
    for (QString word : mentions)
        QVERIFY2(text.contains(word.replace(QStringLiteral("-"), QStringLiteral("\\-"))),
                 qPrintable(word));
}

void TestPackage::bashCompletion()
{
    // The installed completion with the installed program: the commands, an
    // action after a command's name, and a command's options.
    const QString script =
        installed(QStringLiteral("usr/share/bash-completion/completions/helixor-cli"));
    const QString cli = installed(QStringLiteral("usr/bin/helixor-cli"));
    // Sources the script, sets COMP_WORDS to the program followed by the words and COMP_CWORD to
    // the last word's index, calls _helixor_cli and prints each reply on its own line. For {"db",
    // ""} COMP_CWORD is 2, the empty word after db.
    auto complete = [&](const QStringList &words) {
        QString line = QStringLiteral("source '%1'; COMP_WORDS=('%2'").arg(script, cli);
        for (const QString &w : words)
            line += QStringLiteral(" '%1'").arg(w);
        line += QStringLiteral("); COMP_CWORD=%1; _helixor_cli; printf '%s\\n' \"${COMPREPLY[@]}\"")
                    .arg(words.size());
        const Run r = run(QStringLiteral("bash"), {QStringLiteral("-c"), line});
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    };
    QCOMPARE(complete({QStringLiteral("an")}), QStringList{QStringLiteral("analyse")});
    // An empty current word offers every command.
    const QStringList all = complete({QString()});
    QVERIFY(all.contains(QStringLiteral("db")));
    QVERIFY(all.contains(QStringLiteral("backup")));
    QCOMPARE(
        complete({QStringLiteral("db"), QString()}),
        (QStringList{QStringLiteral("upgrade"), QStringLiteral("info"), QStringLiteral("check")}));
    // Actions after bracketed options, and none once one is given.
    QCOMPARE(
        complete({QStringLiteral("depthgauge"), QString()}),
        (QStringList{QStringLiteral("info"), QStringLiteral("probe"), QStringLiteral("stream")}));
    // Once an action is given, no second action is offered.
    QVERIFY(!complete({QStringLiteral("db"), QStringLiteral("info"), QString()})
                 .contains(QStringLiteral("check")));
    QVERIFY(complete({QStringLiteral("db"), QStringLiteral("info"), QStringLiteral("--")})
                .contains(QStringLiteral("--json")));
    QCOMPARE(complete({QStringLiteral("--v")}), QStringList{QStringLiteral("--version")});
}

void TestPackage::dependenciesAreDerived()
{
    QCOMPARE(controlField("Package"), QByteArray("helixor"));
    QCOMPARE(controlField("Version"), QByteArray(HELIXOR_PACKAGE_VERSION));
    const QByteArray depends = controlField("Depends");
    const QStringList names = packageNames(depends);
    // From the linked libraries, with the versions dpkg-shlibdeps knows.
    for (const char *name : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6sql6",
                             "libqt6serialport6", "libzip4"})
        QVERIFY2(names.contains(QLatin1String(name)), depends.constData());
    // A version bound from dpkg-shlibdeps, not a bare name.
    QVERIFY2(depends.contains("libqt6core6 (>= "), depends.constData());
    QVERIFY2(names.contains(QStringLiteral("libodbc2")), depends.constData());
    // Loaded at run time: the SQL drivers' plugins.
    for (const char *name : {"libqt6sql6-sqlite", "libqt6sql6-odbc"})
        QVERIFY2(names.contains(QLatin1String(name)), depends.constData());
    // No name twice, counting alternatives as well.
    QVERIFY2(names.size() == QSet<QString>(names.begin(), names.end()).size(), depends.constData());
    QCOMPARE(controlField("Recommends"), QByteArray("odbc-postgresql"));
    // Every package named exists here, where the programs were built and run.
    for (const QString &name : names) {
        // The status of an installed package contains "install ok installed".
        const Run known = run(QStringLiteral("dpkg-query"),
                              {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name});
        QVERIFY2(known.out.contains("install ok installed"), qPrintable(name));
    }
}

void TestPackage::dbusFilesWhenTheServiceIsBuilt()
{
    const QString service = QStringLiteral("data/dbus/org.quorlin.Helixor.service.in");
    if (!QFile::exists(sourceFile(service)))
        QSKIP("this tree has no D-Bus service");
    const QByteArray text = readFile(
        installed(QStringLiteral("usr/share/dbus-1/services/org.quorlin.Helixor.service")));
    QVERIFY2(text.contains("Name=org.quorlin.Helixor\n"), text.constData());
    // The bus starts the program by its full path: the package's own.
    QVERIFY2(text.contains("Exec=/usr/bin/helixor"), text.constData());
    QVERIFY(QFile::exists(
        installed(QStringLiteral("usr/share/dbus-1/interfaces/org.quorlin.Helixor1.xml"))));
}

void TestPackage::lintianFindsNoErrors()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    QVERIFY2(!lintian.isEmpty(), "lintian is missing (scripts/bootstrap installs it)");
    // --fail-on error fails the run only on error tags; a display limit of 0 shows every tag.
    const Run r = run(lintian,
                      {QStringLiteral("--fail-on"), QStringLiteral("error"),
                       QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_package},
                      240000);
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
}

void TestPackage::theInstalledProgramRunsFromAnyFolder()
{
    // Started from a folder of its own with no PATH, as a menu would start it:
    // it finds the simulator beside itself, and with the package's desktop
    // files among the system's it registers nothing for the user.
    QTemporaryDir home;
    // Starts empty rather than from the system environment, so only these variables reach the
    // program.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home.path());
    // PATH names a folder that does not exist, so the simulator can only be found beside the
    // program.
    env.insert(QStringLiteral("PATH"), home.filePath(QStringLiteral("no-programs")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("FONTCONFIG_FILE"), qEnvironmentVariable("FONTCONFIG_FILE"));
    env.insert(QStringLiteral("HELIXOR_DATA_DIR"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("xdg-data")));
    // The package's share folder stands in for the system's, so its desktop and mime files are the
    // ones installed.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), installed(QStringLiteral("usr/share")));
    QProcess helixor;
    helixor.setProcessEnvironment(env);
    helixor.setWorkingDirectory(home.path());
    helixor.start(
        installed(QStringLiteral("usr/bin/helixor")),
        {QStringLiteral("--simulate"), QStringLiteral("--grab"), QStringLiteral("main.png")});
    QVERIFY(helixor.waitForFinished(60000));
    QVERIFY2(helixor.exitCode() == 0, helixor.readAllStandardError().constData());
    // The program reports the simulated instrument's device on its first output line.
    QVERIFY(helixor.readAllStandardOutput().startsWith("Simulated instrument: /dev/"));
    QCOMPARE(QImage(home.filePath(QStringLiteral("main.png"))).width(), 1600);
    // The database is created under the data folder given in HELIXOR_DATA_DIR.
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("data/helixor4.db"))));
    // Neither folder exists under XDG_DATA_HOME, so nothing was registered for the user.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("xdg-data/applications"))));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("xdg-data/mime"))));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
