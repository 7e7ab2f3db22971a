/*
 * Runs a serial-port search on a PortDiscovery worker thread and shows its log and progress in a
 * modal dialog. The constructor builds the controls and gives the discovery object two callbacks.
 * Each callback only queues work onto the dialog's thread: refreshControls copies a snapshot into
 * the widgets, and searchFinished re-enables the buttons. begin must run before the dialog's event
 * loop, and exec takes care of that. Cancel during a run only asks the worker to stop, and the
 * dialog closes later, when searchFinished sees the request. The static find helpers build a
 * prober and a discovery on the stack, run the dialog, and return the port found or an empty
 * string.
 */
#include "settings/ui/CFindComPortDlg.h"

#include "devices/CCavitonDevice.h"
#include "devices/PortDiscovery.h"
#include "devices/PortList.h"
#include "devices/PortProber.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CFindComPortDlg::CFindComPortDlg(PortDiscovery &discovery, const QStringList &ports,
                                 QWidget *parent)
    : QDialog(parent), m_discovery(discovery), m_ports(ports)
{
    setWindowTitle(QStringLiteral("Find Com Port"));
    m_group = new QGroupBox(QStringLiteral("Looking for %1 Com Port").arg(discovery.deviceName()));
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setReadOnly(true);
    m_log->setMinimumSize(360, 160);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("progress"));
    auto *groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_log);
    groupLayout->addWidget(m_progress);

    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Only searchFinished turns OK back on, so the dialog can be accepted only after the worker
    // has ended.
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindComPortDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindComPortDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addWidget(buttons);

    // The worker calls these on its thread; the controls change on ours.
    m_discovery.setNotifications(
        [this] {
            // The call is queued with the dialog as its context, so the lambda runs in the
            // dialog's event loop rather than on the worker thread. Widgets must only be touched
            // from the GUI thread.
            QMetaObject::invokeMethod(
                this, [this] { refreshControls(); }, Qt::QueuedConnection);
        },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { searchFinished(); }, Qt::QueuedConnection);
        });
    // Shows the discovery's current snapshot before any search has been started.
    refreshControls();
}

CFindComPortDlg::~CFindComPortDlg()
{
    // Stop the worker, wait for it to end, and only then clear the callbacks. After the wait
    // nothing can fire a notification into a dialog that is being destroyed.
    m_discovery.requestAbort();
    m_discovery.wait();
    m_discovery.setNotifications({}, {});
}

bool CFindComPortDlg::begin()
{
    m_ok->setEnabled(false);
    // Clears a close request left over from an earlier run, so the next search's end does not
    // close the dialog.
    m_closeWhenFinished = false;
    // If prepare refuses the port list, nothing starts and false comes back.
    if (!m_discovery.prepare(m_ports))
        return false;
    // The bar's range is zero to the number of ports to try, and the snapshot's progress value is
    // read against it.
    m_progress->setRange(0, m_discovery.portCount());
    refreshControls();
    return m_discovery.start();
}

int CFindComPortDlg::exec()
{
    // With no search started, the dialog is never shown and the caller gets the same result as
    // Cancel.
    if (!begin())
        return Rejected;
    return QDialog::exec();
}

void CFindComPortDlg::reject()
{
    // Escape and the window's close button also end up here, so they too wait for the worker
    // instead of closing at once.
    if (m_discovery.isRunning()) {
        // The port being tried finishes first (its identification is bounded);
        // the dialog closes when the worker reports its end, so the window
        // keeps working meanwhile.
        m_discovery.requestAbort();
        m_closeWhenFinished = true;
        m_cancel->setEnabled(false);
        return;
    }
    // No worker running, so the dialog closes immediately.
    QDialog::reject();
}

void CFindComPortDlg::refreshControls()
{
    const PortDiscovery::Snapshot s = m_discovery.snapshot();
    QString text = s.log;
    // Line endings are normalised to "\n" before comparing, so text that differs only in CR/LF
    // does not count as a change.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Setting the text only when it changed avoids resetting the log box's scroll position and
    // selection on every notification.
    if (m_log->toPlainText() != text)
        m_log->setPlainText(text);
    m_progress->setValue(s.progress);
}

void CFindComPortDlg::searchFinished()
{
    // Joins the worker thread, so found() and foundPort() are final before OK can be pressed.
    m_discovery.wait();
    refreshControls();
    m_ok->setEnabled(true);
    m_cancel->setEnabled(true);
    if (m_closeWhenFinished) {
        m_closeWhenFinished = false;
        // The base reject closes the dialog directly, without going through the override's running
        // check.
        QDialog::reject();
    }
}

QString CFindComPortDlg::findHelixor(const HelixorSearch &search, QWidget *parent)
{
    // Without an instrument or a prompter there is nothing to search with, so no dialog is shown
    // and the result is empty.
    if (!search.instrument || !search.prompter)
        return QString();
    HelixorPortProber prober(*search.instrument);
    PortDiscovery discovery(prober, *search.prompter);
    // Only the instrument search passes a stopAcquisition callback to the discovery.
    discovery.setStopAcquisition(search.stopAcquisition);
    discovery.setWaitHook(search.waitHook);
    // The ports to try are the system's serial ports combined with the extra paths through
    // discoveryPorts.
    CFindComPortDlg dialog(discovery, discoveryPorts(systemSerialPorts(), search.extraPaths),
                           parent);
    // Empty both when the user cancels and when the search ended without finding the device.
    if (dialog.exec() != Accepted || !discovery.found())
        return QString();
    return discovery.foundPort();
}

QString CFindComPortDlg::findCaviton(const CavitonSearch &search, QWidget *parent)
{
    if (!search.gauge || !search.prompter)
        return QString();
    // The gauge's port belongs to its position stream while that runs.
    if (search.gauge->isStreamRunning())
        search.gauge->StopPositionStream();
    CavitonPortProber prober(*search.gauge);
    PortDiscovery discovery(prober, *search.prompter);
    discovery.setWaitHook(search.waitHook);
    CFindComPortDlg dialog(discovery, discoveryPorts(systemSerialPorts(), search.extraPaths),
                           parent);
    if (dialog.exec() != Accepted || !discovery.found())
        return QString();
    return discovery.foundPort();
}

} // namespace helixor
