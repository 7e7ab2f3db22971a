// The calibration wizard in the main window against the simulated
// instrument: F4 walks the four pages over a calibration ring with one
// crack, Finish makes the calibration new inspections start from, and a
// cylinder recorded with F6/F7 is then judged against it. The simulated hand
// follows the steps, told to move faster than a person would (the walkthrough
// goes at a person's pace); the walk goes on when the probe panel says so, and
// the test steps each page's timer itself once the instrument's data show the
// probe where the panel says it is.
#include "../app/AppWindow.h"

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

bool waitFor(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

QString panelText(Window &w)
{
    auto *panel = w.frame()->findChild<SimulatedProbePanel *>();
    return panel ? panel->statusText() : QStringLiteral("(no probe panel)");
}

// The hand does what a step asks at a person's pace; the test gives it the
// same motion faster (a program replaces the one under way) and goes on when
// the panel, from a status of the probe after that program, asks for
// `action`. The panel's text from the step before does not count.
bool hurry(Window &w, const QByteArray &program, const QString &action, int ms = 30000)
{
    ProbeControl *control = w.app.probeControl();
    if (!control)
        return false;
    bool asked = false;
    // Connected after the panel, so the panel has shown this status.
    const QMetaObject::Connection c =
        QObject::connect(control, &ProbeControl::statusChanged, control,
                         [&] { asked = asked || panelText(w).contains(action); });
    control->send(program);
    const bool ok = waitFor([&] { return asked; }, ms);
    QObject::disconnect(c);
    return ok;
}

// Waits until the hand sets out on what the step asks: the window tells it
// once the recording has its first sample, so that the trace's angle 0 is
// where the hand started.
bool handSetsOut(Window &w)
{
    ProbeControl *control = w.app.probeControl();
    return control && waitFor(
                          [control] {
                              const ProbeStatus &s = control->status();
                              return s.moving && s.motion == ProbeStatus::Motion::Out;
                          },
                          10000);
}

// The page now shown, with its timer stopped: the test steps it with tick().
CalWizPage *steppedPage(CCalWizPropertySheet *wiz)
{
    auto *page = qobject_cast<CalWizPage *>(wiz->currentPage());
    if (page)
        page->timer()->stop();
    return page;
}

int latestSignal(Window &w)
{
    return w.session().instrument().lastSignal.load();
}

// Positions the calibration trace spans.
qint64 recordedSpan(CHelixorDoc &doc)
{
    CAngularTrace &trace = doc.calibrationTrace();
    std::lock_guard lock(trace.Mutex());
    return trace.HasData() ? trace.Last() - trace.First() : 0;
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
        wiz->next();
        if (wiz->currentId() != CCalWizPropertySheet::Frequency)
            return;
        // Page 2: frequency tuned, the probe turned through the sensor's range.
        walked << wiz->currentPage()->title() << wiz->frequencyPage()->frequencyLabel()->text();
        steppedPage(wiz);
        // Two turns in free air; the position record has its range from the
        // first, the second leaves the stream time to bring it in.
        if (!hurry(w, "turn -120 2", QStringLiteral("Click Next"))) {
            stoppedBecause = QStringLiteral("page 2, the panel says: ") + panelText(w);
            return;
        }
        grabPage(wiz, 2);
        wiz->next();
        if (wiz->currentId() != CCalWizPropertySheet::ThreadIn)
            return;
        // Page 3: the probe threaded all the way in, at full signal.
        walked << wiz->currentPage()->title();
        CalWizPage *threadIn = steppedPage(wiz);
        // Next waits for full signal, which the probe gives all the way in.
        if (!hurry(w, "in 600", QStringLiteral("Click Next")) ||
            !waitFor([&w] { return latestSignal(w) >= 998; }, 10000) ||
            (threadIn->tick(), !wiz->button(QWizard::NextButton)->isEnabled())) {
            stoppedBecause = QStringLiteral("page 3, the panel says: %1; signal %2")
                                 .arg(panelText(w))
                                 .arg(latestSignal(w));
            return;
        }
        grabPage(wiz, 3);
        wiz->next();
        if (wiz->currentId() != CCalWizPropertySheet::Record)
            return;
        // Page 4: Finish only once the pass over the crack is recorded.
        walked << wiz->currentPage()->title();
        QAbstractButton *finish = wiz->button(QWizard::FinishButton);
        walked << (finish->isEnabled() ? QStringLiteral("finish at once")
                                       : QStringLiteral("finish waits"));
        CalWizPage *record = steppedPage(wiz);
        const auto stopped = [&](const QString &where) {
            stoppedBecause = QStringLiteral("page 4, %1; the panel says: %2; signal %3; "
                                            "recorded over %4 positions")
                                 .arg(where, panelText(w))
                                 .arg(latestSignal(w))
                                 .arg(recordedSpan(doc));
        };
        // Full signal all the way in is not enough: the recording must span
        // more than one turn.
        record->tick();
        if (latestSignal(w) < 998 || finish->isEnabled()) {
            stopped(QStringLiteral("all the way in"));
            return;
        }
        // Out over the crack at four times the hand's own speed, then all of
        // the pass in the trace before the page looks.
        if (!handSetsOut(w) || !hurry(w, "out 240", QStringLiteral("Click Finish")) ||
            !waitFor([&] { return recordedSpan(doc) > 11 * CAngularTrace::kPositionsPerTurn; },
                     10000) ||
            (record->tick(), !finish->isEnabled())) {
            stopped(QStringLiteral("out"));
            return;
        }
        grabPage(wiz, 4);
        finish->click();
        if (wiz->isVisible())
            stoppedBecause = QStringLiteral("page 4: Finish did not close the wizard");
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
