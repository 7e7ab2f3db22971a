/*
 * Wires the instrument service and frequency menu commands to the unit through InstrumentSession.
 * Blocking work goes through runJob, which runs it under InstrumentJob with a label and then
 * delivers messages that worker threads queued. Sweep commands copy the document's frequency
 * sweep, fill the copy inside a job, write it back and repaint the graph. The continuous sweep is
 * a ContinuousSweep polled by a timer. beforeCommand ends it ahead of any command that needs the
 * port, and the destructor stops it.
 */
#include "app/InstrumentServiceCommands.h"

#include "app/CHelixorView.h"
#include "app/CMainFrame.h"
#include "calibration/FrequencyCalibration.h"
#include "calibration/ui/SweepDialogs.h"
#include "core/DisplayTypes.h"
#include "core/MonotonicClock.h"
#include "core/Prompter.h"
#include "core/ThreadTypes.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "devices/InstrumentServiceTools.h"
#include "devices/ui/InstrumentJob.h"
#include "devices/ui/ServiceToolDialogs.h"
#include "document/HelixorDoc.h"
#include "session/InstrumentSession.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "views/ui/CGraphView.h"

#include <QFileDialog>
#include <QTimer>

#include <limits>

namespace helixor
{

namespace
{
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv);;Text Files (*.txt);;All Files (*)");

// The commands that talk to the unit or start its stream: each ends a
// continuous sweep before it runs.
bool usesInstrument(int id)
{
    // Every listed id falls through to return true. ContinuousSweepStart is included so a new
    // continuous sweep ends the running one. Stop, Baseline and Export Sweep Data are absent, so
    // they act on the sweep without ending it first.
    switch (id) {
    case CommandId::ContinuousSweepStart:
    case CommandId::GetUnitOnTime:
    case CommandId::GetFlashCycles:
    case CommandId::GetUnitSerialNumber:
    case CommandId::GetCalibrationDate:
    case CommandId::FrequencySweepTest:
    case CommandId::ScanFrequency:
    case CommandId::SetFrequency:
    case CommandId::FullAutocalibrate:
    case CommandId::Terminal:
    case CommandId::ProgramSerialNumber:
    case CommandId::ProgramFlashCycles:
    case CommandId::ProgramCalibrationDate:
    // The window's own commands on the unit and its stream.
    case CommandId::StartRecording:
    case CommandId::StartAcqThread:
    case CommandId::StartAccelerometerAcq:
    case CommandId::StopAccelerometerAcq:
    case CommandId::TestProbePositionSensor:
    case CommandId::CalibrationWizard:
    case CommandId::UpdateHelixorFirmware:
    // Printing stops the stream and starts it again afterwards.
    case CommandId::FilePrint:
    case CommandId::PrintPreview:
        return true;
    default:
        return false;
    }
}
} // namespace

InstrumentServiceCommands::InstrumentServiceCommands(CMainFrame &frame, InstrumentSession &session)
    : QObject(&frame), m_frame(frame), m_session(session), m_continuous(session.instrument())
{
    // The tools stop the stream on the window's thread, which spins its
    // event loop while a job runs.
    m_tools =
        std::make_unique<InstrumentServiceTools>(session.instrument(), session.prompter(), [this] {
            // The tools call this hook from a job thread. BlockingQueuedConnection makes that
            // thread wait until the window's thread has stopped the acquisition. Under Qt's rules,
            // this connection type deadlocks if it is called from the thread this object lives in.
            QMetaObject::invokeMethod(
                this, [this] { m_session.acquisition().StopAcquisition(true); },
                Qt::BlockingQueuedConnection);
        });
    // The timer is a child of this object and is destroyed with it. Its interval is set in
    // startContinuousSweep.
    m_sweepTimer = new QTimer(this);
    connect(m_sweepTimer, &QTimer::timeout, this, &InstrumentServiceCommands::takeSweep);
    m_askSavePath = [this](const QString &title) {
        QFileDialog dlg(&m_frame, title, QString(), kCsvFilter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("csv"));
        // An empty path means cancelled, and every caller skips writing the file on an empty path.
        return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
    };
}

InstrumentServiceCommands::~InstrumentServiceCommands()
{
    // Stops the continuous sweep's own work. The timer, as a child, is deleted by QObject.
    m_continuous.stop();
}

void InstrumentServiceCommands::runJob(const QString &label, const std::function<void()> &work)
{
    InstrumentJob::run(&m_frame, label, false, [&](InstrumentJob::Progress &) { work(); });
    // Delivers the messages that the job's thread queued while it ran, now back on the window's
    // thread.
    m_session.deliverPending();
}

void InstrumentServiceCommands::stopAcquisitionAndSettle(int settleMs)
{
    m_session.acquisition().StopAcquisition(true);
    // The wait runs as a job, so the label shows while the unit settles. Both callers pass 1000
    // ms.
    runJob(QStringLiteral("Waiting for the Helixor unit…"), [settleMs] { sleepMs(settleMs); });
}

bool InstrumentServiceCommands::steelThread() const
{
    return m_frame.document().fields().threadType == ThreadTypeCode::Steel;
}

