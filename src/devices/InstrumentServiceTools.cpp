/*
 * Runs the service staff's one-shot operations on the Helixor unit and reports results through the
 * prompter. Each public tool first calls stopStream, which runs the stop callback and waits the
 * settle time, and only then talks to the instrument. The serial-number and calibration-date tools
 * read back what the unit stored and judge success by that read, not by the write's answer.
 */
#include "devices/InstrumentServiceTools.h"

#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "devices/CHelixorXP.h"

#include <QDateTime>

#include <cmath>

namespace helixor
{

namespace
{
// Half a second in days: a date read back closer than this to the one
// written is the same date.
constexpr double kSameDateDays = 5.787037037037037e-6;
} // namespace

InstrumentServiceTools::InstrumentServiceTools(CHelixorXP &instrument, Prompter &prompter,
                                               std::function<void()> stopAcquisition)
    : m_xp(instrument), m_prompter(prompter), m_stopAcquisition(std::move(stopAcquisition))
{
}

void InstrumentServiceTools::stopStream()
{
    // An empty callback is skipped, but the settle pause still follows.
    if (m_stopAcquisition)
        m_stopAcquisition();
    sleepMs(m_settleMs);
}

QString InstrumentServiceTools::dateText(const DateValue &date)
{
    return date.toDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

void InstrumentServiceTools::showOnTime()
{
    stopStream();
    quint32 seconds = 0;
    // Nothing is shown when the read fails; the count is shown as a signed 32-bit number.
    if (m_xp.ReadOnTime(seconds))
        m_prompter.showMessage(
            QStringLiteral("Unit has been on for %1 seconds").arg(qint32(seconds)));
}

void InstrumentServiceTools::showFlashCycles()
{
    stopStream();
    quint32 count = 0;
    if (m_xp.ReadFlashCycles(count))
        m_prompter.showMessage(
            QStringLiteral("Unit has been reprogrammed %1 times").arg(qint32(count)));
}

void InstrumentServiceTools::showSerialNumber()
{
    stopStream();
    m_prompter.showMessage(
        QStringLiteral("Unit serial number is: %1").arg(m_xp.ReadSerialNumber(true)));
}

bool InstrumentServiceTools::setFrequency(double hz)
{
    stopStream();
    return m_xp.SetFrequency(1, hz);
}

void InstrumentServiceTools::showCalibrationDate()
{
    stopStream();
    DateValue date;
    if (!m_xp.ReadCalibrationDate(date)) {
        m_prompter.showMessage(QStringLiteral("Error retrieving calibration date."),
                               Prompter::Icon::Error);
        return;
    }
    m_prompter.showMessage(QStringLiteral("Unit calibration date: ") + dateText(date));
}

bool InstrumentServiceTools::programCalibrationDate(const DateValue &now)
{
    stopStream();
    if (!m_xp.WriteCalibrationDate(now)) {
        m_prompter.showMessage(QStringLiteral("Error programming calibration date."),
                               Prompter::Icon::Error);
        return false;
    }
    DateValue read;
    if (!m_xp.ReadCalibrationDate(read)) {
        m_prompter.showMessage(QStringLiteral("Error retrieving calibration date."),
                               Prompter::Icon::Error);
        return false;
    }
    // A read-back that is not valid counts as differing; otherwise the two day counts must lie
    // within half a second of each other.
    if (read.isValid() && std::fabs(read.days() - now.days()) < kSameDateDays) {
        m_prompter.showMessage(QStringLiteral("Successfully programmed calibration date: ") +
                               dateText(read));
        return true;
    }
    m_prompter.showMessage(
        QStringLiteral("The programmed calibration date differs from the retrieved calibration "
                       "date."),
        Prompter::Icon::Error);
    return false;
}

InstrumentServiceTools::SerialResult InstrumentServiceTools::programSerialNumber(quint16 number)
{
    stopStream();
    SerialResult r;
    // The write's own result is not used; the read-back alone decides.
    m_xp.ProgramSerialNumber(number);
    r.reported = m_xp.ReadSerialNumber(true);
    const auto unit = [](quint16 n) {
        // Five digits with leading zeros after "A": 42 shows as "A00042".
        return QStringLiteral("A%1").arg(n, 5, 10, QLatin1Char('0'));
    };
    if (r.reported == number) {
        r.programmed = true;
        r.text = QStringLiteral("OK: ") + unit(r.reported);
        // On success the field moves on for the next unit, 42 becoming 43 and 65535 wrapping to 0;
        // on failure it keeps the same number for a retry.
        r.next = quint16(number + 1);
        return r;
    }
    m_prompter.showMessage(QStringLiteral("Error programming serial number."),
                           Prompter::Icon::Error);
    // The unit's own spelling of this result line, kept as shops know it.
    r.text = QStringLiteral("Failed on: %1, retured: %2").arg(unit(number), unit(r.reported));
    r.next = number;
    return r;
}

bool InstrumentServiceTools::programFlashCycles(quint32 count)
{
    stopStream();
    return m_xp.ProgramFlashCycles(count);
}

QByteArray InstrumentServiceTools::terminalSend(const QString &text, int timeoutMs)
{
    stopStream();
    // The system code page of the original becomes Latin-1: the unit's
    // commands are ASCII, and a character Latin-1 cannot hold goes as '?'.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    // Stale bytes are purged before sending, so the line read afterwards answers this text.
    m_xp.purge();
    // Empty text sends nothing, yet a reply line is still waited for.
    if (!bytes.isEmpty() && !m_xp.SendCommand(bytes))
        return {};
    return m_xp.ReadLine(timeoutMs);
}

} // namespace helixor
