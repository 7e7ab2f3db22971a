// The simulated operator: what it asks of the hand at each step the user
// reaches, and what it tells the user.
#include "simulation/ProbeGuide.h"
#include "simulation/ProbeStatus.h"

#include <QtTest>

using namespace helixor;

namespace
{

// Records every line the guide sends, in order. The lambda captures this, so a Guide must not be
// copied or moved, or the copy's guide would append to the original's list. sent is declared
// before guide so it already exists when guide is built.
struct Guide {
    QList<QByteArray> sent;
    ProbeGuide guide{[this](const QByteArray &p) { sent << p; }};
};

} // namespace

class TestProbeGuide : public QObject
{
    Q_OBJECT

private slots:
    void parsesStatus_data();
    void parsesStatus();
    void followsTheCalibrationAndARecording();
    void handsOffWhenNotFollowing();
    void choosingACylinder();
    void tellsWhatItDoes_data();
    void tellsWhatItDoes();
};

// A valid status needs all eight keys and passes over unknown ones. It is rejected for an unknown
// place, an angle of 360.0 or more, or a step number above the step count.
void TestProbeGuide::parsesStatus_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("full") << QByteArray("status place=ring depth=3.250 turns=10 angle=90.0 rpm=60 "
                                        "moving=1 motion=in step=1/2")
                          << true;
    QTest::newRow("unknown key passed over")
        << QByteArray("status place=air depth=0.000 turns=0 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/0 hand=left")
        << true;
    QTest::newRow("missing key") << QByteArray("status place=air depth=0.000 turns=0") << false;
    QTest::newRow("bad place") << QByteArray("status place=moon depth=0.000 turns=0 angle=0.0 "
                                             "rpm=0 moving=0 motion=none step=0/0")
                               << false;
    QTest::newRow("angle out of range")
        << QByteArray("status place=air depth=0.000 turns=0 angle=360.0 rpm=0 moving=0 "
                      "motion=none step=0/0")
        << false;
    QTest::newRow("step beyond steps")
        << QByteArray("status place=air depth=0.000 turns=0 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=3/2")
        << false;
    QTest::newRow("not a status") << QByteArray("ok") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestProbeGuide::parsesStatus()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    const ProbeStatus s = ProbeStatus::parse(line);
    QCOMPARE(s.valid, valid);
    // Only the "full" row contains "ring", so only it gets field checks: depth "3.250" reads as
    // 3.25, and "step=1/2" gives 2 steps.
    if (valid && line.contains("ring")) {
        QCOMPARE(s.place, ProbeStatus::Place::Ring);
        QCOMPARE(s.depthTurns, 3.25);
        QCOMPARE(s.threadTurns, 10);
        QCOMPARE(s.motion, ProbeStatus::Motion::In);
        QCOMPARE(s.steps, 2);
    }
}

// Each step sends one line: a slow counter-clockwise turn in air, threading into the ring, in then
// out, placing the cracked cylinder and threading in, in then out for a recording pass, and stop.
void TestProbeGuide::followsTheCalibrationAndARecording()
{
    Guide g;
    g.guide.stepEntered(WorkflowStep::PositionCalibration);
    g.guide.stepEntered(WorkflowStep::ThreadIntoStandard);
    g.guide.stepEntered(WorkflowStep::RecordStandard);
    g.guide.stepEntered(WorkflowStep::CalibrationEnded);
    g.guide.stepEntered(WorkflowStep::RecordingStarted);
    g.guide.stepEntered(WorkflowStep::RecordingStopped);
    QCOMPARE(g.sent,
             (QList<QByteArray>{"air; turn -30 2", "ring; in 120", "in 120; out 60",
                                "cylinder 90:200:10:6:3; in 120", "in 120; out 60", "stop"}));
    // Page 4 without page 3's threading (Back, or the probe taken out by
    // hand) threads the probe in first; F6 with the probe elsewhere puts it
    // into the cylinder first.
    g.sent.clear();
    // After the probe is put into air, entering a step that assumes the probe is threaded first
    // places it and threads it in, all in one line.
    g.guide.putIntoAir();
    g.guide.stepEntered(WorkflowStep::RecordStandard);
    g.guide.putIntoAir();
    g.guide.stepEntered(WorkflowStep::RecordingStarted);
    QCOMPARE(g.sent, (QList<QByteArray>{"air", "ring; in 120; out 60", "air",
                                        "cylinder 90:200:10:6:3; in 120; out 60"}));
}

// With following off, entering a step sends nothing, but manual commands still go out.
// threadOut(-45) is sent as "out 45", so the sign of an out speed is dropped.
void TestProbeGuide::handsOffWhenNotFollowing()
{
    Guide g;
    g.guide.setFollowSteps(false);
    g.guide.stepEntered(WorkflowStep::ThreadIntoStandard);
    g.guide.threadIn(90);
    g.guide.threadOut(-45);
    g.guide.turn(-20);
    g.guide.stop();
    QCOMPARE(g.sent, (QList<QByteArray>{"in 90", "out 45", "turn -20", "stop"}));
    // Turned back on, the hand catches up with the step the user is at.
    g.sent.clear();
    // Turning following back on sends the line for the step last entered, here ThreadIntoStandard.
    g.guide.setFollowSteps(true);
    QCOMPARE(g.sent, QList<QByteArray>{"ring; in 120"});
}

