// helixor-cli record: an inspection recorded from the instrument without a
// window: position calibration, recording, stop, analysis, data file.
#include "CliCommand.h"
#include "document/RecordingControl.h"

#include "core/DateValue.h"
#include "core/MonotonicClock.h"
#include "devices/Acquisition.h"
#include "devices/AcquisitionSink.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentAcquisitionSink.h"
#include "document/DocumentFields.h"
#include "document/DocumentJson.h"
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/PositionRangeCheck.h"
#include "trace/TraceAnalysis.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>
#include <mutex>

namespace helixor::cli
{
namespace
{

constexpr char kUsage[] = "Usage: helixor-cli record --port PATH [OPTIONS] OUTPUT.vis\n";

constexpr char kHelp[] =
    "\n"
    "Records from the Helixor instrument on PATH as Start Recording and Stop\n"
    "Recording do, then saves the data file OUTPUT.vis. First the position\n"
    "sensor is calibrated: turn the probe while its range is taken.\n"
    "\n"
    "  --port PATH              the instrument's serial port (required)\n"
    "  --calibrate-position S   seconds of position calibration (default 3)\n"
    "  --calibration FILE.vis   the current calibration: the calibration\n"
    "                           standard, its result and frequency sweep are\n"
    "                           taken from this data file (needed to analyse)\n"
    "  --standard               record the calibration standard instead of an\n"
    "                           inspection, and evaluate its crack\n"
    "  --seconds S              record for S seconds\n"
    "  --turns N                record until N thread turns are covered\n"
    "  --samples N              record until N samples are recorded\n"
    "                           (one of the three; default --turns 12)\n"
    "  --customer TEXT, --serial TEXT, --manufacturer TEXT, --specification TEXT\n"
    "                           the cylinder information (the first three are\n"
    "                           mandatory for an inspection)\n"
    "  --alloy-class N          0 not determined, 1 or 3 alloy 6061, 2 alloy\n"
    "                           6351, 4 steel (default 0)\n"
    "  --keep-partial           when communication with the instrument is lost\n"
    "                           while recording, save what was recorded, with a\n"
    "                           note in the comment (the exit status is still 1)\n"
    "  --json                   print the result as JSON\n"
    "\n"
    "OUTPUT.vis is checked before anything is recorded: a folder that does not\n"
    "exist or is full is found before the inspection, not after it.\n"
    "\n"
    "Exit status: 0 when the file was saved, 1 on any failure, 2 on a usage error.\n";

// The acquisition thread tells the user from its own thread: messages are
// collected under a lock and printed by the main thread.
class LockedPrompter final : public Prompter
{
public:
    void showMessage(const QString &text, Icon icon = Icon::Information) override
    {
        std::lock_guard lock(m_mutex);
        m_log.showMessage(text, icon);
    }
    bool askYesNo(const QString &text, Icon icon = Icon::Question) override
    {
        std::lock_guard lock(m_mutex);
        return m_log.askYesNo(text, icon);
    }
    bool askOkCancel(const QString &text, Icon icon = Icon::Question) override
    {
        std::lock_guard lock(m_mutex);
        return m_log.askOkCancel(text, icon);
    }
    Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) override
    {
        std::lock_guard lock(m_mutex);
        return m_log.askYesNoCancel(text, icon);
    }
    QStringList take()
    {
        std::lock_guard lock(m_mutex);
        return m_log.take();
    }

private:
    std::mutex m_mutex;
    MessageLogPrompter m_log;
};

struct Options {
    QString port;
    QString output;
    QString calibrationFile;
    bool standard = false;
    bool json = false;
    bool keepPartial = false;
    double calibrateSeconds = 3.0;
    double seconds = 0;
    int turns = 0;
    int samples = 0;
    int alloyClass = 0;
    QString customer, serial, manufacturer, specification;
};

int softwareVersion()
{
    return QString::fromLatin1(HELIXOR_VERSION_TEXT).remove(QLatin1Char('.')).toInt();
}

QString verdictOf(const InspectionAnalysis &a)
{
    if (!a.analysed)
        return QStringLiteral("not analysed");
    if (a.failInspection)
        return QStringLiteral("fail");
    return a.crackCount > 0 ? QStringLiteral("questionable") : QStringLiteral("pass");
}

// Parses the arguments; ExitOk to go on, anything else to return.
int parse(const QStringList &args, Options &o, QTextStream &out, QTextStream &err)
{
    int stops = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&](QString &target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        const auto number = [&](double &target, double minimum) {
            QString text;
            bool ok = false;
            if (!value(text))
                return false;
            target = text.toDouble(&ok);
            return ok && target >= minimum && target <= 86400.0;
        };
        bool ok = true;
        double n = 0;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage << kHelp;
            return -1;
        } else if (a == QLatin1String("--port")) {
            ok = value(o.port);
        } else if (a == QLatin1String("--calibration")) {
            ok = value(o.calibrationFile);
        } else if (a == QLatin1String("--standard")) {
            o.standard = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--keep-partial")) {
            o.keepPartial = true;
        } else if (a == QLatin1String("--calibrate-position")) {
            ok = number(o.calibrateSeconds, 0.5);
        } else if (a == QLatin1String("--seconds")) {
            ok = number(o.seconds, 0.1);
            ++stops;
        } else if (a == QLatin1String("--turns")) {
            ok = number(n, 1) && n <= 99;
            o.turns = int(n);
            ++stops;
        } else if (a == QLatin1String("--samples")) {
            ok = number(n, 1);
            o.samples = int(n);
            ++stops;
        } else if (a == QLatin1String("--alloy-class")) {
            ok = number(n, 0) && n <= 4;
            o.alloyClass = int(n);
        } else if (a == QLatin1String("--customer")) {
            ok = value(o.customer);
        } else if (a == QLatin1String("--serial")) {
            ok = value(o.serial);
        } else if (a == QLatin1String("--manufacturer")) {
            ok = value(o.manufacturer);
        } else if (a == QLatin1String("--specification")) {
            ok = value(o.specification);
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "helixor-cli record: unknown option '" << a << "'\n" << kUsage;
            return ExitUsage;
        } else if (o.output.isEmpty()) {
            o.output = a;
        } else {
            err << kUsage;
            return ExitUsage;
        }
        if (!ok) {
            err << "helixor-cli record: option '" << a << "' needs a valid value\n" << kUsage;
            return ExitUsage;
        }
    }
    if (o.port.isEmpty() || o.output.isEmpty() || stops > 1) {
        err << kUsage;
        return ExitUsage;
    }
    if (stops == 0)
        o.turns = 12;
    return ExitOk;
}

