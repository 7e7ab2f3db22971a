/*
 * Drives the Find Com Port dialog through a real port search, then checks the Find buttons on the
 * Preferences sheet. Each search test starts simulator processes on pseudo-terminals and wires
 * CHelixorXP into HelixorPortProber, then PortDiscovery, then CFindComPortDlg over a list of port
 * paths. It calls begin() and show(), then polls the dialog's widgets until the search ends. It
 * then compares the log, the progress bar, the OK and Cancel buttons and the discovery object's
 * state. The Preferences case replaces the search with a PortFinder lambda and checks the combo
 * box, the reported port change and the stored value.
 */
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
    // Every test builds its paths inside m_dir, so a directory that could not be created stops the
    // whole run before any test function.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void searchShowsLogAndEnablesOk();
    void cancelEndsAfterTheCurrentPort();
    void noPortsNoDialog();
    void preferencesFindButtons_data();
    void preferencesFindButtons();

private:
    // A path inside the temporary directory that is never created, so opening it as a port fails;
    // the search test places it between the two simulators.
    QString missing() const { return m_dir.filePath(QStringLiteral("missing")); }
    QTemporaryDir m_dir;
};

void TestFindComPortDlg::searchShowsLogAndEnablesOk()
{
    SimProcess wrong, sim;
    QVERIFY2(wrong.start({QStringLiteral("--wrong-case"), QStringLiteral("I")}),
             qPrintable(wrong.error()));
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    // The list order is wrong, missing, sim, and the expected log below shows them newest first,
    // so the search tries them in this order and ends at sim, the last one.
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
    // OK stays disabled until a port is found, and that is the state the wait below polls for.
    QVERIFY(!dialog.okButton()->isEnabled());

    // begin() starts the search and returns true for a non-empty list; QTRY keeps the event loop
    // turning while the search runs and updates the dialog.
    QVERIFY(dialog.begin());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.okButton()->isEnabled(), 10000);
    // The log puts its newest line on top: the found message first, then one Testing line per port
    // in reverse order of trying, and the opening line last.
    QCOMPARE(dialog.logBox()->toPlainText(),
             QStringLiteral("Found Helixor on com port %1.\nTesting com port %1\n"
                            "Testing com port %2\nTesting com port %3\nLooking for com port.")
                 .arg(sim.path(), missing(), wrong.path()));
    // Progress counts ports tried, three of three here, because the found port is the last in the
    // list.
    QCOMPARE(dialog.progressBar()->maximum(), 3);
    QCOMPARE(dialog.progressBar()->value(), 3);
    // The find is also announced through the prompter, with the same text as the log's top line.
    QCOMPARE(prompter.lastText(), QStringLiteral("Found Helixor on com port %1.").arg(sim.path()));

    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Accepting leaves the chosen port readable from the discovery object, not from the dialog.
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
    // Progress 1 means one port has been counted; the Cancel that follows must stop the search
    // before sim is found, as found() shows below.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.progressBar()->value(), 1, 5000);

    // The window stays responsive: the dialog closes once the worker is done.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Right after the click the dialog is still shown and Cancel is disabled: cancelling only asks
    // the worker to stop, and the dialog closes when it has.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!discovery.isRunning());
    QVERIFY(!discovery.found());
    // The abort line heads the discovery's own log, which ends its lines with CR LF.
    QVERIFY(discovery.snapshot().log.startsWith(QStringLiteral("Com port search aborted.\r\n")));
    // Neither the abort nor the search itself adds a prompt; the one prompt counted is the request
    // to get the unit ready.
    QCOMPARE(prompter.count(), 1); // only the request to get the unit ready
}

void TestFindComPortDlg::noPortsNoDialog()
{
    ScriptedPrompter prompter;
    CHelixorXP xp(prompter);
    HelixorPortProber prober(xp);
    PortDiscovery discovery(prober, prompter);
    CFindComPortDlg dialog(discovery, {});
    // With an empty port list exec() returns Rejected without waiting for the user, and the single
    // prompt says why.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(prompter.texts(), QStringList({"Could not find com port information."}));
}

