// The calibration wizard in the main window against the simulated
// instrument: F4 walks the four pages over a calibration ring with one
// crack, Finish makes the calibration new inspections start from, and a
// cylinder recorded with F6/F7 is then judged against it. The simulated hand
// follows the steps, told to move faster than a person would (the walkthrough
// goes at a person's pace); the walk goes on when the probe panel says so, and
// the test steps each page's timer itself once the instrument's data show the
// probe where the panel says it is.
#include "WizardWalk.h"

#include "app/CHelixorApp.h"
#include "app/CInspectionInfoView.h"
#include "app/CMainFrame.h"
#include "app/CPositionCalibrationErrorDlg.h"
#include "app/SimulatedProbePanel.h"
#include "calibration/ui/CCalWizPages.h"
#include "calibration/ui/CCalWizPropertySheet.h"
#include "database/CalibrationRecords.h"
#include "database/HelixorODBCDatabase.h"
#include "devices/SimProcess.h"
#include "document/HelixorDoc.h"
#include "document/LastCalibration.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "simulation/ProbeControl.h"
#include "simulation/SimulatedInstrument.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"
#include "views/ui/CAccelerometerButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <mutex>

using namespace helixor;
using namespace helixor::test;

namespace
{
using Window = test::AppWindow;

// F4, then `walk` on the wizard once it is shown; a wizard the walk leaves
// open is cancelled so that the test ends. False when no wizard came up.
bool runWizard(Window &w, const std::function<void(CCalWizPropertySheet *)> &walk)
{
    return test::whileModal<CCalWizPropertySheet>([&w] { w.trigger(CommandId::CalibrationWizard); },
                                                  [&walk](CCalWizPropertySheet &wiz) {
                                                      auto close = qScopeGuard([&wiz] {
                                                          if (wiz.isVisible())
                                                              wiz.reject();
                                                      });
                                                      walk(&wiz);
                                                  });
}

// With HELIXOR_GRAB_DIR set the pages are saved there as PNG files, to be
// looked at.
void grabPage(QWidget *wizard, int page)
{
    const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR");
    if (!dir.isEmpty())
        wizard->grab().save(QStringLiteral("%1/wizard-page%2.png").arg(dir).arg(page));
}

} // namespace

class TestCalibrationWizard : public QObject
{
    Q_OBJECT

private slots:
    void calibratesThenFindsTheCrack();
    void endsCancelled_data();
    void endsCancelled();
};