void InstrumentServiceCommands::beforeCommand(int commandId)
{
    if (usesInstrument(commandId))
        stopContinuousSweep();
}

void InstrumentServiceCommands::bind(CommandRouter &router)
{
    // The adapter drops the CommandSpec, because none of these commands reads it.
    auto bind = [&router](Handler h, std::function<void()> fn) {
        router.bind(h, [fn = std::move(fn)](const CommandSpec &) { fn(); });
    };
    // The lambdas capture tools by reference. It stays valid because m_tools lives as long as this
    // object, and so do the router bindings made here.
    InstrumentServiceTools &tools = *m_tools;
    bind(Handler::GetUnitOnTime, [this, &tools] {
        runJob(QStringLiteral("Reading the unit's on-time…"), [&tools] { tools.showOnTime(); });
    });
    bind(Handler::GetFlashCycles, [this, &tools] {
        runJob(QStringLiteral("Reading the number of flash cycles…"),
               [&tools] { tools.showFlashCycles(); });
    });
    bind(Handler::GetUnitSerialNumber, [this, &tools] {
        runJob(QStringLiteral("Reading the unit's serial number…"),
               [&tools] { tools.showSerialNumber(); });
    });
    bind(Handler::GetCalibrationDate, [this, &tools] {
        runJob(QStringLiteral("Reading the calibration date…"),
               [&tools] { tools.showCalibrationDate(); });
    });
    bind(Handler::ProgramCalibrationDate, [this, &tools] {
        // The time is read on the window's thread before the job starts, so the unit gets the
        // moment the command was chosen.
        const DateValue now = DateValue::currentDateTime();
        runJob(QStringLiteral("Programming the calibration date…"),
               [&tools, now] { tools.programCalibrationDate(now); });
    });
    bind(Handler::SetFrequency, [this, &tools] {
        const std::optional<qint64> hz = askServiceNumber(
            &m_frame, QStringLiteral("Oscillator Frequency"), QStringLiteral("Frequency"),
            qint64(m_session.instrument().frequency(1)), 0, 2000000000);
        if (hz)
            runJob(QStringLiteral("Setting the frequency…"),
                   [&tools, hz] { tools.setFrequency(double(*hz)); });
    });
    bind(Handler::ProgramFlashCycles, [this, &tools] {
        const std::optional<qint64> count =
            askServiceNumber(&m_frame, QStringLiteral("Program Number of Flash Cycles"),
                             QStringLiteral("Enter Number of Flash Cycles"), 0, 0,
                             std::numeric_limits<quint32>::max());
        if (count)
            runJob(QStringLiteral("Programming the number of flash cycles…"),
                   [&tools, count] { tools.programFlashCycles(quint32(*count)); });
    });
    bind(Handler::ProgramSerialNumber, [this, &tools] {
        ProgramSerialNumberDlg dlg(
            [this, &tools](quint16 number) {
                InstrumentServiceTools::SerialResult r;
                // The job fills r through its reference capture, and r is then returned to the
                // dialog.
                runJob(QStringLiteral("Programming serial number %1…").arg(number),
                       [&] { r = tools.programSerialNumber(number); });
                return r;
            },
            &m_frame);
        dlg.exec();
    });
    bind(Handler::Terminal, [this, &tools] {
        TerminalDlg dlg(
            [this, &tools](const QString &text) {
                QByteArray reply;
                runJob(QStringLiteral("Waiting for the reply…"),
                       [&] { reply = tools.terminalSend(text); });
                return reply;
            },
            &m_frame);
        dlg.exec();
    });
    bind(Handler::ScanFrequency, [this] {
        const std::optional<SweepRequest> r = ScanFrequencyDlg::ask(
            SweepRequest::lastOf(m_session.instrument()), false, m_session.prompter(), &m_frame);
        if (r)
            scanFrequency(*r);
    });
    bind(Handler::FullAutocalibrate, [this] { fullAutocalibrate(); });
    bind(Handler::ContinuousSweepStart, [this] {
        // The dialog starts from the last sweep request. The true flag asks for the continuous
        // form, unlike Scan Frequency's false.
        SweepRequest preset = SweepRequest::lastOf(m_session.instrument());
        const std::optional<SweepRequest> r =
            ScanFrequencyDlg::ask(preset, true, m_session.prompter(), &m_frame);
        if (r)
            startContinuousSweep(*r);
    });
    bind(Handler::ContinuousSweepStop, [this] { stopContinuousSweep(); });
    bind(Handler::ContinuousSweepBaseline, [this] { storeBaseline(); });
    bind(Handler::ExportSweepData, [this] {
        // With no asker set, this behaves as a cancel and nothing is exported.
        const QString path =
            m_askSavePath ? m_askSavePath(QStringLiteral("Export Sweep Data")) : QString();
        if (!path.isEmpty())
            exportSweep(path);
    });
    bind(Handler::FrequencySweepTest, [this] {
        RepeatabilityTestDlg dlg(
            [this](int repetitions, RepeatabilityTest &test) {
                m_session.acquisition().StopAcquisition(true);
                CFrequencySweepData sweep = m_frame.document().frequencySweep();
                const bool steel = steelThread();
                CHelixorXP &xp = m_session.instrument();
                Prompter &prompter = m_session.prompter();
                // This job can be cancelled and reports progress. The total is the repetition
                // count, and done becomes k + 1 after repetition k. With 10 repetitions, the last
                // callback (k = 9) sets done to 10.
                InstrumentJob::run(&m_frame,
                                   QStringLiteral("Running the calibration repeatability test…"),
                                   true, [&](InstrumentJob::Progress &p) {
                                       p.total = repetitions;
                                       test.run(
                                           xp, sweep, steel, repetitions, prompter,
                                           [&p](int k) { p.done = k + 1; }, p.cancel);
                                   });
                m_session.deliverPending();
                // An empty result leaves the document's previous sweep in place.
                if (!sweep.isEmpty())
                    m_frame.document().frequencySweep() = sweep;
                m_frame.helixorView()->repaintGraph();
            },
            [this] {
                return m_askSavePath ? m_askSavePath(QStringLiteral("Save Results")) : QString();
            },
            m_session.prompter(), &m_frame);
        dlg.exec();
    });
}

