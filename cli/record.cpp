// helixor-cli record: an inspection recorded from the instrument without a
// window: position calibration, recording, stop, analysis, data file. The
// instrument's steps are the instrument session's, as in the window.
#include "CliCommand.h"
#include "CommandLine.h"

#include "core/MonotonicClock.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"
#include "document/DocumentFields.h"
#include "document/DocumentJson.h"
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "document/RecordingControl.h"
#include "session/InstrumentSession.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "shell/AppVersion.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/PositionRangeReport.h"
#include "trace/TraceAnalysis.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <mutex>

namespace helixor::cli
{
namespace
{

constexpr char kUsage[] = "Usage: helixor-cli record --port PATH [OPTIONS] OUTPUT.vis\n";

constexpr char kDescription[] =
    "Records from the Helixor instrument on PATH as Start Recording and Stop\n"
    "Recording do, then saves the data file OUTPUT.vis. First the position\n"
    "sensor is calibrated: turn the probe while its range is taken.\n";

constexpr char kEpilogue[] =
    "OUTPUT.vis is checked before anything is recorded: a folder that does not\n"
    "exist or is full is found before the inspection, not after it.\n"
    "\n"
    "Exit status: 0 when the file was saved, 1 on any failure, 2 on a usage error.\n";

// Filled by parse. A value of 0 in seconds, turns or samples means that stop was not chosen, and
// parse leaves exactly one of them set, with turns defaulting to 12.
struct Options {
    QString port;
    QString output;
    QString calibrationFile;
    bool standard = false;
    bool json = false;
    bool keepPartial = false;
    // Stays at 3 unless --calibrate-position gives a valid value.
    double calibrateSeconds = 3.0;
    double seconds = 0;
    int turns = 0;
    int samples = 0;
    int alloyClass = 0;
    QString customer, serial, manufacturer, specification;
};

// Parses the arguments; CommandLine::GoOn to go on, else the exit code.
int parse(const QStringList &args, Options &o, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("record"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription), QString::fromLatin1(kEpilogue));
    cl.option(QStringLiteral("port"), QStringLiteral("PATH"),
              QStringLiteral("the instrument's serial port (required)"));
    cl.option(QStringLiteral("calibrate-position"), QStringLiteral("S"),
              QStringLiteral("seconds of position calibration (default 3)"));
    cl.option(QStringLiteral("calibration"), QStringLiteral("FILE.vis"),
              QStringLiteral("the current calibration: the calibration standard, its result and "
                             "frequency sweep are taken from this data file (needed to analyse)"));
    cl.flag(QStringLiteral("standard"),
            QStringLiteral("record the calibration standard instead of an inspection, and "
                           "evaluate its crack"));
    cl.option(QStringLiteral("seconds"), QStringLiteral("S"),
              QStringLiteral("record for S seconds"));
    cl.option(QStringLiteral("turns"), QStringLiteral("N"),
              QStringLiteral("record until N thread turns are covered"));
    cl.option(QStringLiteral("samples"), QStringLiteral("N"),
              QStringLiteral("record until N samples are recorded (one of the three; default "
                             "--turns 12)"));
    cl.option(QStringLiteral("customer"), QStringLiteral("TEXT"),
              QStringLiteral("the customer (mandatory for an inspection)"));
    cl.option(QStringLiteral("serial"), QStringLiteral("TEXT"),
              QStringLiteral("the cylinder's serial number (mandatory for an inspection)"));
    cl.option(QStringLiteral("manufacturer"), QStringLiteral("TEXT"),
              QStringLiteral("the manufacturer (mandatory for an inspection)"));
    cl.option(QStringLiteral("specification"), QStringLiteral("TEXT"),
              QStringLiteral("the cylinder's specification"));
    cl.option(QStringLiteral("alloy-class"), QStringLiteral("N"),
              QStringLiteral("0 not determined, 1 or 3 alloy 6061, 2 alloy 6351, 4 steel "
                             "(default 0)"));
    cl.flag(QStringLiteral("keep-partial"),
            QStringLiteral("when communication with the instrument is lost while recording, "
                           "save what was recorded, with a note in the comment (the exit status "
                           "is still 1)"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print the result as JSON"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;

    // A number option that is given must read as a number within its range.
    QString bad;
    // Returns true whenever the option was given, valid or not, so that stops can count the given
    // options. A bad value leaves target untouched and records only the first bad option's name.
    // The negated range test also rejects a NaN reading.
    const auto number = [&](const char *name, double minimum, double maximum, double &target) {
        const QString key = QLatin1String(name);
        if (!cl.isSet(key))
            return false;
        bool ok = false;
        const double n = cl.value(key).toDouble(&ok);
        if (!ok || !(n >= minimum && n <= maximum)) {
            if (bad.isEmpty())
                bad = QStringLiteral("--") + key;
        } else {
            target = n;
        }
        return true;
    };
    // These three are read as doubles and cut to int below, so --turns 2.7 records 2 turns and
    // --alloy-class 2.5 becomes 2.
    double turns = 0, samples = 0, alloy = 0;
    number("calibrate-position", 0.5, 86400.0, o.calibrateSeconds);
    // Counts how many of --seconds, --turns and --samples were given. More than one is a usage
    // error below. None of them means 12 turns.
    const int stops = int(number("seconds", 0.1, 86400.0, o.seconds)) +
                      int(number("turns", 1, 99, turns)) +
                      int(number("samples", 1, 86400.0, samples));
    number("alloy-class", 0, 4, alloy);
    if (!bad.isEmpty())
        return cl.usageError(err, QStringLiteral("option '%1' needs a valid value").arg(bad));
    o.turns = int(turns);
    o.samples = int(samples);
    o.alloyClass = int(alloy);
    o.port = cl.value(QStringLiteral("port"));
    o.calibrationFile = cl.value(QStringLiteral("calibration"));
    o.standard = cl.isSet(QStringLiteral("standard"));
    o.json = cl.isSet(QStringLiteral("json"));
    o.keepPartial = cl.isSet(QStringLiteral("keep-partial"));
    o.customer = cl.value(QStringLiteral("customer"));
    o.serial = cl.value(QStringLiteral("serial"));
    o.manufacturer = cl.value(QStringLiteral("manufacturer"));
    o.specification = cl.value(QStringLiteral("specification"));
    const QStringList operands = cl.operands();
    // --port is required and exactly one output operand must be given.
    if (o.port.isEmpty() || operands.size() != 1 || stops > 1)
        return cl.usageError(err);
    o.output = operands.first();
    if (stops == 0)
        o.turns = 12;
    return CommandLine::GoOn;
}

// What the command adds to the instrument session: the calibration taken
// from a file, the output checked first, the waiting a window would leave to
// its user, the standard's evaluation, the file and the report.
class RecordCommand
{
public:
    // The members are built in declaration order. m_settings and m_prompter must stay declared
    // before m_doc, and m_doc before m_session, because each is passed to the next.
    RecordCommand(const Options &o, QTextStream &err)
        : m_options(o), m_err(err), m_doc(m_settings, m_prompter),
          m_session(m_doc, m_settings, m_prompter, o.port, AppVersion::current().number())
    {
        // The sensor's range problem is told as the message alone.
        m_session.setRangeProblemHandler([this](const PositionRangeReport &report) {
            m_prompter.showMessage(report.message, Prompter::Icon::Error);
        });
        RecordingControl::Hooks hooks;
        // The hook ignores the document and always returns the alloy class from the command line,
        // captured by value.
        hooks.alloyClass = [alloy = o.alloyClass](const CHelixorDoc &) { return alloy; };
        m_session.control().setHooks(std::move(hooks));
    }

    int run(QTextStream &out);

private:
    // Pending session messages are delivered first, so they reach err before the given text. It
    // always returns false, so callers can write "return fail(...)".
    bool fail(const QString &text = QString())
    {
        m_session.deliverPending();
        if (!text.isEmpty())
            m_prompter.showMessage(text, Prompter::Icon::Error);
        for (const QString &t : m_prompter.take())
            m_err << "helixor-cli record: " << t << '\n';
        return false;
    }
    bool loadCalibration();
    bool checkOutput();
    bool checkMandatoryFields();
    // Polls until done() or the stream stops, showing the stream's messages
    // as they come; false when the stream stopped.
    bool waitWhileStreaming(const std::function<bool()> &done);
    bool calibratePosition();
    bool record();
    bool recordingDone(qint64 startMs);

    // A reference: the Options passed in must outlive this object, as they do in record().
    const Options &m_options;
    QTextStream &m_err;
    SettingsStore m_settings;
    MessageLogPrompter m_prompter;
    CHelixorDoc m_doc;
    InstrumentSession m_session;
    bool m_cutShort = false; // communication was lost; what was recorded is kept
};

// Without --calibration nothing is copied and true is returned. The source file is read with its
// own prompter, whose messages are passed on as errors only when the read fails. A read file
// supplies the calibration trace, result, frequency sweep and five probe and thread fields.
bool RecordCommand::loadCalibration()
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
bool RecordCommand::checkOutput()
{
    // The trace that will be filled is measured: the calibration trace for --standard, otherwise
    // the inspection trace.
    const CAngularTrace &trace =
        m_options.standard ? m_doc.calibrationTrace() : m_doc.inspectionTrace();
    // What the recording can add: every position of the trace, coded raw.
    const qint64 bytes = m_doc.Serialize().size() + 4 * qint64(trace.Count()) + 1;
    // A 10000-byte document with a 5000-position trace asks for room for 10000 + 4 × 5000 + 1 =
    // 30001 bytes.
    const QString problem = CHelixorDoc::saveTargetProblem(m_options.output, bytes);
    if (problem.isEmpty())
        return true;
    return fail(QStringLiteral("Unable to save the file %1.\n%2")
                    .arg(QDir::toNativeSeparators(m_options.output), problem));
}

// Asked before the instrument is reached, so that a missing field costs no
// position calibration.
bool RecordCommand::checkMandatoryFields()
{
    // Recording the standard skips the mandatory inspection fields.
    if (m_options.standard)
        return true;
    // Whether the specification is mandatory comes from the stored preferences. The first missing
    // field's message is printed through fail.
    const auto missing = RecordingControl::FindMissingField(
        m_doc.fields(), PreferenceValues::load(m_settings).dotSpecMandatory);
    return missing ? fail(missing->message) : true;
}

// Polls every 5 ms. The delivery after the loop shows messages that arrived during the last sleep.
// The result is whether the stream still runs, so a stream that stops just as done() turns true
// still counts as stopped.
bool RecordCommand::waitWhileStreaming(const std::function<bool()> &done)
{
    Acquisition &acquisition = m_session.acquisition();
    while (acquisition.isRunning() && !done()) {
        m_session.deliverPending();
        sleepMs(5);
    }
    m_session.deliverPending();
    return acquisition.isRunning();
}

bool RecordCommand::calibratePosition()
{
    // The probe is turned while the stream tracks the sensor's range.
    if (!m_session.startPositionCalibration())
        return fail();
    // The default 3 seconds gives an end 3000 ms from now.
    const qint64 end = monotonicMs() + qint64(m_options.calibrateSeconds * 1000);
    if (!waitWhileStreaming([end] { return monotonicMs() >= end; }))
        return fail();
    // When finishing fails, || calls fail, which prints the messages and yields false.
    return m_session.finishPositionCalibration() || fail();
}

// Seconds are checked first, then samples, then turns; parse leaves only one of them set. The
// trace is read under its mutex. With 12 turns, the run ends once Last() - First() reaches 12 ×
// kPositionsPerTurn.
bool RecordCommand::recordingDone(qint64 startMs)
{
    if (m_options.seconds > 0)
        return monotonicMs() - startMs >= qint64(m_options.seconds * 1000);
    if (m_options.samples > 0)
        return m_session.sink().recorded() >= m_options.samples;
    CAngularTrace &trace = m_doc.currentTrace();
    std::lock_guard lock(trace.Mutex());
    return trace.HasData() &&
           trace.Last() - trace.First() >= m_options.turns * CAngularTrace::kPositionsPerTurn;
}

bool RecordCommand::record()
{
    m_session.sink().setSampleLimit(m_options.samples);
    const bool started =
        m_options.standard ? m_session.startRecordingStandard() : m_session.startRecording();
    if (!started)
        return fail();

    const qint64 start = monotonicMs();
    // However the stop is given, a stream that stops delivering ends the run.
    const qint64 limit = start + qint64(std::max(m_options.seconds, 600.0) * 1000);
    // Reaching the cap counts as done, and the recording is kept as complete. Only a stopped
    // stream makes the wait return false.
    if (!waitWhileStreaming([&] { return recordingDone(start) || monotonicMs() >= limit; })) {
        // The loss message came from the thread; the samples stay in the trace.
        if (!m_options.keepPartial || m_session.sink().recorded() == 0)
            return fail();
        m_cutShort = true;
    }
    return true;
}

// Runs in this order: fill the fields, check them, the calibration and the output, connect,
// calibrate the position, record, stop and analyse, evaluate the standard, save, report.
int RecordCommand::run(QTextStream &out)
{
    DocumentFields &f = m_doc.fields();
    f.customerName = m_options.customer;
    f.serialNumber = m_options.serial.trimmed();
    f.manufacturer = m_options.manufacturer;
    f.specification = m_options.specification;
    f.instrumentPort = m_options.port;
    // All three checks run before ensureConnected, so a failure never reaches the instrument.
    // checkOutput runs after loadCalibration so that a copied calibration trace is counted in the
    // size estimate.
    if (!checkMandatoryFields() || !loadCalibration() || !checkOutput())
        return ExitFailure;
    if (!m_session.ensureConnected())
        return fail(), ExitFailure;
    if (!calibratePosition() || !record())
        return ExitFailure;
    CHelixorXP &xp = m_session.instrument();
    const int samplesRecorded = m_session.sink().recorded();
    const int speed = xp.speed.load();
    const int sampleRate = xp.sampleRate.load();
    // Stop Recording, with the inspection's analysis; then the stream.
    InspectionAnalysis analysis = m_session.stopRecording();
    m_session.stopAcquisition();
    m_session.deliverPending();
    // The peak speed is read after the stop and the last delivery.
    const int peakSpeed = f.maximumProbeSpeed;
    CCalibrationResult &calibration = m_doc.calibrationResult();
    bool standardValid = false;
    if (m_options.standard) {
        // The copy keeps the position ranges held in the result, and TakeRangesFrom puts them back
        // after EvaluateCalibration has filled in the crack evaluation.
        const CCalibrationResult position = calibration;
        standardValid =
            m_doc.calibrationTrace().EvaluateCalibration(calibration, f.alloyClass, m_prompter);
        calibration.TakeRangesFrom(position);
        m_doc.setZoom(Acquisition::zoomForCrackHeight(calibration.height));
    }
    // The note ends in CRLF, as the document's comment lines do. The stderr version below has the
    // CRLF removed.
    const QString cutShortNote =
        QStringLiteral("Recording cut short: communication with Helixor was lost after %1 "
                       "samples.\r\n")
            .arg(samplesRecorded);
    if (m_cutShort)
        f.comment += cutShortNote;

    // When the save fails, its messages are printed through fail.
    if (!m_doc.OnSaveDocument(m_options.output))
        return fail(), ExitFailure;
    // Taken after the save, so these are the messages from stopping, the analysis, the evaluation
    // and the save. They go into the JSON and the text output.
    const QStringList messages = m_prompter.take();

    const QString verdict = m_options.standard
                                ? (standardValid ? QStringLiteral("calibration valid")
                                                 : QStringLiteral("calibration not valid"))
                                : VerdictText(analysis);
    CAngularTrace &trace = m_doc.currentTrace();
    // The object is built in text mode too, where it supplies the absolute file path.
    QJsonObject o{
        {QStringLiteral("file"), QFileInfo(m_options.output).absoluteFilePath()},
        {QStringLiteral("verdict"), verdict},
        {QStringLiteral("dataSource"), m_doc.dataSource()},
        {QStringLiteral("samplesRecorded"), samplesRecorded},
        {QStringLiteral("droppedFrames"), m_session.acquisition().droppedFrames()},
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
        // A run cut short also prints its messages and the note to stderr, on top of the normal
        // output.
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
    // The analysis comments are printed only when an analysis was made, with CRLF turned into
    // newlines.
    if (analysis.analysed)
        out << QString(analysis.comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return status;
}

// The recording body, apart from the parsing of the arguments.
int record(const Options &o, QTextStream &out, QTextStream &err)
{
    // The command holds a reference to o, which lives until run returns.
    RecordCommand command(o, err);
    return command.run(out);
}

int runRecord(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Options o;
    // A usage error or --help ends here with its own exit code, before any instrument is touched.
    if (const int rc = parse(args, o, out, err); rc != CommandLine::GoOn)
        return rc;
    return record(o, out, err);
}

} // namespace

HELIXOR_CLI_COMMAND("record", "record an inspection from the instrument and save it", runRecord);

} // namespace helixor::cli
