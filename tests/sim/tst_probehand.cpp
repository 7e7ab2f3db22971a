// The simulated operator's hand: where its programs take the probe and when,
// what it refuses, and the signal the probe reads there.
#include "ProbeHand.h"
#include "ThreadModel.h"

#include <QtTest>

using namespace helixor::sim;

namespace
{

Workpiece ring()
{
    Workpiece w;
    Crack c;
    QString error;
    Crack::parse(QStringLiteral("90:200:10:6:2"), c, error);
    w.threadTurns = 10;
    w.cracks = {c};
    return w;
}

QByteArray field(const QByteArray &status, const QByteArray &key)
{
    for (const QByteArray &word : status.split(' '))
        if (word.startsWith(key + '='))
            return word.mid(key.size() + 1);
    return QByteArray();
}

} // namespace

class TestProbeHand : public QObject
{
    Q_OBJECT

private slots:
    void followsItsProgram_data();
    void followsItsProgram();
    void newLineReplacesTheProgram();
    void statusAngleIsBelowAWholeTurn_data();
    void statusAngleIsBelowAWholeTurn();
    void refusesBadLinesWithoutMoving_data();
    void refusesBadLinesWithoutMoving();
    void signalAlongTheRing_data();
    void signalAlongTheRing();
};

void TestProbeHand::followsItsProgram_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QByteArray>("place");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("moving");

    // Placing into a thread puts the probe at its mouth, angle 0.
    QTest::newRow("ring, still") << QByteArray("ring") << 5000 << QByteArray("ring") << 0.0 << 0.0
                                 << false;
    // 60 rpm: a turn of thread a second, angle and depth together.
    QTest::newRow("in, a quarter turn")
        << QByteArray("ring; in") << 250 << QByteArray("ring") << 0.25 << 90.0 << true;
    QTest::newRow("in, 3.5 turns")
        << QByteArray("ring; in 60") << 3500 << QByteArray("ring") << 3.5 << 180.0 << true;
    // All the way in is one turn past the ring's ten turns; there it stops.
    QTest::newRow("in, done") << QByteArray("ring; in 120") << 6000 << QByteArray("ring") << 11.0
                              << 0.0 << false;
    QTest::newRow("in then out, on the way out")
        << QByteArray("ring; in 600; out 60") << 1100 + 2000 << QByteArray("ring") << 9.0 << 0.0
        << true;
    // Out ends one turn before the thread's mouth.
    QTest::newRow("in then out, done") << QByteArray("ring; in 600; out 600") << 5000
                                       << QByteArray("ring") << -1.0 << 0.0 << false;
    // In free air the probe turns where it is.
    QTest::newRow("air, counter-clockwise")
        << QByteArray("air; turn -30 2") << 1500 << QByteArray("air") << 0.0 << 90.0 << true;
    QTest::newRow("air, two turns done")
        << QByteArray("air; turn -30 2") << 4100 << QByteArray("air") << 0.0 << 0.0 << false;
    QTest::newRow("air, endless") << QByteArray("air; turn 60") << 100250 << QByteArray("air")
                                  << 0.0 << 90.0 << true;
    // A turn in a thread stops at its end like a hand would.
    QTest::newRow("turn stops at the end") << QByteArray("cylinder; turn 600") << 10000
                                           << QByteArray("cylinder") << 13.0 << 0.0 << false;
    QTest::newRow("turn back stops at the mouth") << QByteArray("cylinder; turn -60") << 10000
                                                  << QByteArray("cylinder") << -1.0 << 0.0 << false;
}

void TestProbeHand::followsItsProgram()
{
    QFETCH(QByteArray, program);
    QFETCH(int, afterMs);
    QFETCH(QByteArray, place);
    QFETCH(double, depth);
    QFETCH(double, angle);
    QFETCH(bool, moving);

    ProbeHand hand(ring(), 12);
    const qint64 start = 1000000;
    QCOMPARE(hand.execute(program, start), QByteArray("ok"));
    const QByteArray status = hand.status(double(start + afterMs));
    QVERIFY2(status.startsWith("status "), status.constData());
    QCOMPARE(field(status, "place"), place);
    QCOMPARE(field(status, "moving"), QByteArray(moving ? "1" : "0"));
    const ProbePose pose = hand.poseAt(double(start + afterMs));
    if (place != "air")
        QVERIFY2(qAbs(pose.depthTurns - depth) < 1e-6,
                 qPrintable(QString::number(pose.depthTurns)));
    const double angleError = std::fmod(std::fabs(pose.angleDeg - angle), 360.0);
    QVERIFY2(std::min(angleError, 360.0 - angleError) < 1e-6,
             qPrintable(QString::number(pose.angleDeg)));
    QCOMPARE(hand.execute("status", start + afterMs), status);
}

