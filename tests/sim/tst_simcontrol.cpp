// helixor-sim steered through its control socket: the sample stream reads
// where the hand holds the probe, whatever the stream's own start time.
#include "devices/FrameReader.h"
#include "devices/SampleFrame.h"
#include "devices/SerialPort.h"
#include "devices/SimProcess.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace helixor;

namespace
{

// One line to the hand, its one-line reply back.
QByteArray ask(QLocalSocket &socket, const QByteArray &line)
{
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(2000))
        return "(not written)";
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < 3000)
        socket.waitForReadyRead(100);
    return socket.readLine().trimmed();
}

// The signals of the frames that arrive in the next `ms` milliseconds.
QList<int> signalsFor(SerialPort &port, int ms)
{
    QList<int> out;
    FrameReader reader;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        quint8 byte = 0;
        if (port.readByte(byte) != SerialPort::ReadResult::Byte) {
            QThread::msleep(2);
            continue;
        }
        SampleFrame frame;
        if (reader.push(byte, frame))
            out << frame.signal;
    }
    return out;
}

// Reads frames until one is at `level`: frames from before a change of the
// probe's place may still be on their way, the more so on a busy machine,
// and they are all older than the first frame of the new place.
bool skipUntilNear(SerialPort &port, int level, int noise)
{
    FrameReader reader;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        quint8 byte = 0;
        if (port.readByte(byte) != SerialPort::ReadResult::Byte) {
            QThread::msleep(2);
            continue;
        }
        SampleFrame frame;
        if (reader.push(byte, frame) && std::abs(frame.signal - level) <= noise)
            return true;
    }
    return false;
}

bool allNear(const QList<int> &values, int level, int noise)
{
    return !values.isEmpty() && std::all_of(values.begin(), values.end(),
                                            [&](int v) { return std::abs(v - level) <= noise; });
}

} // namespace

class TestSimControl : public QObject
{
    Q_OBJECT

private slots:
    void streamReadsWhereTheHandHoldsTheProbe();
    void refusesAnotherFileAtTheSocketPath();
};

void TestSimControl::streamReadsWhereTheHandHoldsTheProbe()
{
    QTemporaryDir dir;
    test::SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--control"), dir.filePath(QStringLiteral("c")),
                        QStringLiteral("--out-level"), QStringLiteral("1010"),
                        QStringLiteral("--noise"), QStringLiteral("2")}),
             qPrintable(sim.error()));
    QCOMPARE(sim.controlPath(), dir.filePath(QStringLiteral("c")));
    QLocalSocket socket;
    socket.connectToServer(sim.controlPath());
    QVERIFY(socket.waitForConnected(3000));

    SerialPort port;
    QVERIFY(port.open(sim.path()));
    QCOMPARE(port.write("M"), qint64(1));
    // In free air, still: the out level however long the stream has run.
    QVERIFY(allNear(signalsFor(port, 400), 1010, 2));
    QCOMPARE(ask(socket, "status"), QByteArray("status place=air depth=0.000 turns=0 angle=0.0 "
                                               "rpm=0 moving=0 motion=none step=0/0"));
    // At the ring's mouth the probe is on its first turn: the base level.
    QCOMPARE(ask(socket, "ring"), QByteArray("ok"));
    QVERIFY(skipUntilNear(port, 300, 2));
    QVERIFY(allNear(signalsFor(port, 300), 300, 2));

    // Threaded all the way in fast; the stream restarted meanwhile, as the
    // calibration wizard does, does not take the probe back.
    QCOMPARE(ask(socket, "in 600"), QByteArray("ok"));
    QCOMPARE(port.write("T"), qint64(1));
    QTRY_VERIFY_WITH_TIMEOUT(ask(socket, "status").contains("moving=0"), 5000);
    QVERIFY(ask(socket, "status").contains("depth=11.000"));
    port.purge();
    QCOMPARE(port.write("M"), qint64(1));
    QVERIFY(skipUntilNear(port, 1010, 2));
    QVERIFY(allNear(signalsFor(port, 300), 1010, 2));

    // A refused line answers with the reason and the session goes on.
    QVERIFY(ask(socket, "in 0").startsWith("error speed '0'"));
    QVERIFY(ask(socket, "status").startsWith("status place=ring"));
    port.write("T");
}

void TestSimControl::refusesAnotherFileAtTheSocketPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    test::SimProcess sim;
    QVERIFY(!sim.start({QStringLiteral("--control"), path}, 3000));
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("keep me"));
}

QTEST_GUILESS_MAIN(TestSimControl)
#include "tst_simcontrol.moc"