void TestCalibrationWizard::calibratesThenFindsTheCrack()
{
    Window w({QStringLiteral("--simulate")});
    QVERIFY2(w.started, qPrintable(w.said()));
    CHelixorDoc &doc = *w.app.document();
    QVERIFY(w.frame()->findChild<SimulatedProbePanel *>());

    QAction *f4 = w.frame()->action(CommandId::CalibrationWizard);
    QVERIFY(f4);
    QVERIFY(f4->shortcuts().contains(QKeySequence(Qt::Key_F4)));

    QStringList walked;
    QString stoppedBecause;
    QPoint placedAt;
    const bool ran = runWizard(w, [&](CCalWizPropertySheet *wiz) {
        walked << wiz->windowTitle();
        placedAt = wiz->frameGeometry().bottomRight();
        // Page 1: who, which probe, which ring.
        CCalWizCalPrep *prep = wiz->preparationPage();
        walked << prep->title();
        prep->inspectorBox()->setEditText(QStringLiteral(" Wizard Tester "));
        prep->selectThreadType(10001);
        prep->probeSerialEdit()->setText(QStringLiteral("P-100"));
        prep->standardSerialEdit()->setText(QStringLiteral("CS-7"));
        grabPage(wiz, 1);
        stoppedBecause = walkToFinish(w, wiz, walked, grabPage);
    });
    QVERIFY(ran);
    QVERIFY2(stoppedBecause.isEmpty(), qPrintable(stoppedBecause + QLatin1Char('\n') + w.said()));
    QCOMPARE(walked.mid(0, 3),
             (QStringList{QStringLiteral("Calibration Wizard"),
                          QStringLiteral("Calibration preparation step"),
                          QStringLiteral("Calibration of frequency and offset")}));
    QVERIFY2(walked.size() == 7,
             qPrintable(walked.join(QLatin1String(" | ")) + QLatin1Char('\n') + w.said()));
    QVERIFY(walked[3].endsWith(QStringLiteral("KHz")));
    QCOMPARE(walked.mid(4), (QStringList{QStringLiteral("Prepare to record signal from "
                                                        "calibration ring"),
                                         QStringLiteral("Record signal from calibration ring"),
                                         QStringLiteral("finish waits")}));
    // Bottom-right corner of the main window, 5 pixels inside.
    QCOMPARE(placedAt, w.frame()->frameGeometry().bottomRight() - QPoint(5, 5));

    QCOMPARE(w.prompter.texts(),
             QStringList{QStringLiteral("Calibration completed successfully.")});
    const CCalibrationResult result = doc.calibrationResult();
    QVERIFY(result.IsValid());
    QVERIFY2(result.height >= 150 && result.height <= 260, qPrintable(result.Text()));
    QVERIFY(result.frequency > 160000);
    QVERIFY(result.maximumX - result.minimumX >= 2900);
    QCOMPARE(doc.fields().calibrationHalfHeight, result.height / 2);
    QCOMPARE(doc.zoom(), 511.0 / result.height);
    QCOMPARE(doc.fields().calibrationValues[1], 0x1234);
    QCOMPARE(doc.fields().calibrationValues[2], 0x5678);
    QCOMPARE(doc.fields().threadType, 10001);
    QCOMPARE(doc.fields().calibratedByName, QStringLiteral("Wizard Tester"));
    QCOMPARE(doc.fields().probeSerialNumber, QStringLiteral("P-100"));
    QVERIFY(w.session().instrument().positionSensorCalibrated.load());
    // The instrument is left streaming, not recording.
    QVERIFY(w.session().acquisition().isRunning());
    QVERIFY(!w.session().instrument().recording.load());

    // The application's current calibration is this one.
    const LastCalibration &last = *w.app.services().lastCalibration;
    QCOMPARE(last.result(), result);
    QVERIFY(last.trace().HasData());

    // The calibration record.
    CHelixorODBCDatabase *db = w.app.database();
    QVERIFY(db && db->isOpen());
    QVERIFY(doc.recordIds.calibrationRecordID > 0);
    CCalibrationRecords rs(*db);
    QVERIFY(rs.FindById(doc.recordIds.calibrationRecordID) && !rs.IsEOF());
    QCOMPARE(rs.intValue(CCalibrationRecords::AveragePeakHeight), result.height);
    QCOMPARE(rs.intValue(CCalibrationRecords::CalibratedFrequencyHz), result.frequency);
    QCOMPARE(rs.intValue(CCalibrationRecords::ProbeID), 10001);
    QCOMPARE(rs.text(CCalibrationRecords::CalStdSerialNo), QStringLiteral("CS-7"));
    QCOMPARE(rs.intValue(CCalibrationRecords::InspectedByID), doc.calibratedByID);

    // A cylinder with a crack, recorded and analysed against the calibration.
    w.prompter.clear();
    CInspectionInfoView *panel = w.panel();
    QVERIFY(panel);
    InspectionPanelValues v = panel->values();
    v.customer = QStringLiteral("Acme Gas");
    v.serialNumber = QStringLiteral("CYL-1");
    v.manufacturer = QStringLiteral("Catalina");
    v.specification = QStringLiteral("3AL");
    panel->setValues(v);
    // The hand puts the probe into the cylinder once the wizard is done; the
    // test only has it thread in faster.
    QVERIFY2(hurry(w, "in 600", QStringLiteral("Ready to record")), qPrintable(w.said()));
    QVERIFY(w.trigger(CommandId::StartRecording)); // F6
    QVERIFY2(w.frame()->isRecording(), qPrintable(w.said()));
    QCOMPARE(doc.calibrationResult(), result);
    QVERIFY(handSetsOut(w));
    QVERIFY(hurry(w, "out 240", QStringLiteral("press F7")));
    QVERIFY(w.trigger(CommandId::StopRecording)); // F7
    const QString comment = doc.fields().comment;
    // The simulated cylinder's crack is at 90 degrees; the trace's angles
    // start where the probe was when recording started, at angle 0.
    const QRegularExpression found(QStringLiteral("Group of indications at position (\\d+)"));
    const QRegularExpressionMatch m = found.match(comment);
    QVERIFY2(m.hasMatch(), qPrintable(comment + QLatin1Char('\n') + w.said()));
    QVERIFY2(std::abs(m.captured(1).toInt() - 90) <= 2, qPrintable(comment));

    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
}