// The motion follows commands and the clock: a new line takes over from where
// the old one has brought the probe.
void TestProbeHand::newLineReplacesTheProgram()
{
    ProbeHand hand(ring(), 12);
    QCOMPARE(hand.execute("ring; in 60", 0), QByteArray("ok"));
    QCOMPARE(hand.execute("stop", 2500), QByteArray("ok"));
    QCOMPARE(hand.poseAt(60000).depthTurns, 2.5);
    QCOMPARE(field(hand.status(60000), "moving"), QByteArray("0"));
    QCOMPARE(hand.execute("out 30", 60000), QByteArray("ok"));
    // 3.5 turns to go at half a turn a second.
    QVERIFY(qAbs(hand.poseAt(61000).depthTurns - 2.0) < 1e-9);
    QCOMPARE(hand.poseAt(60000 + 7000).depthTurns, -1.0);
    QCOMPARE(field(hand.status(60000 + 3000), "motion"), QByteArray("out"));
    QCOMPARE(field(hand.status(60000 + 3000), "step"), QByteArray("1/1"));
    // "ring" again starts over at the mouth.
    QCOMPARE(hand.execute("ring", 90000), QByteArray("ok"));
    QCOMPARE(hand.poseAt(90000).depthTurns, 0.0);
}

void TestProbeHand::statusAngleIsBelowAWholeTurn_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("angle");
    QTest::newRow("a hair short of a turn")
        << QByteArray("air; turn 60 0.99999") << QByteArray("0.0");
    QTest::newRow("a hair past a turn back")
        << QByteArray("air; turn -60 1.00001") << QByteArray("0.0");
    QTest::newRow("just below the rounding")
        << QByteArray("air; turn 60 0.9998") << QByteArray("359.9");
}

// The status line's angle is read back as an angle below 360: a motion that
// ends a rounding error short of a whole turn must not read 360.0, or the
// program drops every status from then on and thinks the hand still moves.
void TestProbeHand::statusAngleIsBelowAWholeTurn()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, angle);
    ProbeHand hand(ring(), 12);
    QCOMPARE(hand.execute(program, 0), QByteArray("ok"));
    const QByteArray status = hand.status(60000);
    QCOMPARE(field(status, "moving"), QByteArray("0"));
    QCOMPARE(field(status, "angle"), angle);
}

void TestProbeHand::refusesBadLinesWithoutMoving_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no thread in air") << QByteArray("air; in") << QByteArray("free air");
    QTest::newRow("zero speed") << QByteArray("turn 0") << QByteArray("speed '0'");
    QTest::newRow("too fast") << QByteArray("turn 601") << QByteArray("at most 600");
    QTest::newRow("not a number") << QByteArray("turn fast") << QByteArray("speed 'fast'");
    QTest::newRow("no turns") << QByteArray("turn 60 -1") << QByteArray("turns '-1'");
    QTest::newRow("placing after motion")
        << QByteArray("turn 60 1; ring") << QByteArray("must come before");
    QTest::newRow("unknown") << QByteArray("fly") << QByteArray("unknown command 'fly'");
    QTest::newRow("bad crack") << QByteArray("cylinder 90:200") << QByteArray("crack '90:200'");
    QTest::newRow("ring with arguments") << QByteArray("ring 3") << QByteArray("no arguments");
    QTest::newRow("too long") << QByteArray(2000, 'x') << QByteArray("too long");
}

void TestProbeHand::refusesBadLinesWithoutMoving()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, error);
    ProbeHand hand(ring(), 12);
    QCOMPARE(hand.execute("air; turn 60", 0), QByteArray("ok"));
    const QByteArray before = hand.status(1000);
    const QByteArray reply = hand.execute(line, 1000);
    QVERIFY2(reply.startsWith("error ") && reply.contains(error), reply.constData());
    // The old program goes on as if nothing had been said.
    QCOMPARE(hand.status(1000), before);
    QCOMPARE(field(hand.status(1250), "angle"), QByteArray("90.0"));
}

void TestProbeHand::signalAlongTheRing_data()
{
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("signal");
    // Off the thread the probe reads the out level, in it the base level and
    // the crack on its turns (2 to 7) at 90 degrees.
    QTest::newRow("out") << -0.5 << 180.0 << 1010;
    QTest::newRow("turn 0") << 0.25 << 90.0 << 300;
    QTest::newRow("crack, first turn") << 2.25 << 90.0 << 500;
    QTest::newRow("crack, last turn") << 7.25 << 90.0 << 500;
    QTest::newRow("after the crack") << 8.25 << 90.0 << 300;
    QTest::newRow("beside the crack") << 4.0 << 0.0 << 300;
    QTest::newRow("past the end") << 10.5 << 180.0 << 1010;
}

void TestProbeHand::signalAlongTheRing()
{
    QFETCH(double, depth);
    QFETCH(double, angle);
    QFETCH(int, signal);
    ThreadModel model;
    model.outLevel = 1010;
    model.noise = 0;
    const Workpiece w = ring();
    QCOMPARE(int(std::lround(model.cleanSignalOn(angle, depth, w.threadTurns, w.cracks))), signal);
}

QTEST_GUILESS_MAIN(TestProbeHand)
#include "tst_probehand.moc"