class Recorder
{
public:
    Recorder(const Options &o, QTextStream &err)
        : m_options(o), m_err(err), m_doc(m_settings, m_prompter), m_xp(m_prompter), m_sink(m_doc),
          m_acquisition(m_xp, m_prompter, m_sink)
    {
        m_xp.SetPortName(o.port);
    }
    ~Recorder()
    {
        m_acquisition.StopAcquisition(false);
        m_xp.ClosePort();
    }

    int run(QTextStream &out);

private:
    bool fail(const QString &text = QString())
    {
        if (!text.isEmpty())
            m_prompter.showMessage(text, Prompter::Icon::Error);
        for (const QString &t : m_prompter.take())
            m_err << "helixor-cli record: " << t << '\n';
        return false;
    }
    bool loadCalibration();
    bool checkOutput();
    bool calibratePosition();
    bool checkMandatoryFields();
    bool record();
    bool recordingDone(qint64 startMs);

    const Options &m_options;
    QTextStream &m_err;
    SettingsStore m_settings;
    LockedPrompter m_prompter;
    CHelixorDoc m_doc;
    CHelixorXP m_xp;
    DocumentAcquisitionSink m_sink;
    Acquisition m_acquisition;
    int m_probeType = 0;
    bool m_cutShort = false; // communication was lost; what was recorded is kept
};

bool Recorder::loadCalibration()
{
    if (m_options.calibrationFile.isEmpty())
        return true;
    MessageLogPrompter log;
    CHelixorDoc source(m_settings, log);
    if (!source.OnOpenDocument(m_options.calibrationFile)) {
        for (const QString &t : log.take())
            m_prompter.showMessage(t, Prompter::Icon::Error);
        return fail(
            QStringLiteral("Cannot read the calibration from %1.").arg(m_options.calibrationFile));
    }
    if (!m_doc.calibrationTrace().CopyFrom(source.calibrationTrace(), m_prompter))
        return fail();
    m_doc.calibrationResult() = source.calibrationResult();
    m_doc.frequencySweep() = source.frequencySweep();
    DocumentFields &f = m_doc.fields();
    const DocumentFields &s = source.fields();
    f.probeModel = s.probeModel;
    f.calibrationValues = s.calibrationValues;
    f.threadType = s.threadType;
    f.calibrationStandardSerialNumber = s.calibrationStandardSerialNumber;
    f.probeSerialNumber = s.probeSerialNumber;
    return true;
}