// Choosing the clean cylinder outside a recording places it at once, with no crack specification.
void TestProbeGuide::choosingACylinder()
{
    Guide g;
    g.guide.setCylinder(ProbeGuide::Cylinder::Clean);
    QCOMPARE(g.sent, QList<QByteArray>{"cylinder; in 120"});
    // During a recording the choice waits for the next one.
    g.sent.clear();
    g.guide.stepEntered(WorkflowStep::RecordingStarted);
    // The Cracked choice sends nothing during the recording. The only line comes from
    // RecordingStarted, and the next RecordingStarted places the cracked cylinder.
    g.guide.setCylinder(ProbeGuide::Cylinder::Cracked);
    QCOMPARE(g.sent, QList<QByteArray>{"in 120; out 60"});
    g.guide.stepEntered(WorkflowStep::RecordingStopped);
    g.guide.stepEntered(WorkflowStep::RecordingStarted);
    QCOMPARE(g.sent.last(), QByteArray("cylinder 90:200:10:6:3; in 120; out 60"));
}

// A step of -1 means no step is entered first. Text that does not parse as a status gives the
// "does not answer" message. The turn shown is the whole turns of depth plus one: 3.250 gives turn
// 4 of 10. Once the probe is still at a step's end, that step's instruction is added on a second
// line.
void TestProbeGuide::tellsWhatItDoes_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    const int none = -1;
    QTest::newRow("no answer") << none << QByteArray("garbage")
                               << QStringLiteral("The simulated probe does not answer.");
    QTest::newRow("air")
        << none
        << QByteArray("status place=air depth=0.000 turns=0 angle=0.0 rpm=0 moving=0 motion=none "
                      "step=0/0")
        << QStringLiteral("The probe is held still in free air.");
    QTest::newRow("turning for the sensor")
        << int(WorkflowStep::PositionCalibration)
        << QByteArray("status place=air depth=0.000 turns=0 angle=40.0 rpm=-30 moving=1 "
                      "motion=turn step=1/1")
        << QStringLiteral("Turning the probe slowly in free air.");
    QTest::newRow("sensor done")
        << int(WorkflowStep::PositionCalibration)
        << QByteArray("status place=air depth=0.000 turns=0 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/1")
        << QStringLiteral("The probe is held still in free air.\n"
                          "Click Next in the Calibration Wizard.");
    QTest::newRow("threading in")
        << int(WorkflowStep::ThreadIntoStandard)
        << QByteArray("status place=ring depth=3.250 turns=10 angle=90.0 rpm=120 moving=1 "
                      "motion=in step=1/1")
        << QStringLiteral("Threading the probe into the calibration ring, on turn 4 of 10 of the "
                          "thread.");
    // Depth 11 lies one turn past the ring's 10 turns, which is described as all the way in, past
    // the thread.
    QTest::newRow("all the way in")
        << int(WorkflowStep::ThreadIntoStandard)
        << QByteArray("status place=ring depth=11.000 turns=10 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/1")
        << QStringLiteral("The probe is in the calibration ring, all the way in, past the "
                          "thread.\nClick Next in the Calibration Wizard.");
    // A negative depth while moving out is described as out of the thread.
    QTest::newRow("recording the ring")
        << int(WorkflowStep::RecordStandard)
        << QByteArray("status place=ring depth=-0.500 turns=10 angle=180.0 rpm=-60 moving=1 "
                      "motion=out step=2/2")
        << QStringLiteral("Threading the probe out of the calibration ring, out of the thread.");
    QTest::newRow("ring done")
        << int(WorkflowStep::RecordStandard)
        << QByteArray("status place=ring depth=-1.000 turns=10 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/2")
        << QStringLiteral("The probe is out of the calibration ring.\n"
                          "Click Finish in the Calibration Wizard.");
    QTest::newRow("ready to record")
        << int(WorkflowStep::CalibrationEnded)
        << QByteArray("status place=cylinder depth=13.000 turns=12 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/1")
        << QStringLiteral("The probe is in the cylinder with a crack, all the way in, past the "
                          "thread.\nReady to record: fill in the cylinder's details and press "
                          "F6 (Start Recording).");
    QTest::newRow("pass done")
        << int(WorkflowStep::RecordingStarted)
        << QByteArray("status place=cylinder depth=-1.000 turns=12 angle=0.0 rpm=0 moving=0 "
                      "motion=none step=0/2")
        << QStringLiteral("The probe is out of the cylinder with a crack.\n"
                          "The probe is out: press F7 (Stop Recording).");
}

void TestProbeGuide::tellsWhatItDoes()
{
    QFETCH(int, step);
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    Guide g;
    // The int column is cast back to the enum before entering the step.
    if (step >= 0)
        g.guide.stepEntered(WorkflowStep(step));
    QCOMPARE(g.guide.describe(ProbeStatus::parse(line)), text);
}

QTEST_GUILESS_MAIN(TestProbeGuide)
#include "tst_probeguide.moc"
