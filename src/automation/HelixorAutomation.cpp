/*
 * Carries out the D-Bus automation calls by checking each argument and the application's state,
 * then passing the work to AutomationHost. Property getters read the host's document. A refused
 * call gets a Failed error, and a call the host tried without success gets an Aborted error;
 * errors are sent only when the call came over D-Bus. Calibrate and StartInspection mark the
 * object busy, take over the reply, and queue their work onto the event loop, answering once the
 * host reports the outcome. While busy, ready refuses further calls. m_state follows recordings,
 * saves and opens, and is sent with InspectionSaved.
 */
#include "automation/HelixorAutomation.h"

#include "core/AlloyClass.h"
#include "core/ThreadTypes.h"
#include "document/HelixorDoc.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"

#include <QDBusConnection>
#include <QMetaObject>

#include <cmath>
#include <mutex>

namespace helixor
{

namespace
{
// Reported unchanged to clients by GetTraceRange as pointsPerTurn.
constexpr int kPointsPerTurn = 1440;
// A date a client sends must be an automation date the program can hold:
// the years 100 to 9999, as the original's date type.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.999988426;

// NaN and the infinities fail isfinite, so they are refused before the range comparison.
bool goodDate(double days)
{
    return std::isfinite(days) && days >= kFirstDay && days <= kLastDay;
}

// An invalid date reaches clients as day 0.
double daysOf(const DateValue &d)
{
    return d.isValid() ? d.days() : 0.0;
}
} // namespace

// Status 2 maps to Failed, 1 to Passed, and any other value, for example 0, to Saved.
uchar HelixorAutomation::stateOfStatus(int inspectionStatus)
{
    return inspectionStatus == 2 ? Failed : inspectionStatus == 1 ? Passed : Saved;
}

HelixorAutomation::HelixorAutomation(AutomationHost &host, QObject *parent)
    : QObject(parent), m_host(host)
{
}

// When the method is called directly rather than over D-Bus, the error is dropped and the caller
// sees only the return value.
void HelixorAutomation::fail(const QString &text)
{
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(kErrorFailed), text);
}

void HelixorAutomation::abort(const QString &text)
{
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(kErrorAborted), text);
}

// The object's own pending Calibrate or StartInspection is checked before the host's modal-window
// reason, so that message wins when both apply.
bool HelixorAutomation::ready()
{
    if (m_busy) {
        fail(QStringLiteral("Helixor is still working on an earlier Calibrate or StartInspection "
                            "call."));
        return false;
    }
    const QString busy = m_host.busyReason();
    if (!busy.isEmpty()) {
        fail(busy);
        return false;
    }
    return true;
}

uchar HelixorAutomation::AllowClose() const
{
    return m_host.allowClose() ? 1 : 0;
}

// Any nonzero byte allows closing.
void HelixorAutomation::SetAllowClose(uchar allow)
{
    m_host.setAllowClose(allow != 0);
}

int HelixorAutomation::CrackCount() const
{
    return m_host.document().inspectionTrace().Cracks().Count();
}

QString HelixorAutomation::SerialNumber() const
{
    return m_host.document().fields().serialNumber;
}

QString HelixorAutomation::CustomerName() const
{
    return m_host.document().fields().customerName;
}

double HelixorAutomation::InspectionDate() const
{
    return daysOf(m_host.document().fields().inspectionDate);
}

QString HelixorAutomation::Specification() const
{
    return m_host.document().fields().specification;
}

QString HelixorAutomation::Manufacturer() const
{
    return m_host.document().fields().manufacturer;
}

QString HelixorAutomation::AlloyType() const
{
    return alloyName(m_host.document().fields().alloyClass);
}

QString HelixorAutomation::InspectorName() const
{
    return m_host.document().fields().inspectorName;
}

double HelixorAutomation::MfgDate() const
{
    return daysOf(m_host.document().fields().originalManufacturingDate);
}

double HelixorAutomation::LastHydroDate() const
{
    return daysOf(m_host.document().fields().lastHydroDate);
}

double HelixorAutomation::LastEddyCurrentDate() const
{
    return daysOf(m_host.document().fields().lastEddyCurrentDate);
}

QString HelixorAutomation::ProbeSerialNumber() const
{
    return m_host.document().fields().probeSerialNumber;
}

QString HelixorAutomation::ThreadType() const
{
    return threadTypeName(m_host.document().fields().threadType);
}

QString HelixorAutomation::UnitSerialNumber() const
{
    return m_host.document().fields().unitSerialNumber;
}

QString HelixorAutomation::CalStandardSerialNumber() const
{
    return m_host.document().fields().calibrationStandardSerialNumber;
}

QString HelixorAutomation::CalibrationResult() const
{
    return m_host.document().calibrationResult().Text(true);
}

int HelixorAutomation::DisplayType() const
{
    return m_host.document().fields().displayType;
}

void HelixorAutomation::SetDisplayType(int type)
{
    if (!m_host.setDisplayType(type))
        fail(QStringLiteral("Unknown display type %1.").arg(type));
}