// The file is looked at before the inspection is recorded, so that a wrong
// folder or a full disk does not cost the recording.
bool Recorder::checkOutput()
{
    const CAngularTrace &trace =
        m_options.standard ? m_doc.calibrationTrace() : m_doc.inspectionTrace();
    // What the recording can add: every position of the trace, coded raw.
    const qint64 bytes = m_doc.Serialize().size() + 4 * qint64(trace.Count()) + 1;
    const QString problem = CHelixorDoc::saveTargetProblem(m_options.output, bytes);
    if (problem.isEmpty())
        return true;
    return fail(QStringLiteral("Unable to save the file %1.\n%2")
                    .arg(QDir::toNativeSeparators(m_options.output), problem));
}

bool Recorder::calibratePosition()
{
    // As the calibration wizard runs it: the probe is turned while the
    // stream tracks the sensor's range.
    if (!m_acquisition.StopAcquisition(true))
        return fail(QStringLiteral("Could not stop Helixor data acquisition stream."));
    quint32 type = 0;
    if (m_xp.ReadProbeType(type))
        m_probeType = int(type);
    if (!m_xp.SetPositionCalibrationMode(true))
        return fail();
    m_doc.probePosition().Clear();
    if (!m_acquisition.StartAcquisition(false))
        return fail();
    const qint64 end = monotonicMs() + qint64(m_options.calibrateSeconds * 1000);
    while (monotonicMs() < end && m_acquisition.isRunning())
        sleepMs(20);
    if (!m_acquisition.isRunning())
        return fail();
    const QString problem = RecordingControl::FinishPositionCalibration(m_doc, m_xp, m_acquisition,
                                                                        m_probeType, m_prompter);
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

bool Recorder::checkMandatoryFields()
{
    if (m_options.standard)
        return true;
    const auto missing = RecordingControl::FindMissingField(
        m_doc.fields(), PreferenceValues::load(m_settings).dotSpecMandatory);
    return missing ? fail(missing->message) : true;
}

bool Recorder::recordingDone(qint64 startMs)
{
    if (m_options.seconds > 0)
        return monotonicMs() - startMs >= qint64(m_options.seconds * 1000);
    if (m_options.samples > 0)
        return m_sink.recorded() >= m_options.samples;
    CAngularTrace &trace = m_doc.currentTrace();
    std::lock_guard lock(trace.Mutex());
    return trace.HasData() &&
           trace.Last() - trace.First() >= m_options.turns * CAngularTrace::kPositionsPerTurn;
}

bool Recorder::record()
{
    // Start Recording.
    if (!m_xp.positionSensorCalibrated.load())
        return fail(QStringLiteral("The unit has not been calibrated. Please run calibration "
                                   "wizard (F4) before proceeding."));
    m_acquisition.StopAcquisition(false);
    m_doc.setDataSource(m_options.standard ? 1 : 0);
    m_xp.recording = false;
    m_xp.positionCalibrationMode = false;
    m_doc.currentTrace().Clear();
    m_sink.setSampleLimit(m_options.samples);
    if (!RecordingControl::readInstrumentValues(m_doc, m_xp))
        return fail();
    DocumentFields &f = m_doc.fields();
    f.inspectionDate = DateValue::currentDateTime();
    f.alloyClass = f.threadType == 20000 ? 4 : m_options.alloyClass;
    m_doc.setModified();
    if (!m_acquisition.StartAcquisition(true))
        return fail();

    const qint64 start = monotonicMs();
    // However the stop is given, a stream that stops delivering ends the run.
    const qint64 limit = start + qint64(std::max(m_options.seconds, 600.0) * 1000);
    while (m_acquisition.isRunning() && !recordingDone(start) && monotonicMs() < limit)
        sleepMs(5);
    if (!m_acquisition.isRunning()) {
        // The loss message came from the thread; the samples stay in the trace.
        if (!m_options.keepPartial || m_sink.recorded() == 0)
            return fail();
        m_cutShort = true;
    }

    // Stop Recording.
    m_xp.recording = false;
    m_xp.positionCalibrationMode = false;
    return true;
}

int Recorder::run(QTextStream &out)
{
    DocumentFields &f = m_doc.fields();
    f.customerName = m_options.customer;
    f.serialNumber = m_options.serial.trimmed();
    f.manufacturer = m_options.manufacturer;
    f.specification = m_options.specification;
    f.instrumentPort = m_options.port;
    if (!checkMandatoryFields() || !loadCalibration() || !checkOutput())
        return ExitFailure;
    if (!m_xp.Connect())
        return fail(), ExitFailure;
    if (!calibratePosition() || !record())
        return ExitFailure;
    const int samplesRecorded = m_sink.recorded();
    const int peakSpeed = m_xp.peakSpeed.load();
    const int speed = m_xp.speed.load();
    const int sampleRate = m_xp.sampleRate.load();
    m_acquisition.StopAcquisition(false);

    m_sink.applyDisplayValues();
    CCalibrationResult &calibration = m_doc.calibrationResult();
    m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
    InspectionAnalysis analysis;
    bool standardValid = false;
    if (m_options.standard) {
        const CCalibrationResult position = calibration;
        standardValid =
            m_doc.calibrationTrace().EvaluateCalibration(calibration, f.alloyClass, m_prompter);
        calibration.TakeRangesFrom(position);
        m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
    } else if (PreferenceValues::load(m_settings).performAutoAnalysis) {
        const CCalibrationResult position = calibration;
        analysis = AnalyzeInspection(m_doc.inspectionTrace(), m_doc.calibrationTrace(), calibration,
                                     f.alloyClass, m_prompter);
        calibration.TakeRangesFrom(position);
        if (analysis.analysed) {
            f.comment += analysis.comments;
            if (analysis.failInspection)
                m_doc.setInspectionStatus(2);
            m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
        }
    }
    f.softwareVersion = softwareVersion();
    f.firmwareVersion = m_xp.firmwareVersion();
    f.maximumProbeSpeed = peakSpeed;
    const QString cutShortNote =
        QStringLiteral("Recording cut short: communication with Helixor was lost after %1 "
                       "samples.\r\n")
            .arg(samplesRecorded);
    if (m_cutShort)
        f.comment += cutShortNote;

    if (!m_doc.OnSaveDocument(m_options.output))
        return fail(), ExitFailure;
    const QStringList messages = m_prompter.take();

    const QString verdict = m_options.standard
                                ? (standardValid ? QStringLiteral("calibration valid")
                                                 : QStringLiteral("calibration not valid"))
                                : verdictOf(analysis);
    CAngularTrace &trace = m_doc.currentTrace();
    QJsonObject o{
        {QStringLiteral("file"), QFileInfo(m_options.output).absoluteFilePath()},
        {QStringLiteral("verdict"), verdict},
        {QStringLiteral("dataSource"), m_doc.dataSource()},
        {QStringLiteral("samplesRecorded"), samplesRecorded},
        {QStringLiteral("droppedFrames"), m_acquisition.droppedFrames()},
        {QStringLiteral("sampleRate"), sampleRate},
        {QStringLiteral("speed"), speed},
        {QStringLiteral("peakSpeed"), peakSpeed},
        {QStringLiteral("crackCount"), analysis.crackCount},
        {QStringLiteral("comments"), analysis.comments},
        {QStringLiteral("messages"), QJsonArray::fromStringList(messages)},
        {QStringLiteral("positionRange"), QJsonArray{calibration.minimumX, calibration.maximumX,
                                                     calibration.minimumY, calibration.maximumY}},
        {QStringLiteral("calibrationResult"), DocumentJson::calibrationResult(calibration)},
        {QStringLiteral("trace"), DocumentJson::trace(trace, calibration.height)},
        {QStringLiteral("cutShort"), m_cutShort}};
    // A recording cut short is kept but is no inspection: the command fails.
    const int status = m_cutShort ? ExitFailure : ExitOk;
    if (m_cutShort) {
        for (const QString &m : messages)
            m_err << "helixor-cli record: " << m << '\n';
        m_err << "helixor-cli record: " << QString(cutShortNote).remove(QStringLiteral("\r\n"))
              << " What was recorded is saved in " << m_options.output << ".\n";
    }
    if (m_options.json) {
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return status;
    }
    out << "Saved: " << o.value(QStringLiteral("file")).toString() << '\n';
    out << "Verdict: " << verdict << '\n';
    out << "Samples: " << samplesRecorded << " (rate " << sampleRate << "/s)\n";
    out << "Speed: " << speed << " RPM, peak " << peakSpeed << " RPM\n";
    for (const QString &m : messages)
        out << "Message: " << m << '\n';
    if (analysis.analysed)
        out << QString(analysis.comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return status;
}

int runRecord(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Options o;
    const int parsed = parse(args, o, out, err);
    if (parsed == -1)
        return ExitOk;
    if (parsed != ExitOk)
        return parsed;
    Recorder recorder(o, err);
    return recorder.run(out);
}

} // namespace

HELIXOR_CLI_COMMAND("record", "record an inspection from the instrument and save it", runRecord);

} // namespace helixor::cli