void TestFindComPortDlg::preferencesFindButtons_data()
{
    QTest::addColumn<bool>("gauge"); // the depth gauge's Find, else the instrument's
    QTest::addColumn<bool>("withFinder");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("portAfter");

    // In a fresh store the instrument box shows COM1 and the depth gauge box COM2; those texts
    // must stay when there is no finder or the finder returns an empty string.
    QTest::newRow("no finder") << false << false << QString() << QStringLiteral("COM1");
    QTest::newRow("port found") << false << true << QStringLiteral("/dev/pts/42")
                                << QStringLiteral("/dev/pts/42");
    QTest::newRow("nothing found") << false << true << QString() << QStringLiteral("COM1");
    QTest::newRow("gauge: no finder") << true << false << QString() << QStringLiteral("COM2");
    QTest::newRow("gauge: port found")
        << true << true << QStringLiteral("/dev/pts/43") << QStringLiteral("/dev/pts/43");
    QTest::newRow("gauge: nothing found") << true << true << QString() << QStringLiteral("COM2");
}

void TestFindComPortDlg::preferencesFindButtons()
{
    QFETCH(bool, gauge);
    QFETCH(bool, withFinder);
    QFETCH(QString, found);
    QFETCH(QString, portAfter);

    // One store file per row, named after the data tag, so no row reads another row's writes in
    // the shared m_dir.
    SettingsStore store(
        m_dir.filePath(QStringLiteral("store-%1.reg").arg(QTest::currentDataTag())));
    ScriptedPrompter prompter;
    PreferencesDialog sheet(store, prompter,
                            {PortChoice{QStringLiteral("/dev/ttyUSB0"), QString()}}, {});
    int calls = 0;
    // The finder counts its calls and returns found only when handed the sheet as parent; any
    // other parent gives a text that fails the combo box check.
    const PreferencesDialog::PortFinder finder = [&](QWidget *parent) {
        ++calls;
        return parent == &sheet ? found : QStringLiteral("wrong parent");
    };
    if (withFinder && gauge)
        sheet.setDepthGaugePortFinder(finder);
    else if (withFinder)
        sheet.setInstrumentPortFinder(finder);
    // Each button has its own finder: the other stays disabled.
    QPushButton *button = gauge ? sheet.depthGaugeFindButton() : sheet.instrumentFindButton();
    QPushButton *other = gauge ? sheet.instrumentFindButton() : sheet.depthGaugeFindButton();
    QCOMPARE(button->isEnabled(), withFinder);
    QVERIFY(!other->isEnabled());

    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    if (gauge)
        sheet.tabs()->setCurrentIndex(5); // the Caviton page
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(calls, withFinder ? 1 : 0);
    const QString box = gauge ? QStringLiteral("cavitonPort") : QStringLiteral("dataPort");
    QCOMPARE(sheet.findChild<QComboBox *>(box)->currentText(), portAfter);

    // accept() stores the box texts; portChanges() flags a device only when its port differs from
    // the value loaded, COM1 or COM2 here.
    sheet.accept();
    const QString before = gauge ? QStringLiteral("COM2") : QStringLiteral("COM1");
    QCOMPARE(gauge ? sheet.portChanges().depthGauge : sheet.portChanges().instrument,
             portAfter != before);
    // The instrument port is stored as DataPort and the depth gauge port as DataPortCaviton, both
    // under Settings.
    QCOMPARE(store.readString(
                 QStringLiteral("Settings"),
                 gauge ? QStringLiteral("DataPortCaviton") : QStringLiteral("DataPort"), QString()),
             portAfter);
}

QTEST_MAIN(TestFindComPortDlg)
#include "tst_findcomportdlg.moc"