// Unlike Hide and Close, this runs without ready, so it works while a call is pending or a modal
// window waits.
void HelixorAutomation::ShowApplication()
{
    m_host.showApplication();
}

void HelixorAutomation::HideApplication()
{
    if (ready())
        m_host.hideApplication();
}

void HelixorAutomation::CloseApplication()
{
    if (ready())
        m_host.closeApplication();
}

// The number becomes a COM name, for example 3 gives "COM3". The argument and recording checks
// come before ready, so their errors take precedence.
void HelixorAutomation::SetInstrumentPort(int port)
{
    if (port <= 0) {
        fail(QStringLiteral("The port number must be 1 or more."));
        return;
    }
    if (m_host.isRecording()) {
        fail(QStringLiteral("The port cannot change while a recording runs."));
        return;
    }
    if (ready())
        m_host.setInstrumentPort(QStringLiteral("COM%1").arg(port));
}

void HelixorAutomation::SetInstrumentPortName(const QString &path)
{
    // A name containing a NUL character gets the same refusal as an empty name.
    if (path.isEmpty() || path.contains(QChar(0))) {
        fail(QStringLiteral("The port name is empty."));
        return;
    }
    if (m_host.isRecording()) {
        fail(QStringLiteral("The port cannot change while a recording runs."));
        return;
    }
    if (ready())
        m_host.setInstrumentPort(path);
}

// Returns 0 itself. Over D-Bus, the delayed reply later carries the record id, or an Aborted error
// if the instrument is not calibrated.
int HelixorAutomation::Calibrate(const QString &inspectorName, int threadType)
{
    if (!ready())
        return 0;
    if (threadTypeName(threadType).isEmpty()) {
        fail(QStringLiteral("Unknown thread type %1.").arg(threadType));
        return 0;
    }
    if (m_host.isRecording()) {
        fail(QStringLiteral("The calibration cannot run while a recording runs."));
        return 0;
    }
    // Answered once the wizard has ended; the window runs it from its own
    // event loop, after this call has returned.
    m_busy = true;
    // For a direct call, call stays an invalid message, and the completion then sends nothing.
    QDBusMessage call;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (calledFromDBus()) {
        setDelayedReply(true);
        // The message and connection are copied now because the D-Bus context is only valid during
        // this slot.
        call = message();
        bus = connection();
    }
    // Queued so that the wizard starts after this slot has returned and the delayed reply is in
    // place.
    QMetaObject::invokeMethod(
        this,
        [this, call, bus, inspectorName, threadType] {
            m_host.calibrate(inspectorName, threadType,
                             [this, call, bus](bool calibrated, qint64 recordId) mutable {
                                 // Busy clears before any reply is sent, whether or not a client
                                 // waits.
                                 m_busy = false;
                                 if (call.type() == QDBusMessage::InvalidMessage)
                                     return;
                                 // The record id is narrowed to int for the reply.
                                 bus.send(calibrated
                                              ? call.createReply(int(recordId))
                                              : call.createErrorReply(
                                                    QString::fromLatin1(kErrorAborted),
                                                    QStringLiteral("The calibration did not "
                                                                   "finish: the instrument is not "
                                                                   "calibrated.")));
                             });
        },
        Qt::QueuedConnection);
    return 0;
}

void HelixorAutomation::StartInspection(const QString &serialNumber, const QString &manufacturer,
                                        const QString &customerName, const QString &inspectorName,
                                        double originalManufacturingDate, double lastHydroDate,
                                        double lastEddyCurrentDate)
{
    if (!ready())
        return;
    // All three dates are checked before conversion, so fromDays only sees finite values within
    // range.
    if (!goodDate(originalManufacturingDate) || !goodDate(lastHydroDate) ||
        !goodDate(lastEddyCurrentDate)) {
        fail(QStringLiteral("A date is outside the years 100 to 9999."));
        return;
    }
    if (m_host.isRecording()) {
        fail(QStringLiteral("A recording is already running."));
        return;
    }
    AutomationInspectionStart start{serialNumber,
                                    manufacturer,
                                    customerName,
                                    inspectorName,
                                    DateValue::fromDays(originalManufacturingDate),
                                    DateValue::fromDays(lastHydroDate),
                                    DateValue::fromDays(lastEddyCurrentDate)};
    m_busy = true;
    QDBusMessage call;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (calledFromDBus()) {
        setDelayedReply(true);
        call = message();
        bus = connection();
    }
    // Starting a recording may ask the user things (earlier inspections of
    // the serial number); it runs from the window's loop, not inside the call.
    QMetaObject::invokeMethod(
        this,
        [this, call, bus, start]() mutable {
            const bool running = m_host.startInspection(start);
            // A start that fails leaves the state Idle.
            m_state = running ? Recording : Idle;
            m_busy = false;
            if (call.type() == QDBusMessage::InvalidMessage)
                return;
            bus.send(running
                         ? call.createReply()
                         : call.createErrorReply(QString::fromLatin1(kErrorAborted),
                                                 QStringLiteral("The recording did not start.")));
        },
        Qt::QueuedConnection);
}

