/*
 * Carries out automation requests on the running main window and instrument session. Most methods
 * forward to the frame or the session; those that change the document refresh the views
 * afterwards. calibrate and startInspection first fill document fields, then run the frame's own
 * calibration or recording command. They judge success from the resulting session and frame state
 * rather than from the command alone.
 */
#include "app/AppAutomationHost.h"

#include "app/CHelixorView.h"
#include "app/CInstrumentInfoView.h"
#include "app/CMainFrame.h"
#include "app/InspectionRecordCommands.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "shell/CommandIds.h"
#include "shell/DisplayCommands.h"
#include "trace/CalibrationResult.h"
#include "views/ui/CGraphView.h"

#include <QApplication>
#include <QMetaObject>

namespace helixor
{

AppAutomationHost::AppAutomationHost(CMainFrame &frame, InstrumentSession &session)
    : m_frame(frame), m_session(session)
{
}

QString AppAutomationHost::busyReason() const
{
    // An empty result means not busy. Any active modal widget counts as busy, and its title goes
    // into the message.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return {};
    return QStringLiteral("Helixor is waiting for the user in the window \"%1\"; try again once "
                          "it is closed.")
        .arg(modal->windowTitle());
}

void AppAutomationHost::showApplication()
{
    // The window is maximized, raised and activated, then its views are refreshed.
    m_frame.showMaximized();
    m_frame.raise();
    m_frame.activateWindow();
    m_frame.refreshViews();
}

void AppAutomationHost::hideApplication()
{
    m_frame.hide();
}

void AppAutomationHost::closeApplication()
{
    // Closing is allowed first, so the frame's close is not refused for that reason. The queued
    // call lets the current request return before the window closes, and quit runs only if close()
    // succeeds.
    m_frame.setAllowClose(true);
    // A window that was never shown (started for a client) ends the program
    // by no "last window closed": the program ends itself once it has closed.
    QMetaObject::invokeMethod(
        &m_frame,
        [frame = &m_frame] {
            if (frame->close())
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void AppAutomationHost::setInstrumentPort(const QString &portName)
{
    // The port is closed before it is renamed, and the info view is given the new name.
    CHelixorXP &xp = m_session.instrument();
    xp.ClosePort();
    xp.SetPortName(portName);
    m_frame.instrumentInfoView()->setPort(portName);
}

QString AppAutomationHost::instrumentPort() const
{
    return m_session.instrument().portName();
}

bool AppAutomationHost::isRecording() const
{
    return m_frame.isRecording();
}

bool AppAutomationHost::allowClose() const
{
    return m_frame.allowClose();
}

void AppAutomationHost::setAllowClose(bool allow)
{
    m_frame.setAllowClose(allow);
}

void AppAutomationHost::calibrate(const QString &inspectorName, int threadType,
                                  std::function<void(bool, qint64)> done)
{
    // The inspector and thread type go into the document and the views before the wizard runs.
    // done is called before this method returns, with the calibration record id, or 0 on failure.
    CHelixorDoc &doc = m_frame.document();
    doc.fields().inspectorName = inspectorName;
    doc.fields().threadType = threadType;
    m_frame.refreshViews();
    // A wizard cancelled after its position calibration leaves the unit
    // marked calibrated but writes no calibration: that is no success.
    const bool finished = m_frame.runCalibrationForClient();
    const bool calibrated = finished && m_session.instrument().positionSensorCalibrated.load();
    done(calibrated, calibrated ? doc.recordIds.calibrationRecordID : 0);
}

bool AppAutomationHost::startInspection(const AutomationInspectionStart &start)
{
    CHelixorDoc &doc = m_frame.document();
    // This starts a new document and copies the client's fields, with the serial number trimmed
    // and the comment emptied. It then issues Start Recording and succeeds only if acquisition
    // runs and the frame reports recording.
    doc.OnNewDocument();
    DocumentFields &f = doc.fields();
    f.serialNumber = start.serialNumber.trimmed();
    f.manufacturer = start.manufacturer;
    f.customerName = start.customerName;
    f.inspectorName = start.inspectorName;
    f.originalManufacturingDate = start.originalManufacturingDate;
    f.lastHydroDate = start.lastHydroDate;
    f.lastEddyCurrentDate = start.lastEddyCurrentDate;
    f.comment.clear();
    m_frame.refreshViews();
    m_frame.runCommand(CommandId::StartRecording);
    return m_session.acquisition().isRunning() && m_frame.isRecording();
}

bool AppAutomationHost::openFile(const QString &path)
{
    return m_frame.openFile(path);
}

bool AppAutomationHost::openFromDatabase(qint64 recordId)
{
    InspectionRecordCommands *records = m_frame.recordCommands();
    // Gives false when the frame has no record commands.
    return records && records->openRecord(recordId);
}

CHelixorDoc &AppAutomationHost::document()
{
    return m_frame.document();
}

bool AppAutomationHost::setDisplayType(int type)
{
    // Only a type found among the display tabs is shown; any other type returns false and leaves
    // the view alone.
    for (const auto &tab : displayTabs()) {
        if (tab.displayType == type) {
            m_frame.showDisplayType(type);
            m_frame.refreshViews();
            return true;
        }
    }
    return false;
}

bool AppAutomationHost::saveGraphImage(const QString &path, int width, int height,
                                       const char *format, bool whiteBackground)
{
    // The format name is taken as Latin-1 text and passed on with the other arguments to the graph
    // view's renderer.
    return m_frame.helixorView()->graphView()->RenderToImageFile(
        path, width, height, QString::fromLatin1(format), whiteBackground);
}

} // namespace helixor