bool InstrumentServiceCommands::scanFrequency(const SweepRequest &request)
{
    // The stream stops and the unit is given one second before the sweep takes the port.
    stopAcquisitionAndSettle(1000);
    CFrequencySweepData sweep = m_frame.document().frequencySweep();
    bool ok = false;
    CHelixorXP &xp = m_session.instrument();
    runJob(QStringLiteral("Sweeping %1 to %2 Hz…")
               .arg(qint64(request.startHz))
               .arg(qint64(request.endHz)),
           [&] { ok = xp.Sweep(sweep, request.startHz, request.endHz, request.points); });
    // The document's sweep is replaced only when the sweep succeeded, but the graph is repainted
    // either way.
    if (ok)
        m_frame.document().frequencySweep() = sweep;
    m_frame.helixorView()->repaintGraph();
    return ok;
}

bool InstrumentServiceCommands::fullAutocalibrate()
{
    // The sweeps need the port to themselves: the stream stops first, as
    // for Scan Frequency.
    m_session.acquisition().StopAcquisition(true);
    CFrequencySweepData sweep = m_frame.document().frequencySweep();
    const bool steel = steelThread();
    bool ok = false;
    CHelixorXP &xp = m_session.instrument();
    Prompter &prompter = m_session.prompter();
    runJob(QStringLiteral("Calibrating the probe frequency…"),
           [&] { ok = AutoCalibrateFrequency(xp, sweep, steel, prompter); });
    // Unlike scanFrequency, the copy is written back whatever ok is.
    m_frame.document().frequencySweep() = sweep;
    m_frame.helixorView()->repaintGraph();
    return ok;
}

bool InstrumentServiceCommands::exportSweep(const QString &path)
{
    QString error;
    if (ExportSweep(m_frame.document().frequencySweep(), path, error))
        return true;
    m_session.prompter().showMessage(error, Prompter::Icon::Error);
    return false;
}

bool InstrumentServiceCommands::continuousSweepRunning() const
{
    return m_continuous.isRunning();
}

void InstrumentServiceCommands::startContinuousSweep(const SweepRequest &request)
{
    // Restarting first ends any running sweep and collects its last result.
    stopContinuousSweep();
    stopAcquisitionAndSettle(1000);
    m_frame.showDisplayType(DisplayType::FrequencySweep);
    m_frame.helixorView()->graphView()->state().setContinuousSweep(true);
    m_continuous.start(request);
    // The period is floored at 20 ms. For example, periodMs 5 runs every 20 ms, while 250 runs
    // every 250 ms.
    m_sweepTimer->start(std::max(request.periodMs, 20));
}

void InstrumentServiceCommands::stopContinuousSweep()
{
    // When nothing is running this returns at once, so beforeCommand can call it before every unit
    // command.
    if (!m_continuous.isRunning())
        return;
    m_sweepTimer->stop();
    m_continuous.stop();
    // This last take collects a result produced between the final tick and the stop.
    takeSweep();
    m_frame.helixorView()->graphView()->state().setContinuousSweep(false);
}

void InstrumentServiceCommands::storeBaseline()
{
    m_continuous.requestBaseline();
}

void InstrumentServiceCommands::takeSweep()
{
    ContinuousSweep::Result r;
    // Returns without repainting when no new result is ready since the last take.
    if (!m_continuous.takeLatest(r))
        return;
    CHelixorDoc &doc = m_frame.document();
    CFrequencySweepData &current = doc.frequencySweep();
    // The chosen calibration frequency survives the overwrite. If the document holds 2,000,000 and
    // the new result holds something else, the document still shows 2,000,000 afterwards.
    const qint32 chosen = current.calibrationFrequency;
    current = r.sweep;
    current.calibrationFrequency = chosen;
    // The baseline is copied after the frequency is restored, so it keeps the chosen calibration
    // frequency too.
    if (r.baseline)
        doc.baselineSweep() = current;
    m_frame.helixorView()->repaintGraph();
}

} // namespace helixor