// Both bounds are inclusive. With First 0 and Last 99, the range 0 to 99 returns 100 values, and
// start greater than end is refused.
QList<int> HelixorAutomation::GetTraceData(int start, int end)
{
    const CAngularTrace &trace = m_host.document().inspectionTrace();
    // A recording may be adding to the trace meanwhile.
    std::lock_guard lock(trace.Mutex());
    // The bounds are checked under the same lock as the copy, so a recording cannot change them in
    // between.
    if (!(trace.First() <= start && start <= end && end <= trace.Last())) {
        fail(QStringLiteral("The range %1 to %2 is not within the trace's %3 to %4.")
                 .arg(start)
                 .arg(end)
                 .arg(trace.First())
                 .arg(trace.Last()));
        return {};
    }
    QList<int> values;
    values.reserve(end - start + 1);
    for (int i = start; i <= end; ++i)
        values.append(trace.ValueAt(i));
    return values;
}

// Returns the first index and passes last and pointsPerTurn out, all read under one lock.
int HelixorAutomation::GetTraceRange(int &last, int &pointsPerTurn)
{
    const CAngularTrace &trace = m_host.document().inspectionTrace();
    std::lock_guard lock(trace.Mutex());
    last = trace.Last();
    pointsPerTurn = kPointsPerTurn;
    return trace.First();
}

int HelixorAutomation::GetCrack(int index, int &height, int &width, int &firstThread,
                                int &lastThread)
{
    const CDetectedCrackArray &cracks = m_host.document().inspectionTrace().Cracks();
    // The outputs are zeroed first, so a bad index returns zeros everywhere along with the error.
    height = width = firstThread = lastThread = 0;
    if (index < 0 || index >= cracks.Count()) {
        fail(QStringLiteral("There is no crack %1; the inspection has %2.")
                 .arg(index)
                 .arg(cracks.Count()));
        return 0;
    }
    const CDetectedCrack &c = cracks.At(index);
    height = c.height;
    width = c.width;
    firstThread = c.firstThread;
    lastThread = c.lastThread;
    return c.position;
}

void HelixorAutomation::OpenFile(const QString &path)
{
    if (!ready())
        return;
    if (m_host.isRecording()) {
        fail(QStringLiteral("A file cannot be opened while a recording runs."));
        return;
    }
    if (!m_host.openFile(path)) {
        abort(QStringLiteral("The file could not be opened: %1").arg(path));
        return;
    }
    // After a successful open the state comes from the file's inspection status; a failed open
    // leaves it unchanged.
    m_state = stateOfStatus(m_host.document().fields().inspectionStatus);
}

void HelixorAutomation::OpenFromDatabase(int inspectionRecordId)
{
    if (!ready())
        return;
    if (m_host.isRecording()) {
        fail(QStringLiteral("An inspection cannot be opened while a recording runs."));
        return;
    }
    // The id is checked only after ready and the recording test, so those errors come first.
    if (inspectionRecordId <= 0) {
        fail(QStringLiteral("The inspection record id must be 1 or more."));
        return;
    }
    if (!m_host.openFromDatabase(inspectionRecordId)) {
        abort(QStringLiteral("Inspection record %1 could not be opened.").arg(inspectionRecordId));
        return;
    }
    m_state = stateOfStatus(m_host.document().fields().inspectionStatus);
}

void HelixorAutomation::SaveGraphImage(const QString &fileName, int width, int height,
                                       const QString &format, bool whiteBackground)
{
    // Matching ignores case, and the table's upper-case name is what gets passed on: "png" becomes
    // "PNG".
    static const char *const kFormats[] = {"PNG", "BMP", "JPEG", "GIF"};
    const char *chosen = nullptr;
    for (const char *f : kFormats)
        if (format.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            chosen = f;
    if (!chosen) {
        fail(QStringLiteral("Unknown image format specified in SaveGraphImage method, please use "
                            "PNG, BMP, JPEG, or GIF."));
        return;
    }
    // A picture larger than this would take the memory of the whole machine.
    if (width < 1 || height < 1 || width > 20000 || height > 20000) {
        fail(QStringLiteral("The picture size must be 1 to 20000 pixels each way."));
        return;
    }
    if (fileName.isEmpty()) {
        fail(QStringLiteral("No file name given."));
        return;
    }
    if (!m_host.saveGraphImage(fileName, width, height, chosen, whiteBackground))
        abort(QStringLiteral("The picture could not be saved to %1.").arg(fileName));
}

// Record and data-file ids are narrowed to int for the signal's arguments.
void HelixorAutomation::inspectionSaved(int inspectionStatus, qint64 recordId, const QString &path,
                                        qint64 dataFileId)
{
    m_state = stateOfStatus(inspectionStatus);
    emit InspectionSaved(m_state, int(recordId), path, int(dataFileId));
}

void HelixorAutomation::applicationClosing()
{
    emit ApplicationClosing();
}

void HelixorAutomation::connectionLost()
{
    // Queued so that the state change and the signal happen on this object's thread, even when
    // called from the acquisition thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_state = Idle;
            emit ConnectionLost();
        },
        Qt::QueuedConnection);
}

} // namespace helixor
