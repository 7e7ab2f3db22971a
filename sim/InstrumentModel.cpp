/*
 * Simulates the instrument's firmware as seen from the line, byte by byte. receive feeds each byte
 * to onByte, which builds a command from its letter, digits and binary argument, then passes the
 * finished command to execute. execute changes the modelled state (store words, tuning words,
 * serial, gain, stream flag) and answers through reply or replyRaw, which apply the per-command
 * faults from the options before handing bytes to the sender. tick sends the sample frames due
 * since the last 'M', taking each frame's probe position from the hand if one is set and from the
 * thread model otherwise. Nothing goes out until a sender is set.
 */
#include "InstrumentModel.h"

#include "ProbeHand.h"

#include "devices/BootloaderProtocol.h"
#include "devices/HelixorProtocol.h"
#include "devices/SampleFrame.h"

#include <algorithm>
#include <cmath>

namespace helixor::sim
{

namespace p = helixor::protocol;

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Upper-case hex left-padded with zeros, e.g. hex(0xAB, 4) gives "00AB"; a longer value keeps all
// its digits, since rightJustified does not truncate by default.
QByteArray hex(quint32 v, int digits)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(digits, '0');
}

// Letters and digits of a complete command text, given what has arrived;
// 0 for a byte that starts no command.
int commandTextLength(const QByteArray &soFar)
{
    // Only the first byte decides, except for F: "F1" is the two-character query, while an F
    // followed by any other byte is read as the four-character guarded form.
    switch (soFar[0]) {
    case 'T':
    case 'M':
    case 'A':
    case 'V':
    case 'I':
    case 'P':
    case 'O':
    case 'D':
    case 'G':
    case 'N':
    case 'Z':
    case 'Y':
        return 1;
    case 'K':
    case 'J':
    case 'C':
        return 2;
    case 'W':
    case 'R':
    case 'U':
        return 4;
    case 'F':
        return (soFar.size() >= 2 && soFar[1] == '1') ? 2 : 4;
    default:
        return 0;
    }
}

} // namespace

InstrumentModel::InstrumentModel(const InstrumentOptions &options, ThreadModel &thread,
                                 qint64 startMs)
    : m_options(options), m_thread(thread), m_startMs(startMs)
{
    if (m_options.hasCalibrationDate) {
        const auto words = p::calibrationDateWords(m_options.calibrationDateDays);
        for (size_t i = 0; i < words.size(); ++i)
            m_store[p::kCalibrationDateAddresses[i]] = words[i];
        m_store[p::kCalibrationDateMarkerAddress] = p::kCalibrationDateMarker;
    }
    m_tuningWords[1] = quint32(p::tuningWord(100000.0));
    m_tuningWords[2] = quint32(p::tuningWord(250000.0));
}

int InstrumentModel::argumentLength(const QByteArray &command) const
{
    // Counts the binary bytes after the command text: e.g. 'W' and its digits, then address and
    // value as two 16-bit words (4 bytes); 'Z', then a 16-bit point count (2 bytes).
    switch (command[0]) {
    case 'C':
        return 4;
    case 'Z':
    case 'Y':
        return 2;
    case 'W':
        return 4;
    case 'R':
        return 2;
    case 'F':
        return command == "F1" ? 0 : 4;
    default:
        return 0;
    }
}

void InstrumentModel::receive(const QByteArray &bytes, qint64 nowMs)
{
    for (char c : bytes)
        onByte(c, nowMs);
}

void InstrumentModel::onByte(char c, qint64 nowMs)
{
    // A half-received command older than kPartialCommandMs is discarded before this byte is looked
    // at, so the byte can start a new one; e.g. a command begun at 1000 ms is dropped by a byte at
    // 1600 ms.
    if (!m_command.isEmpty() && nowMs - m_commandStartMs > kPartialCommandMs) {
        m_command.clear();
        m_argument.clear();
    }
    if (m_command.isEmpty()) {
        // While the stream runs the unit listens for "T" only.
        if (m_streaming && c != 'T')
            return;
        m_command.append(c);
        if (commandTextLength(m_command) == 0) {
            m_command.clear();
            return;
        }
        m_commandStartMs = nowMs;
    } else if (m_command.size() < commandTextLength(m_command)) {
        // After the letter, every byte up to the text length must be a digit; a non-digit drops
        // the whole command, and that byte is not retried as a new letter.
        if (!isDigit(c)) {
            m_command.clear();
            return;
        }
        m_command.append(c);
    } else {
        m_argument.append(c);
    }
    if (m_command.size() < commandTextLength(m_command))
        return;
    if (m_argument.size() < argumentLength(m_command))
        return;
    // The buffers are copied and cleared before execute runs, so whatever execute sets off, the
    // next byte starts a fresh command.
    const QByteArray command = m_command;
    const QByteArray argument = m_argument;
    m_command.clear();
    m_argument.clear();
    execute(command, argument, nowMs);
}

