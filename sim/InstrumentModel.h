#pragma once

#include "ThreadModel.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <random>

namespace helixor::sim
{

class ProbeHand;

// Everything about the simulated Helixor unit that a command line can set.
struct InstrumentOptions {
    QByteArray firmware = "2.1.0.3"; // "a.b.c.d"
    quint16 serial = 1234;
    quint32 probeType = 2;
    quint32 onTimeSeconds = 360000; // grows with the simulator's running time
    quint32 flashCycles = 3;
    quint32 calibrationRegister1 = 0x00001234;
    quint32 calibrationRegister2 = 0x00005678;
    quint16 oscillator = 0x0200;
    bool hasCalibrationDate = false;
    double calibrationDateDays = 0.0;

    // The probe's resonance, seen by the "Z" sweep.
    double resonanceHz = 160000.0;
    double resonanceWidthHz = 6000.0;
    int resonanceDepth = 500;
    int sweepLevel = 900;
    // A second dip beside the first (depth 0: none).
    double secondResonanceHz = 0.0;
    double secondResonanceWidthHz = 6000.0;
    int secondResonanceDepth = 0;
    int sweepNoise = 1;       // each point +-this many counts
    int shortSweepAfter = -1; // the reply's line end comes after this many values
    int cutSweepAfter = -1;   // the reply stops after this many values, no line end

    // Faults. Command names are the command letters and digits ("O", "F1",
    // "C1", "K0"); "W", "R" and "F" stand for the guarded commands.
    QSet<QByteArray> noReply;
    QSet<QByteArray> wrongCase;
    QSet<QByteArray> garbage;
    QSet<QByteArray> ignored;               // guarded writes taken and not acted on
    QMap<QByteArray, QByteArray> extraLine; // sent right after the reply
    int pieceSize = 0;                      // replies leave in pieces of this size
    int pieceDelayMs = 0;
    double lineNoise = 0.0;     // chance per stream byte of being dropped or garbled
    qint64 probeLostAfter = -1; // frames after which the probe status bit is 0
    qint64 unplugAfter = -1;    // frames after which the line is unplugged
    qint64 stallAfter = -1;     // frames after which the stream falls silent
};

// The probe's response at a frequency, as the "Z" sweep reports it before
// its noise: the sweep level less a dip at each resonance.
double sweepResponse(const InstrumentOptions &options, double frequencyHz);

// The instrument's firmware as seen from the line: it takes command bytes as
// they arrive, answers the way the unit does, and streams sample frames at the
// line's real rate while the stream runs.
class InstrumentModel
{
public:
    static constexpr int kFramesPerSecond = 768; // 38400 baud, 10 bits a byte, 5 bytes
    // A command whose argument bytes stop arriving is dropped after this long.
    static constexpr int kPartialCommandMs = 500;

    using Sender = std::function<void(const QByteArray &bytes, bool isReply)>;

    InstrumentModel(const InstrumentOptions &options, ThreadModel &thread, qint64 startMs);

    void setSender(Sender sender) { m_send = std::move(sender); }
    // Called when the bootloader's entry command arrives.
    void setBootEntry(std::function<void(qint64 nowMs)> entry) { m_bootEntry = std::move(entry); }
    // The firmware after an update ("a.b.c.d"); the stream is stopped.
    void restart(const QByteArray &firmware);
    // With a hand the probe is where the hand holds it at each frame's time;
    // without one it follows the thread model's timetable from each "M".
    void setHand(const ProbeHand *hand) { m_hand = hand; }
    // Bytes received from the line.
    void receive(const QByteArray &bytes, qint64 nowMs);
    // Streams the frames due by now. Returns false once the line must be
    // unplugged.
    bool tick(qint64 nowMs);

    bool streaming() const { return m_streaming; }
    qint64 framesSent() const { return m_framesSent; }
    quint16 storedWord(quint16 address) const { return m_store.value(address, 0); }

private:
    void onByte(char c, qint64 nowMs);
    void execute(const QByteArray &command, const QByteArray &argument, qint64 nowMs);
    void reply(const QByteArray &key, const QByteArray &line);
    void replyRaw(const QByteArray &key, const QByteArray &bytes);
    int argumentLength(const QByteArray &command) const;
    QByteArray sweepBlock(int points);
    QByteArray noisy(const QByteArray &frame);
    // The probe's angle and signal `seconds` into the current stream.
    void probeAt(double seconds, double &angleDeg, int &signal);
    double sensorAngleAt(qint64 nowMs) const;

    InstrumentOptions m_options;
    ThreadModel &m_thread;
    const ProbeHand *m_hand = nullptr;
    Sender m_send;
    std::function<void(qint64)> m_bootEntry;
    qint64 m_startMs;
    std::mt19937 m_random{7};

    QByteArray m_command;  // letters and digits received so far
    QByteArray m_argument; // binary argument bytes received so far
    qint64 m_commandStartMs = 0;

    QMap<quint16, quint16> m_store;
    quint32 m_tuningWords[3] = {0, 0, 0};
    bool m_streaming = false;
    bool m_stalled = false;
    qint64 m_streamStartMs = 0;
    qint64 m_framesSent = 0;  // frames of the current stream
    qint64 m_framesTotal = 0; // frames since start, for the fault counters
};

} // namespace helixor::sim
