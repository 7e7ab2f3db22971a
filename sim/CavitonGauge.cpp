/*
 * Simulates the gauge on the serial line. receive() passes each byte to onByte(), which builds a
 * command from its letter, an optional digit and any argument bytes, and drops a partial command
 * after kPartialCommandMs. execute() answers through reply(), which applies the noReply and
 * garbage faults per command. tick() flushes the line and, while streaming, emits the frames due
 * since 'M', applying the unplug, stall and probe-lost faults. The last streamed angle, the
 * selected probe with its zero offsets, and the word store are shared between the stream and the
 * command answers.
 */
#include "CavitonGauge.h"

#include "devices/CavitonProtocol.h"
#include "devices/HelixorProtocol.h"
#include "devices/SampleFrame.h"

#include <cmath>

namespace helixor::sim
{

namespace p = helixor::protocol;

namespace
{

// Like a UART with its driver: a transmitter does not wait for a reader that
// has stopped reading, so stream frames beyond this are lost.
constexpr qsizetype kStreamBacklogBytes = 512;

QByteArray hex(quint32 v, int digits)
{
    // Uppercase and zero-padded to at least the given digit count; longer values are not cut. For
    // example, hex(255, 4) gives "00FF".
    return QByteArray::number(v, 16).toUpper().rightJustified(digits, '0');
}

// Letters and digits of a command, then its argument bytes; 0 letters for a
// byte that starts no command.
int commandTextLength(char first)
{
    switch (first) {
    case 'T':
    case 'M':
    case 'I':
    case 'V':
    case 'P':
    case 'O':
    case 'N':
    case 'C':
    case 'G':
    case 'A':
    case 'J':
    case 'Z':
    case 'Y':
    case 'H':
    case 'K':
        return 1;
    case 'D':
        // 'D' expects one digit after the letter, which onByte limits to 0, 1 or 2.
        return 2;
    default:
        return 0;
    }
}

int argumentLength(char first)
{
    // These three take two bytes that execute() reads as a big-endian word.
    return (first == 'Y' || first == 'H' || first == 'K') ? 2 : 0;
}

} // namespace

CavitonGauge::CavitonGauge(const CavitonOptions &options, qint64 startMs)
    : m_options(options), m_startMs(startMs)
{
    // The calibration date words and their marker are placed in the store up front, so 'Y' reads
    // at those addresses find them.
    if (m_options.hasCalibrationDate) {
        const auto words = p::calibrationDateWords(m_options.calibrationDateDays);
        for (size_t i = 0; i < words.size(); ++i)
            m_store[p::kCalibrationDateAddresses[i]] = words[i];
        m_store[p::kCalibrationDateMarkerAddress] = p::kCalibrationDateMarker;
    }
}

void CavitonGauge::sensorAt(double degrees, int &x, int &y) const
{
    const double r = degrees * M_PI / 180.0;
    // 0 degrees gives (centerX + radius, centerY). Because y subtracts the sine, 90 degrees gives
    // y = centerY − radius.
    x = int(std::lround(m_options.sensorCenterX + m_options.sensorRadius * std::cos(r)));
    y = int(std::lround(m_options.sensorCenterY - m_options.sensorRadius * std::sin(r)));
}

double CavitonGauge::depth() const
{
    // Probe 1 reads the external depth and probe 0 the internal depth; any other probe reads 0.
    // The probe's zero offset is then subtracted.
    const double raw = m_probe == 1   ? m_options.externalDepth
                       : m_probe == 0 ? m_options.internalDepth
                                      : 0.0;
    return raw - m_zero[m_probe];
}

void CavitonGauge::receive(const QByteArray &bytes, qint64 nowMs)
{
    for (char c : bytes)
        onByte(c, nowMs);
}

void CavitonGauge::onByte(char c, qint64 nowMs)
{
    // A stale partial command is dropped, so this byte is judged as a fresh start.
    if (!m_command.isEmpty() && nowMs - m_commandStartMs > kPartialCommandMs) {
        m_command.clear();
        m_argument.clear();
    }
    if (m_command.isEmpty()) {
        // While the stream runs the gauge listens for "T" only.
        if ((m_streaming && c != 'T') || commandTextLength(c) == 0)
            return;
        m_command.append(c);
        m_commandStartMs = nowMs;
    } else if (m_command.size() < commandTextLength(m_command[0])) {
        // A non-digit, or any digit outside 0 to 2, after 'D' abandons the command without a
        // reply.
        if (c < '0' || c > '2') {
            m_command.clear();
            return;
        }
        m_command.append(c);
    } else {
        m_argument.append(c);
    }
    if (m_command.size() < commandTextLength(m_command[0]) ||
        m_argument.size() < argumentLength(m_command[0]))
        return;
    const QByteArray command = m_command;
    const QByteArray argument = m_argument;
    m_command.clear();
    m_argument.clear();
    execute(command, argument, nowMs);
}

void CavitonGauge::reply(const QByteArray &command, const QByteArray &text)
{
    // Faults are looked up by the full command text, for example "D1".
    if (m_options.noReply.contains(command))
        return;
    QByteArray out = text;
    if (m_options.garbage.contains(command))
        out = QByteArray(std::max<qsizetype>(text.size(), 3), '~');
    line().send(out + "\r\n", 0);
}

void CavitonGauge::execute(const QByteArray &command, const QByteArray &argument, qint64 nowMs)
{
    const quint16 word =
        argument.size() == 2 ? quint16((quint8(argument[0]) << 8) | quint8(argument[1])) : 0;
    switch (command[0]) {
    case 'T':
        m_streaming = false;
        reply(command, "t");
        break;
    case 'M':
        reply(command, "m");
        // The stream starts only if the 'm' reply was sent, and it counts its frames from this
        // moment.
        if (!m_options.noReply.contains(command)) {
            m_streaming = true;
            m_stalled = false;
            m_streamStartMs = nowMs;
            m_framesSent = 0;
        }
        break;
    case 'I':
        reply(command, caviton::identificationPrefix() + m_options.firmware);
        break;
    case 'V':
        reply(command, m_options.firmware);
        break;
    case 'P':
        reply(command, QByteArray::number(m_options.serial, 16).toUpper());
        break;
    case 'O':
        reply(command,
              "o=" + hex(m_options.onTimeSeconds + quint32((nowMs - m_startMs) / 1000), 8));
        break;
    case 'N': {
        int x = 0, y = 0;
        // The position reported is that of the last streamed angle, between the fixed fields 0 and
        // 2048.
        sensorAt(m_lastAngle, x, y);
        reply(command,
              hex(0, 4) + ',' + hex(quint32(x), 4) + ',' + hex(quint32(y), 4) + ',' + hex(2048, 4));
        break;
    }
    case 'Y':
        // An address never written reads as 0.
        reply(command, "y=" + hex(m_store.value(word, 0), 4));
        break;
    case 'C': {
        QList<double> *presses = m_probe <= 1 ? &m_options.presses[m_probe] : nullptr;
        // A queued press is reported as pressed with the current depth. The next queued value is
        // then held for 'G'.
        if (presses && !presses->isEmpty()) {
            reply(command, caviton::encodeDepthReply('c', depth(), true));
            m_heldDepth = presses->takeFirst();
            break;
        }
        reply(command, caviton::encodeDepthReply('c', depth(), m_options.buttonPressed));
        if (m_options.buttonPressed)
            m_heldDepth = depth();
        break;
    }
    case 'G':
        reply(command, caviton::encodeDepthReply('g', m_heldDepth, false));
        break;
    case 'A':
        // Adding the current depth to the offset makes depth() read 0 for this probe at the same
        // raw value. 'A' sends no reply.
        m_zero[m_probe] += depth();
        break;
    case 'D':
        m_probe = command[1] - '0';
        reply(command, command.toLower());
        break;
    case 'H':
        // Brightness is stored inverted. After 'H' with the word 5, 'K' answers "k=0005".
        m_brightness = caviton::kMaxBrightness - word;
        reply(command, "h=" + hex(word, 4));
        break;
    case 'K':
        reply(command, "k=" + hex(quint32(caviton::kMaxBrightness - m_brightness), 4));
        break;
    case 'J':
    case 'Z':
        reply(command, command.toLower());
        break;
    default:
        break;
    }
}

bool CavitonGauge::tick(qint64 nowMs)
{
    line().flush(nowMs);
    if (!m_streaming)
        return true;
    // Frames due are counted from the stream start, so one tick sends every frame missed since the
    // last tick.
    const qint64 due = (nowMs - m_streamStartMs) * kFramesPerSecond / 1000;
    while (m_framesSent < due) {
        // Returns false when the unplug count is reached, leaving the stream flag set.
        if (m_options.unplugAfter >= 0 && m_framesTotal >= m_options.unplugAfter)
            return false;
        // While stalled, m_framesTotal stops growing, so the stall condition keeps holding. The
        // angle still advances, but no frame is sent.
        if (m_options.stallAfter >= 0 && m_framesTotal >= m_options.stallAfter)
            m_stalled = true;
        const double seconds = double(m_framesSent) / kFramesPerSecond;
        m_lastAngle = m_options.angleAt(seconds);
        ++m_framesSent;
        if (m_stalled)
            continue;
        ++m_framesTotal;
        int x = 0, y = 0;
        sensorAt(m_lastAngle, x, y);
        // Frames after the probe-lost count are sent with the probe flagged as not ok.
        const bool probeOk =
            m_options.probeLostAfter < 0 || m_framesTotal <= m_options.probeLostAfter;
        // Frames are dropped while 512 bytes or more wait to be sent.
        if (line().pending() < kStreamBacklogBytes)
            line().send(SampleFrame::encodeBytes(0, x, y, probeOk), nowMs);
    }
    return true;
}

} // namespace helixor::sim