void InstrumentModel::replyRaw(const QByteArray &key, const QByteArray &bytes)
{
    if (m_options.noReply.contains(key) || !m_send)
        return;
    QByteArray out = bytes;
    if (m_options.extraLine.contains(key))
        out += m_options.extraLine.value(key) + "\r\n";
    m_send(out, true);
}

void InstrumentModel::reply(const QByteArray &key, const QByteArray &line)
{
    QByteArray text = line;
    if (m_options.wrongCase.contains(key))
        text = text.toUpper();
    if (m_options.garbage.contains(key)) {
        std::uniform_int_distribution<int> printable('!', '~');
        // The junk is as long as the reply but at least three characters, drawn from printable
        // ASCII by the model's fixed-seed generator, so runs repeat.
        QByteArray junk(std::max<qsizetype>(text.size(), 3), '\0');
        for (char &ch : junk)
            ch = char(printable(m_random));
        junk[0] = '~'; // never a valid reply, whatever else comes out
        text = junk;
    }
    replyRaw(key, text + "\r\n");
}

void InstrumentModel::execute(const QByteArray &command, const QByteArray &argument, qint64 nowMs)
{
    // Argument words are big-endian: bytes 0x12 0x34 read as 0x1234, and u32 joins two such words,
    // high word first.
    auto u16 = [&](int at) {
        return quint16((quint8(argument[at]) << 8) | quint8(argument[at + 1]));
    };
    auto u32 = [&](int at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    const char letter = command[0];

    // W, R and every F except the "F1" query are guarded writes: the digits after the letter, read
    // as a decimal number, must equal that letter's guard constant. Of the three, only F answers,
    // echoing the new count.
    if (letter == 'W' || letter == 'R' || (letter == 'F' && command != "F1")) {
        const int guard = command.mid(1).toInt();
        const int expected = letter == 'F' ? p::kFlashCountGuard : p::kStoreGuard;
        if (guard != expected)
            return; // the firmware ignores unguarded writes
        const QByteArray key(1, letter);
        if (m_options.ignored.contains(key))
            return;
        if (letter == 'W') {
            m_store[u16(0)] = u16(2);
        } else if (letter == 'R') {
            m_options.serial = u16(0);
        } else {
            m_options.flashCycles = u32(0);
            reply(key, command.toLower() + '=' + hex(m_options.flashCycles, 8));
        }
        return;
    }

    if (letter == 'U') {
        // Only the exact bootloader entry command acts, and only once a boot-entry callback is
        // set; the stream stops first and no reply is sent.
        if (command == helixor::boot::kEntryCommand && m_bootEntry) {
            m_streaming = false;
            m_bootEntry(nowMs);
        }
        return;
    }

    switch (letter) {
    case 'T':
        m_streaming = false;
        reply(command, "t");
        return;
    case 'M':
        // The reply leaves before streaming starts; the frame count and stall flag reset so tick
        // counts due frames from this moment.
        reply(command, "m");
        m_streaming = true;
        m_stalled = false;
        m_streamStartMs = nowMs;
        m_framesSent = 0;
        return;
    case 'A':
        reply(command, "a");
        return;
    case 'V':
        reply(command, m_options.firmware);
        return;
    case 'I':
        reply(command, p::identificationPrefix() + m_options.firmware);
        return;
    case 'P':
        reply(command, hex(m_options.serial, 4));
        return;
    case 'O':
        // On time grows by whole seconds since construction: 360000 s plus 90500 ms of running
        // gives 360090, sent as "o=00057E9A".
        reply(command,
              "o=" + hex(m_options.onTimeSeconds + quint32((nowMs - m_startMs) / 1000), 8));
        return;
    case 'D':
        reply(command, "d=" + hex(m_options.probeType, 8));
        return;
    case 'G':
        reply(command, hex(m_options.oscillator, 4));
        return;
    case 'N': {
        int x = 0, y = 0;
        m_thread.sensor(sensorAngleAt(nowMs), x, y);
        reply(command, hex(quint32(m_thread.baseLevel), 4) + ',' + hex(quint32(x), 4) + ',' +
                           hex(quint32(y), 4) + ',' + hex(0x0FFF, 4));
        return;
    }
    case 'F': // "F1"
        reply(command, "f1=" + hex(m_options.flashCycles, 8));
        return;
    case 'J':
        if (command == "J1" || command == "J2")
            reply(command, command.toLower() + '=' +
                               hex(command == "J1" ? m_options.calibrationRegister1
                                                   : m_options.calibrationRegister2,
                                   8));
        return;
    case 'K':
        if (command == "K0" || command == "K1") {
            m_thread.gain = command == "K0" ? 1.0 : 0.5;
            reply(command, command.toLower());
        }
        return;
    case 'C': {
        // The digit picks one of three tuning words; C0 and C4 to C9 are dropped after their four
        // argument bytes have been read. Words 1 and 2 (from "C2" and "C3") set the sweep's start
        // and end.
        const int kind = command[1] - '0';
        if (kind < 1 || kind > 3)
            return;
        m_tuningWords[kind - 1] = u32(0);
        reply(command, "c" + hex(m_tuningWords[kind - 1], 8));
        return;
    }
    case 'Z':
        replyRaw(command, sweepBlock(u16(0)));
        return;
    case 'Y':
        reply(command, "y=" + hex(m_store.value(u16(0), 0), 4));
        return;
    default:
        return;
    }
}

void InstrumentModel::restart(const QByteArray &firmware)
{
    if (!firmware.isEmpty())
        m_options.firmware = firmware;
    m_streaming = false;
    m_command.clear();
    m_argument.clear();
}

QByteArray InstrumentModel::sweepBlock(int points)
{
    const double start = p::frequencyOfTuningWord(m_tuningWords[1]);
    const double end = p::frequencyOfTuningWord(m_tuningWords[2]);
    std::uniform_int_distribution<int> jitter(-m_options.sweepNoise, m_options.sweepNoise);
    QVector<quint16> values(points);
    for (int i = 0; i < points; ++i) {
        // Points are spread evenly with both ends included, e.g. 3 points from 100 kHz to 250 kHz
        // fall at 100, 175 and 250 kHz; one point sits at the start, and zero points give an empty
        // list.
        const double f = points > 1 ? start + (end - start) * i / (points - 1) : start;
        const double v = sweepResponse(m_options, f);
        values[i] = quint16(std::clamp(int(std::lround(v)) + jitter(m_random), 0, 65535));
    }
    if (m_options.garbage.contains("Z")) {
        // As long as a whole reply and never ending in a line end.
        std::uniform_int_distribution<int> byte(0, 255);
        // The junk matches the byte length of the encoded good reply; any CR LF pair the random
        // bytes happen to form has its LF changed to 'x'.
        QByteArray junk(p::encodeSweepReply(values).size(), '\0');
        for (char &ch : junk)
            ch = char(byte(m_random));
        for (qsizetype i = 1; i < junk.size(); ++i)
            if (junk[i - 1] == '\r' && junk[i] == '\n')
                junk[i] = 'x';
        return junk;
    }
    // A cut keeps the first two bytes plus two per value, e.g. cutSweepAfter 10 keeps 22 bytes; it
    // takes precedence over shortSweepAfter.
    if (m_options.cutSweepAfter >= 0 && m_options.cutSweepAfter < points)
        return p::encodeSweepReply(values).left(2 + 2 * m_options.cutSweepAfter);
    if (m_options.shortSweepAfter >= 0 && m_options.shortSweepAfter < points)
        values.resize(m_options.shortSweepAfter);
    return p::encodeSweepReply(values);
}

double sweepResponse(const InstrumentOptions &o, double frequencyHz)
{
    // Each resonance is a Lorentzian dip: with the defaults, at 160 kHz u is 0 and the response is
    // 900 - 500 = 400; at 166 kHz u is 1, the dip halves and the response is 650.
    const double u = (frequencyHz - o.resonanceHz) / o.resonanceWidthHz;
    double v = o.sweepLevel - o.resonanceDepth / (1.0 + u * u);
    if (o.secondResonanceDepth > 0) {
        const double w = (frequencyHz - o.secondResonanceHz) / o.secondResonanceWidthHz;
        v -= o.secondResonanceDepth / (1.0 + w * w);
    }
    return v;
}

QByteArray InstrumentModel::noisy(const QByteArray &frame)
{
    // Each byte survives with chance 1 - lineNoise; otherwise it is garbled or dropped with even
    // odds, so a lineNoise of 0.02 garbles about 1% of bytes and drops about 1%.
    if (m_options.lineNoise <= 0.0)
        return frame;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> anyByte(0, 255);
    QByteArray out;
    for (char c : frame) {
        if (chance(m_random) >= m_options.lineNoise)
            out.append(c);
        else if (chance(m_random) < 0.5)
            out.append(char(anyByte(m_random))); // garbled
        // else dropped
    }
    return out;
}

void InstrumentModel::probeAt(double seconds, double &angleDeg, int &signal)
{
    if (!m_hand) {
        angleDeg = m_thread.angleDeg(seconds);
        signal = m_thread.signal(angleDeg, m_thread.turnIndex(seconds));
        return;
    }
    // The hand's clock is absolute simulator time, so the frame's offset is added back onto the
    // stream's start.
    const ProbePose pose = m_hand->poseAt(double(m_streamStartMs) + seconds * 1000.0);
    const Workpiece &w = m_hand->workpiece();
    angleDeg = pose.angleDeg;
    const double clean =
        w.kind == Workpiece::Kind::Air
            ? m_thread.cleanSignalOn(angleDeg, -1.0, 0, {})
            : m_thread.cleanSignalOn(angleDeg, pose.depthTurns, w.threadTurns, w.cracks);
    signal = m_thread.withNoise(clean);
}

double InstrumentModel::sensorAngleAt(qint64 nowMs) const
{
    // With a hand the angle comes straight from the current time, streaming or not; without one, a
    // stopped stream reads the timetable's angle at time 0.
    if (m_hand)
        return m_hand->poseAt(double(nowMs)).angleDeg;
    const double seconds = m_streaming ? (nowMs - m_streamStartMs) / 1000.0 : 0.0;
    return m_thread.angleDeg(seconds);
}

bool InstrumentModel::tick(qint64 nowMs)
{
    if (!m_streaming || m_stalled)
        return true;
    // Frames due are counted from the stream's start: 2000 ms in gives 2000 * 768 / 1000 = 1536
    // frames.
    const qint64 due = (nowMs - m_streamStartMs) * kFramesPerSecond / 1000;
    QByteArray batch;
    bool keepLine = true;
    // Catch up a little at a time after a stall of the simulator itself.
    for (int n = 0; m_framesSent < due && n < 256; ++n) {
        const double seconds = double(m_framesSent) / kFramesPerSecond;
        double angle = 0.0;
        int signal = 0;
        probeAt(seconds, angle, signal);
        int x = 0, y = 0;
        m_thread.sensor(angle, x, y);
        // The probe bit and the fault thresholds count frames since construction, not since the
        // last 'M', so they carry across stream restarts.
        const bool probeOk =
            m_options.probeLostAfter < 0 || m_framesTotal < m_options.probeLostAfter;
        batch += noisy(SampleFrame::encodeBytes(signal, x, y, probeOk));
        ++m_framesSent;
        ++m_framesTotal;
        if (m_options.unplugAfter >= 0 && m_framesTotal >= m_options.unplugAfter) {
            keepLine = false;
            break;
        }
        if (m_options.stallAfter >= 0 && m_framesTotal >= m_options.stallAfter) {
            m_stalled = true;
            break;
        }
    }
    if (!batch.isEmpty() && m_send)
        m_send(batch, false);
    return keepLine;
}

} // namespace helixor::sim
