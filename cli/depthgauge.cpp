// helixor-cli depthgauge: the Caviton depth gauge without windows: its data,
// a probe's depth and the Iriscam's position stream.

#include "CliCommand.h"
#include "CommandLine.h"

#include "core/MonotonicClock.h"
#include "core/StreamPrompter.h"
#include "devices/CCavitonDevice.h"
#include "devices/CavitonProtocol.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace helixor::cli
{

namespace
{

// Runs the depthgauge subcommand without a window. depthGaugeCommand parses and checks the
// operands and options, takes the serial port from --port or the saved port settings, connects a
// CCavitonDevice and hands it to info, probe or stream. Each of these reads the device and builds
// two things: a JSON object and a list of label/value rows. It passes both to print, which writes
// one or the other depending on --json. No action runs until Connect succeeds, and only stream
// receives the --range values, which are set on the device just before it starts.
const char kUsage[] = "Usage: helixor-cli depthgauge [--port PATH] [--json] info\n"
                      "       helixor-cli depthgauge [--port PATH] [--json] probe N\n"
                      "       helixor-cli depthgauge [--port PATH] [--json] stream --seconds S\n"
                      "                              [--range X0,X1,Y0,Y1] [--calibration]\n";

// The port string is passed to SetPortName exactly as given or as loaded from settings; nothing in
// this file rewrites a COMn name.
const char kDescription[] =
    "Talks to the Caviton depth gauge on PATH (default: the DataPortCaviton\n"
    "setting; a COMn name means /dev/ttyS(n-1)). The link and the firmware are\n"
    "checked first, as the program does.\n\n"
    "  info          identification, firmware, serial number, unit id, on-time,\n"
    "                calibration date and LED brightness\n"
    "  probe N       selects probe N (0 internal, 1 external, 2 Iriscam video) and\n"
    "                prints its depth and the probe button (not for the Iriscam)\n"
    "  stream        runs the Iriscam's position stream for S seconds and prints\n"
    "                the angle it ends at (relative to the first frame), the\n"
    "                highest turns per minute and the frames taken; the sensor's\n"
    "                range comes from --range. With --calibration the stream\n"
    "                learns the range instead and prints it\n";

QString firmwareText(int v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v / 1000)
        .arg(v / 100 % 10)
        .arg(v / 10 % 10)
        .arg(v % 10);
}

// The JSON object and the rows are built separately by each caller, so a value added to one form
// must also be added to the other or it appears in only one output.
void print(bool json, const QJsonObject &o, const QList<QPair<QString, QString>> &rows,
           QTextStream &out)
{
    if (json) {
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return;
    }
    // Each label gets a colon and is padded to 18 characters, so values line up in a column.
    // leftJustified does not truncate, so a longer label just pushes its value further right.
    for (const auto &r : rows)
        out << (r.first + QLatin1Char(':')).leftJustified(18) << r.second << '\n';
}

// Reads every value even after an earlier read fails, so the output shows everything that could be
// read. Each failed read becomes JSON null and "unknown" in the text.
int info(CCavitonDevice &gauge, bool json, QTextStream &out)
{
    QString identification;
    const bool haveId = gauge.ReadIdentification(identification);
    // The firmware version has no success flag here, so it is printed in both forms whatever the
    // other reads returned.
    const int firmware = gauge.firmwareVersion();
    quint16 serial = 0;
    const bool haveSerial = gauge.ReadSerialNumber(serial);
    quint32 onTime = 0;
    const bool haveOnTime = gauge.ReadOnTime(onTime);
    DateValue date;
    const bool haveDate = gauge.ReadCalibrationDate(date);
    int brightness = 0;
    const bool haveBrightness = gauge.ReadBrightness(brightness);
    // Derived from serial even when the serial read failed and serial is still 0, but it is only
    // shown when haveSerial is true.
    const QString unitId = QString::fromLatin1(caviton::unitId(serial));
    const QString dateText =
        haveDate ? date.toDateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString unknown = QStringLiteral("unknown");

    QJsonObject o;
    o[QStringLiteral("port")] = gauge.portName();
    o[QStringLiteral("identification")] = haveId ? QJsonValue(identification) : QJsonValue();
    o[QStringLiteral("firmwareVersion")] = firmware;
    o[QStringLiteral("firmware")] = firmwareText(firmware);
    o[QStringLiteral("serialNumber")] = haveSerial ? QJsonValue(int(serial)) : QJsonValue();
    o[QStringLiteral("unitId")] = haveSerial ? QJsonValue(unitId) : QJsonValue();
    o[QStringLiteral("onTimeSeconds")] = haveOnTime ? QJsonValue(qint64(onTime)) : QJsonValue();
    o[QStringLiteral("calibrationDate")] = haveDate ? QJsonValue(dateText) : QJsonValue();
    o[QStringLiteral("brightness")] = haveBrightness ? QJsonValue(brightness) : QJsonValue();
    print(json, o,
          {{QStringLiteral("Identification"), haveId ? identification : unknown},
           {QStringLiteral("Firmware"),
            QStringLiteral("%1 (%2)").arg(firmwareText(firmware)).arg(firmware)},
           {QStringLiteral("Serial number"), haveSerial ? QString::number(serial) : unknown},
           {QStringLiteral("Unit id"), haveSerial ? unitId : unknown},
           {QStringLiteral("On-time"), haveOnTime ? QStringLiteral("%1 s").arg(onTime) : unknown},
           {QStringLiteral("Calibration date"), haveDate ? dateText : QStringLiteral("none")},
           {QStringLiteral("LED brightness"),
            haveBrightness ? QString::number(brightness) : unknown}},
          out);
    // A date that is not stored is no failure; every other value must be read.
    return haveId && haveSerial && haveOnTime && haveBrightness ? ExitOk : ExitFailure;
}

// n must be 0, 1 or 2 because it indexes names; depthGaugeCommand rejects anything else before the
// device is opened.
int probe(CCavitonDevice &gauge, int n, bool json, QTextStream &out, QTextStream &err)
{
    // If the probe cannot be selected, nothing else is read or printed here.
    if (!gauge.SelectProbe(n))
        return ExitFailure;
    static const char *const names[] = {"internal", "external", "Iriscam video"};
    QJsonObject o;
    o[QStringLiteral("probe")] = n;
    o[QStringLiteral("name")] = QLatin1String(names[n]);
    // The Iriscam probe gives no depth or button reading, so only its number and name are output
    // and the command succeeds.
    if (n == CCavitonDevice::IriscamProbe) {
        print(json, o, {{QStringLiteral("Probe"), QLatin1String(names[n])}}, out);
        return ExitOk;
    }
    double inches = 0;
    bool button = false;
    if (!gauge.ReadDepth(inches, button)) {
        err << "helixor-cli depthgauge: Lost Connection to Caviton\n";
        return ExitFailure;
    }
    o[QStringLiteral("inches")] = inches;
    // Both units come from the one inches reading; the millimetre value is inches times the
    // library's conversion constant.
    o[QStringLiteral("millimetres")] = inches * caviton::kMillimetresPerInch;
    o[QStringLiteral("button")] = button;
    print(
        json, o,
        {{QStringLiteral("Probe"), QLatin1String(names[n])},
         {QStringLiteral("Depth"), QString::fromLatin1(caviton::depthText(inches, 0).mid(7))},
         {QStringLiteral("Depth (mm)"), QString::fromLatin1(caviton::depthText(inches, 1).mid(7))},
         {QStringLiteral("Probe button"),
          button ? QStringLiteral("pressed") : QStringLiteral("not pressed")}},
        out);
    return ExitOk;
}

// Calibration mode and the stream are both switched off before any result is read, and a stream
// that stops on its own before the time is up counts as failure.
int stream(CCavitonDevice &gauge, double seconds, bool calibration, bool json, QTextStream &out)
{
    if (calibration) {
        // Calibration mode is switched on and the live data cleared before the stream starts, so
        // the learned range comes only from this run's frames.
        if (!gauge.SetPositionCalibrationMode(true))
            return ExitFailure;
        gauge.clearLivePositionData();
    }
    gauge.StartPositionStream(calibration ? CCavitonDevice::CalibrationStream
                                          : CCavitonDevice::NormalStream);
    // The deadline is in whole milliseconds: 2.5 seconds gives 2500 ms, and any fraction of a
    // millisecond is dropped by the cast.
    const qint64 end = monotonicMs() + qint64(seconds * 1000);
    // Polls every 10 ms and leaves early if the stream stops by itself before the deadline.
    while (monotonicMs() < end && gauge.isStreamRunning())
        sleepMs(10);
    // Read before StopPositionStream, because after stopping, isStreamRunning could no longer tell
    // a full run from one that ended early.
    const bool lasted = gauge.isStreamRunning(); // else it has said why it ended
    gauge.StopPositionStream();
    // Switched off on the failure path too, so the gauge is not left in calibration mode.
    if (calibration)
        gauge.SetPositionCalibrationMode(false);
    if (!lasted)
        return ExitFailure;

    QJsonObject o;
    o[QStringLiteral("frames")] = gauge.sampleCount.load();
    if (calibration) {
        // The learned range is read after the stream has stopped, so it covers every frame of the
        // run.
        const CCavitonDevice::PositionRange r = gauge.livePositionRange();
        o[QStringLiteral("range")] = QJsonArray{r.minX, r.maxX, r.minY, r.maxY};
        print(json, o,
              {{QStringLiteral("Frames"), QString::number(gauge.sampleCount.load())},
               {QStringLiteral("X range"), QStringLiteral("%1 .. %2").arg(r.minX).arg(r.maxX)},
               {QStringLiteral("Y range"), QStringLiteral("%1 .. %2").arg(r.minY).arg(r.maxY)}},
              out);
        return ExitOk;
    }
    // relativeAngleDegrees is called once for the JSON and again for the text; the text form is
    // rounded to two decimals.
    o[QStringLiteral("angleDegrees")] = gauge.relativeAngleDegrees();
    o[QStringLiteral("maxTurnsPerMinute")] = gauge.maxTurnsPerMinute.load();
    print(json, o,
          {{QStringLiteral("Frames"), QString::number(gauge.sampleCount.load())},
           {QStringLiteral("Angle"), QString::number(gauge.relativeAngleDegrees(), 'f', 2)},
           {QStringLiteral("Highest rpm"), QString::number(gauge.maxTurnsPerMinute.load())}},
          out);
    return ExitOk;
}

// Every operand and option is checked before the port is opened, so a usage error never touches
// the device. --seconds, --range and --calibration only take effect for stream.
int depthGaugeCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("depthgauge"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription));
    cl.option(QStringLiteral("port"), QStringLiteral("PATH"),
              QStringLiteral("the depth gauge's serial port"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print a JSON object instead of text"));
    cl.option(QStringLiteral("seconds"), QStringLiteral("S"),
              QStringLiteral("stream: how long to take the stream"));
    cl.option(QStringLiteral("range"), QStringLiteral("X0,X1,Y0,Y1"),
              QStringLiteral("stream: the position sensor's calibrated range"));
    cl.flag(QStringLiteral("calibration"), QStringLiteral("stream: learn the range instead"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    const QStringList operands = cl.operands();
    // With no operand, value(0) returns an empty string, which matches no action and ends in the
    // final usage error.
    const QString action = operands.value(0);
    int probeNumber = -1;
    double seconds = 0;
    CCavitonDevice::PositionRange range;
    if (action == QLatin1String("info")) {
        if (operands.size() != 1)
            return cl.usageError(err, QStringLiteral("info takes no argument"));
    } else if (action == QLatin1String("probe")) {
        bool ok = false;
        probeNumber = operands.value(1).toInt(&ok);
        // Limits N to 0..2 because probe uses it to index its names table.
        if (operands.size() != 2 || !ok || probeNumber < 0 || probeNumber > 2)
            return cl.usageError(err, QStringLiteral("probe N takes 0, 1 or 2"));
    } else if (action == QLatin1String("stream")) {
        bool ok = false;
        seconds = cl.value(QStringLiteral("seconds")).toDouble(&ok);
        // The condition is written negated so that a NaN, for which every comparison is false, is
        // rejected along with zero, negative values and values over an hour.
        if (operands.size() != 1 || !ok || !(seconds > 0 && seconds <= 3600))
            return cl.usageError(err, QStringLiteral("stream needs --seconds S (0 < S <= 3600)"));
        if (cl.isSet(QStringLiteral("range"))) {
            // "100,900,50,700" gives v = {100, 900, 50, 700}, which passes because 100 < 900 and
            // 50 < 700. With anything other than four parts the loop never runs and the size test
            // rejects the input.
            const QStringList p = cl.value(QStringLiteral("range")).split(QLatin1Char(','));
            int v[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4 && p.size() == 4; ++i)
                v[i] = p[i].toInt(&ok);
            if (p.size() != 4 || !ok || v[0] >= v[1] || v[2] >= v[3])
                return cl.usageError(err, QStringLiteral("bad --range"));
            // Without --range, range stays default-constructed and that value is what stream gets.
            range = {v[0], v[1], v[2], v[3]};
        }
    } else {
        return cl.usageError(err, QStringLiteral("say what to do: info, probe N, stream"));
    }

    QString port = cl.value(QStringLiteral("port"));
    // An empty --port falls back to the DataPortCaviton value from the stored port settings.
    if (port.isEmpty()) {
        SettingsStore settings;
        port = PortSettings::load(settings).dataPortCaviton;
    }
    StreamPrompter prompter(err);
    CCavitonDevice gauge(prompter);
    gauge.SetPortName(port);
    // Connect is the step that checks the link and the firmware; on failure no action runs.
    if (!gauge.Connect()) {
        err << "helixor-cli depthgauge: no usable Caviton depth gauge on " << port << '\n';
        return ExitFailure;
    }
    const bool json = cl.isSet(QStringLiteral("json"));
    if (action == QLatin1String("info"))
        return info(gauge, json, out);
    if (action == QLatin1String("probe"))
        return probe(gauge, probeNumber, json, out, err);
    // By this point info and probe have returned, so only stream is left. The range is set even in
    // calibration mode, where the stream learns its own range.
    gauge.setPositionRange(range);
    return stream(gauge, seconds, cl.isSet(QStringLiteral("calibration")), json, out);
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("depthgauge", "talk to the Caviton depth gauge: info, probe N, stream",
                         depthGaugeCommand);

} // namespace helixor::cli