// Cancel, and a probe whose sensor covered too little of its range, end the
// wizard with the stream stopped and the unit not calibrated.
void TestCalibrationWizard::endsCancelled_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("cancelOnPage2");
    QTest::addColumn<QString>("problem"); // start of the range error, if any
    // The probe turns ten times a second, so that the position record has
    // seen whole turns after a fifth of a second of samples.
    const QStringList fast{QStringLiteral("--rpm"), QStringLiteral("600")};
    QTest::newRow("cancel on page 2") << fast << true << QString();
    QTest::newRow("sensor range too small")
        << fast + QStringList{QStringLiteral("--sensor-radius"), QStringLiteral("300")} << false
        << QStringLiteral("Accelerometer range for X axis is ");
}

void TestCalibrationWizard::endsCancelled()
{
    QFETCH(QStringList, options);
    QFETCH(bool, cancelOnPage2);
    QFETCH(QString, problem);
    test::SimProcess sim;
    QVERIFY2(sim.start(options), qPrintable(sim.error()));
    Window w;
    QVERIFY(w.started);
    w.session().instrument().SetPortName(sim.path());
    // A calibration from before does not survive a cancelled one.
    w.session().instrument().positionSensorCalibrated = true;
    // Page 2 shows the position sensor's display while it runs.
    w.settings.writeInt(QStringLiteral("Preferences"), QStringLiteral("AutoAccelViewInCalWizard"),
                        1);
    CHelixorDoc &doc = *w.app.document();
    const int displayBefore = doc.displayType();
    int displayOnPage2 = -1;

    int pageReached = -1;
    bool turned = false;
    QString shownProblem;
    const bool ran = runWizard(w, [&](CCalWizPropertySheet *wiz) {
        CCalWizCalPrep *prep = wiz->preparationPage();
        prep->inspectorBox()->setEditText(QStringLiteral("Wizard Tester"));
        prep->selectThreadType(10002);
        wiz->next();
        pageReached = wiz->currentId();
        if (pageReached != CCalWizPropertySheet::Frequency)
            return;
        displayOnPage2 = doc.displayType();
        // A few turns of samples in the position record before the page is
        // left (at 600 RPM a turn is under 80 of them).
        const std::atomic<int> &samples = w.session().instrument().sampleCount;
        const int seen = samples.load();
        turned = waitFor([&] { return samples.load() - seen >= 200; }, 10000);
        if (!turned)
            return;
        if (cancelOnPage2) {
            wiz->reject();
            return;
        }
        test::whileModal<CPositionCalibrationErrorDlg>(
            [wiz] { wiz->next(); },
            [&shownProblem](CPositionCalibrationErrorDlg &dlg) {
                for (const QLabel *l : dlg.findChildren<QLabel *>())
                    shownProblem += l->text() + QLatin1Char('\n');
            });
        waitFor([wiz] { return !wiz->isVisible(); }, 3000);
    });
    QVERIFY(ran);
    QCOMPARE(pageReached, int(CCalWizPropertySheet::Frequency));
    QVERIFY(turned);
    QCOMPARE(displayOnPage2, 110);
    QCOMPARE(doc.displayType(), displayBefore);
    QVERIFY(!w.session().acquisition().isRunning());
    QVERIFY(!w.session().instrument().positionSensorCalibrated.load());
    QVERIFY(!w.session().instrument().positionCalibrationMode.load());
    if (!problem.isEmpty())
        QVERIFY2(shownProblem.contains(problem), qPrintable(shownProblem));
    QVERIFY(!w.app.services().lastCalibration->result().IsValid());
    w.prompter.script({Prompter::Answer::No});
    QVERIFY(w.frame()->close());
}

QTEST_MAIN(TestCalibrationWizard)
#include "tst_calibrationwizard.moc"
