#include "devices/SimProcess.h"

#include "devices/CHelixorXP.h"
#include "devices/PortDiscovery.h"
#include "devices/PortProber.h"
#include "settings/SettingsStore.h"
#include "settings/ui/CFindComPortDlg.h"
#include "settings/ui/PreferencesDialog.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace helixor;
using helixor::test::SimProcess;

// The "Find Com Port" dialog over a real search (the simulator on a
// pseudo-terminal), and the Find buttons of the Preferences sheet.
class TestFindComPortDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void searchShowsLogAndEnablesOk();
    void cancelEndsAfterTheCurrentPort();
    void noPortsNoDialog();
    void preferencesFindButtons_data();
    void preferencesFindButtons();

private:
    QString missing() const { return m_dir.filePath(QStringLiteral("missing")); }
    QTemporaryDir m_dir;
};

void TestFindComPortDlg::searchShowsLogAndEnablesOk()
{
    SimProcess wrong, sim;
    QVERIFY2(wrong.start({QStringLiteral("--wrong-case"), QStringLiteral("I")}),
             qPrintable(wrong.error()));
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    const QStringList ports{wrong.path(), missing(), sim.path()};

    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    CFindComPortDlg dialog(discovery, ports);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Com Port"));
    QCOMPARE(dialog.findChild<QGroupBox *>()->title(),
             QStringLiteral("Looking for Helixor Com Port"));
    QVERIFY(dialog.logBox()->isReadOnly());
    QVERIFY(!dialog.okButton()->isEnabled());

    QVERIFY(dialog.begin());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.okButton()->isEnabled(), 10000);
    QCOMPARE(dialog.logBox()->toPlainText(),
             QStringLiteral("Found Helixor on com port %1.\nTesting com port %1\n"
                            "Testing com port %2\nTesting com port %3\nLooking for com port.")
                 .arg(sim.path(), missing(), wrong.path()));
    QCOMPARE(dialog.progressBar()->maximum(), 3);
    QCOMPARE(dialog.progressBar()->value(), 3);
    QCOMPARE(prompter.lastText(), QStringLiteral("Found Helixor on com port %1.").arg(sim.path()));

    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(discovery.foundPort(), sim.path());
}

void TestFindComPortDlg::cancelEndsAfterTheCurrentPort()
{
    SimProcess mute, sim;
    QVERIFY2(mute.start({QStringLiteral("--no-reply"), QStringLiteral("I")}),
             qPrintable(mute.error()));
    QVERIFY2(sim.start(), qPrintable(sim.error()));

    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    CHelixorXP::Timing t;
    t.replyMs = 1000;
    xp.setTiming(t);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    CFindComPortDlg dialog(discovery, {mute.path(), sim.path()});
    QVERIFY(dialog.begin());
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.progressBar()->value(), 1, 5000);

    // The window stays responsive: the dialog closes once the worker is done.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!discovery.isRunning());
    QVERIFY(!discovery.found());
    QVERIFY(discovery.snapshot().log.startsWith(QStringLiteral("Com port search aborted.\r\n")));
    QCOMPARE(prompter.count(), 1); // only the request to get the unit ready
}

void TestFindComPortDlg::noPortsNoDialog()
{
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    CFindComPortDlg dialog(discovery, {});
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(prompter.texts(), QStringList({"Could not find com port information."}));
}

void TestFindComPortDlg::preferencesFindButtons_data()
{
    QTest::addColumn<bool>("withFinder");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("portAfter");

    QTest::newRow("no finder") << false << QString() << QStringLiteral("COM1");
    QTest::newRow("port found") << true << QStringLiteral("/dev/pts/42")
                                << QStringLiteral("/dev/pts/42");
    QTest::newRow("nothing found") << true << QString() << QStringLiteral("COM1");
}

void TestFindComPortDlg::preferencesFindButtons()
{
    QFETCH(bool, withFinder);
    QFETCH(QString, found);
    QFETCH(QString, portAfter);

    SettingsStore store(
        m_dir.filePath(QStringLiteral("store-%1.reg").arg(QTest::currentDataTag())));
    ScriptedPrompter prompter;
    PreferencesDialog sheet(store, prompter,
                            {PortChoice{QStringLiteral("/dev/ttyUSB0"), QString()}}, {});
    int calls = 0;
    if (withFinder) {
        sheet.setInstrumentPortFinder([&](QWidget *parent) {
            ++calls;
            return parent == &sheet ? found : QStringLiteral("wrong parent");
        });
    }
    QCOMPARE(sheet.instrumentFindButton()->isEnabled(), withFinder);
    // The depth gauge has no search of its own yet.
    QVERIFY(!sheet.depthGaugeFindButton()->isEnabled());

    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QTest::mouseClick(sheet.instrumentFindButton(), Qt::LeftButton);
    QCOMPARE(calls, withFinder ? 1 : 0);
    QCOMPARE(sheet.findChild<QComboBox *>(QStringLiteral("dataPort"))->currentText(), portAfter);

    sheet.accept();
    QCOMPARE(sheet.portChanges().instrument, portAfter != QLatin1String("COM1"));
    QCOMPARE(store.readString(QStringLiteral("Settings"), QStringLiteral("DataPort"), QString()),
             portAfter);
}

QTEST_MAIN(TestFindComPortDlg)
#include "tst_findcomportdlg.moc"
