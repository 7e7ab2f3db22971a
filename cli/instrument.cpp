// helixor-cli instrument: the Helixor unit's data and raw commands, for
// service use without the window.

#include "CliCommand.h"
#include "CommandLine.h"
#include "core/StreamPrompter.h"

#include "calibration/FrequencyCalibration.h"
#include "calibration/SweepTools.h"
#include "core/Prompter.h"
#include "devices/CHelixorXP.h"
#include "devices/InstrumentServiceTools.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace helixor::cli
{

namespace
{

const char kUsage[] =
    "Usage: helixor-cli instrument [--port PATH] [--json] info\n"
    "       helixor-cli instrument [--port PATH] [--json] send CMD [--word N | --long N]\n"
    "                                                     [--timeout MS]\n"
    "       helixor-cli instrument [--port PATH] [--json | --csv FILE] sweep\n"
    "                              [--from HZ] [--to HZ] [--points N]\n"
    "       helixor-cli instrument [--port PATH] program-serial N\n"
    "       helixor-cli instrument [--port PATH] program-date\n"
    "       helixor-cli instrument [--port PATH] program-flash-cycles N\n";

const char kDescription[] =
    "Talks to the Helixor unit on PATH (default: the DataPort setting; a COMn\n"
    "name means /dev/ttyS(n-1)). The link is checked first, as the program does.\n\n"
    "  info          identification, firmware, serial number, unit id, on-time,\n"
    "                flash cycles, probe type and calibration date\n"
    "  send CMD      sends the command letters CMD, followed by N as 2 (--word)\n"
    "                or 4 (--long) bytes, most significant first, and prints the\n"
    "                reply line (waits MS ms, default 2000)\n"
    "  sweep         sweeps the drive frequency from HZ to HZ in N points (default\n"
    "                100000 to 250000 Hz, 1000 points) and prints each point's\n"
    "                frequency and response, a JSON object, or writes the\n"
    "                program's sweep export (\"frequency,value\" lines) to FILE\n"
    "  program-serial N        programs serial number N (0..65535) and reads it\n"
    "                          back: \"OK: A00123\" or the failure\n"
    "  program-date            programs the calibration date as now (local time)\n"
    "                          and reads it back\n"
    "  program-flash-cycles N  sets the unit's flash-cycle count to N\n"
    "The service commands stop the unit's sample stream and leave it stopped.\n";

// "0x" or "0X" selects hexadecimal, and anything else is read as decimal. max is inclusive: "0x1F"
// gives 31, and "65536" fails against 0xFFFF. "0x" alone, a sign or any stray character makes the
// conversion fail. out is written only on success.
bool parseNumber(const QString &text, quint64 max, quint64 &out)
{
    bool ok = false;
    const quint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? text.mid(2).toULongLong(&ok, 16)
                          : text.toULongLong(&ok, 10);
    if (!ok || v > max)
        return false;
    out = v;
    return true;
}

QString firmwareText(int v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v / 1000)
        .arg(v / 100 % 10)
        .arg(v / 10 % 10)
        .arg(v % 10);
}

// The service tools' results on standard output, their errors on standard
// error, so a script can tell them apart.
class SplitPrompter final : public Prompter
{
public:
    SplitPrompter(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}
    // Information messages go to out and every other icon goes to err. Each is flushed at once, so
    // it appears in order with the command's own lines.
    void showMessage(const QString &text, Icon icon) override
    {
        QTextStream &s = icon == Icon::Information ? m_out : m_err;
        s << text << '\n';
        s.flush();
    }
    // No question is ever answered yes: the text goes to standard error, and the answer is false,
    // or Cancel for three-way questions.
    bool askYesNo(const QString &text, Icon) override { return refuse(text); }
    bool askOkCancel(const QString &text, Icon) override { return refuse(text); }
    Answer askYesNoCancel(const QString &text, Icon) override
    {
        refuse(text);
        return Answer::Cancel;
    }

private:
    bool refuse(const QString &text)
    {
        m_err << text << '\n';
        return false;
    }
    // References only: the streams must outlive the prompter, which holds here because it lives
    // inside service().
    QTextStream &m_out;
    QTextStream &m_err;
};

// The defaults match the description text. An empty csv means the sweep is printed instead of
// exported.
struct SweepOptions {
    double from = 100000.0;
    double to = 250000.0;
    int points = 1000;
    QString csv;
};

int sweep(CHelixorXP &xp, const SweepOptions &o, bool json, QTextStream &out, QTextStream &err)
{
    xp.StopStream(false);
    CFrequencySweepData data;
    if (!xp.Sweep(data, o.from, o.to, o.points)) {
        err << "helixor-cli instrument: the sweep failed (no complete reply from the unit)\n";
        return ExitFailure;
    }
    // With a CSV file nothing goes to out; an export error goes to err with status 1.
    if (!o.csv.isEmpty()) {
        QString error;
        if (!ExportSweep(data, o.csv, error)) {
            err << "helixor-cli instrument: " << error << '\n';
            return ExitFailure;
        }
        return ExitOk;
    }
    const SweepExtremes e = MinMax(data);
    if (json) {
        QJsonObject obj;
        obj[QStringLiteral("startFrequency")] = data.startFrequency;
        obj[QStringLiteral("endFrequency")] = data.endFrequency;
        obj[QStringLiteral("points")] = data.pointCount();
        QJsonArray frequencies, values;
        for (int i = 0; i < data.pointCount(); ++i) {
            frequencies.append(data.frequencyAt(i));
            // The values are widened to qint64 before they are stored in the JSON array.
            values.append(qint64(data.values[i]));
        }
        obj[QStringLiteral("frequencies")] = frequencies;
        obj[QStringLiteral("values")] = values;
        obj[QStringLiteral("minimum")] =
            QJsonObject{{QStringLiteral("value"), qint64(e.minimum)},
                        {QStringLiteral("frequency"), e.minimumFrequency}};
        obj[QStringLiteral("maximum")] =
            QJsonObject{{QStringLiteral("value"), qint64(e.maximum)},
                        {QStringLiteral("frequency"), e.maximumFrequency}};
        out << QJsonDocument(obj).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    out << "Sweep " << data.startFrequency << " to " << data.endFrequency << " Hz, "
        << data.pointCount() << " points\n"
        << "Minimum " << e.minimum << " at " << e.minimumFrequency << " Hz\n"
        << "Maximum " << e.maximum << " at " << e.maximumFrequency << " Hz\n";
    for (int i = 0; i < data.pointCount(); ++i)
        out << data.frequencyAt(i) << ' ' << data.values[i] << '\n';
    return ExitOk;
}

// The caller has already checked that action is one of the three program- actions. Any action
// other than program-serial and program-date is treated as program-flash-cycles.
int service(CHelixorXP &xp, const QString &action, quint64 number, QTextStream &out,
            QTextStream &err)
{
    SplitPrompter prompter(out, err);
    // The tools receive a callback that stops the unit's sample stream. Nothing here starts the
    // stream again.
    InstrumentServiceTools tools(xp, prompter, [&xp] { xp.StopStream(false); });
    if (action == QLatin1String("program-serial")) {
        // number fits in quint16 because the caller bounded it to 0xFFFF for program-serial.
        const InstrumentServiceTools::SerialResult r = tools.programSerialNumber(quint16(number));
        (r.programmed ? out : err) << r.text << '\n';
        return r.programmed ? ExitOk : ExitFailure;
    }
    if (action == QLatin1String("program-date"))
        return tools.programCalibrationDate(DateValue::currentDateTime()) ? ExitOk : ExitFailure;
    if (!tools.programFlashCycles(quint32(number))) {
        err << "helixor-cli instrument: the unit did not confirm " << number << " flash cycles\n";
        return ExitFailure;
    }
    out << "Flash cycles set to " << number << '\n';
    return ExitOk;
}

// A value whose reply was refused is shown as unknown, never as a value read,
// and makes the command fail; the reason is on standard error.
int info(CHelixorXP &xp, bool json, QTextStream &out, QTextStream &err)
{
    QString identification;
    const bool haveIdentification = xp.ReadIdentification(identification);
    if (!haveIdentification) // the instrument reports nothing for "I" itself
        err << "helixor-cli instrument: The Helixor unit gave no identification in reply to "
               "'I' command.\n";
    const int firmware = xp.firmwareVersion();
    quint16 serial = 0;
    const bool haveSerial = xp.ReadCheckedSerialNumber(serial);
    // Example: serial 123 gives "A000123". The id is built even when the read failed, but it is
    // shown only when haveSerial is true.
    const QString unitId = QStringLiteral("A%1").arg(int(serial), 6, 10, QLatin1Char('0'));
    quint32 onTime = 0, flash = 0, probe = 0;
    const bool haveOnTime = xp.ReadOnTime(onTime);
    const bool haveFlash = xp.ReadFlashCycles(flash);
    const bool haveProbe = xp.ReadProbeType(probe);
    DateValue date;
    // Stored, NotStored and Failed are handled apart. NotStored prints "none stored" and does not
    // fail the command; Failed prints "unknown" and does.
    const CHelixorXP::StoredDate stored = xp.ReadStoredCalibrationDate(date);
    const bool haveDate = stored == CHelixorXP::StoredDate::Stored;
    const bool complete = haveIdentification && haveSerial && haveOnTime && haveFlash &&
                          haveProbe && stored != CHelixorXP::StoredDate::Failed;
    // The date is kept in ISO form with a 'T'. The text output replaces the 'T' with a space, and
    // the JSON output keeps it.
    QString dateText =
        haveDate ? date.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();

    if (json) {
        QJsonObject o;
        o[QStringLiteral("port")] = xp.portName();
        o[QStringLiteral("identification")] =
            haveIdentification ? QJsonValue(identification) : QJsonValue();
        o[QStringLiteral("firmwareVersion")] = firmware;
        o[QStringLiteral("firmware")] = firmwareText(firmware);
        o[QStringLiteral("serialNumber")] = haveSerial ? QJsonValue(int(serial)) : QJsonValue();
        o[QStringLiteral("unitId")] = haveSerial ? QJsonValue(unitId) : QJsonValue();
        o[QStringLiteral("onTimeSeconds")] = haveOnTime ? QJsonValue(qint64(onTime)) : QJsonValue();
        o[QStringLiteral("flashCycles")] = haveFlash ? QJsonValue(qint64(flash)) : QJsonValue();
        o[QStringLiteral("probeType")] = haveProbe ? QJsonValue(qint64(probe)) : QJsonValue();
        // probeTypeText is called even when the probe read failed, in which case probe is still 0.
        o[QStringLiteral("probeTypeText")] = CHelixorXP::probeTypeText(probe);
        o[QStringLiteral("calibrationDate")] = haveDate ? QJsonValue(dateText) : QJsonValue();
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        // Labels are padded to 18 characters so the values line up in one column.
        const auto row = [&](const char *name, const QString &value) {
            out << QString::fromLatin1(name).leftJustified(18) << value << '\n';
        };
        row("Identification:", haveIdentification ? identification : QStringLiteral("unknown"));
        row("Firmware:", QStringLiteral("%1 (%2)").arg(firmwareText(firmware)).arg(firmware));
        row("Serial number:", haveSerial ? QString::number(serial) : QStringLiteral("unknown"));
        row("Unit id:", haveSerial ? unitId : QStringLiteral("unknown"));
        // Example: 3725 seconds prints "1:02:05 (3725 s)". Minutes and seconds are zero-padded to
        // two digits, while hours are not padded.
        row("On-time:", haveOnTime ? QStringLiteral("%1:%2:%3 (%4 s)")
                                         .arg(onTime / 3600)
                                         .arg(onTime / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(onTime % 60, 2, 10, QLatin1Char('0'))
                                         .arg(onTime)
                                   : QStringLiteral("unknown"));
        row("Flash cycles:", haveFlash ? QString::number(flash) : QStringLiteral("unknown"));
        const QString probeText = CHelixorXP::probeTypeText(probe);
        // Three cases: "unknown" when the read failed, the bare number when probeTypeText gives
        // nothing, and otherwise "N (text)".
        row("Probe type:", !haveProbe ? QStringLiteral("unknown")
                           : probeText.isEmpty()
                               ? QString::number(probe)
                               : QStringLiteral("%1 (%2)").arg(probe).arg(probeText));
        row("Calibration date:", haveDate ? dateText.replace(QLatin1Char('T'), QLatin1Char(' '))
                                 : stored == CHelixorXP::StoredDate::NotStored
                                     ? QStringLiteral("none stored")
                                     : QStringLiteral("unknown"));
    }
    return complete ? ExitOk : ExitFailure;
}

int instrumentCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("instrument"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription));
    cl.option(QStringLiteral("port"), QStringLiteral("PATH"),
              QStringLiteral("the instrument's serial port"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print a JSON object instead of text"));
    cl.option(QStringLiteral("word"), QStringLiteral("N"),
              QStringLiteral("send: the argument N as 2 bytes (decimal or 0x hex)"));
    cl.option(QStringLiteral("long"), QStringLiteral("N"),
              QStringLiteral("send: the argument N as 4 bytes (decimal or 0x hex)"));
    cl.option(QStringLiteral("timeout"), QStringLiteral("MS"),
              QStringLiteral("send: how long to wait for the reply, ms"), QStringLiteral("2000"));
    cl.option(QStringLiteral("from"), QStringLiteral("HZ"),
              QStringLiteral("sweep: the first point's frequency"), QStringLiteral("100000"));
    cl.option(QStringLiteral("to"), QStringLiteral("HZ"),
              QStringLiteral("sweep: the last point's frequency"), QStringLiteral("250000"));
    cl.option(QStringLiteral("points"), QStringLiteral("N"),
              QStringLiteral("sweep: the number of points"), QStringLiteral("1000"));
    cl.option(QStringLiteral("csv"), QStringLiteral("FILE"),
              QStringLiteral("sweep: write the sweep export to FILE"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    QString port = cl.value(QStringLiteral("port"));
    const bool json = cl.isSet(QStringLiteral("json"));
    QByteArray argument;
    quint64 argumentValue = 0;
    // --word and --long share one argument buffer. Giving both, or either one twice, is rejected
    // with ExitUsage.
    for (const char *name : {"word", "long"}) {
        const QString option = QLatin1String(name);
        if (!cl.isSet(option))
            continue;
        const bool word = option == QLatin1String("word");
        const QStringList given = cl.values(option);
        quint64 v = 0;
        if (!argument.isEmpty() || given.size() > 1 ||
            !parseNumber(given.first(), word ? 0xFFFF : 0xFFFFFFFFu, v)) {
            err << cl.prefix() << "bad or second argument value '" << given.last() << "'\n";
            return ExitUsage;
        }
        argumentValue = v;
        // The bytes are appended most significant first: --word 0x1234 gives 12 34, and --long 1
        // gives 00 00 00 01.
        for (int b = word ? 1 : 3; b >= 0; --b)
            argument.append(char((v >> (8 * b)) & 0xFF));
    }
    quint64 timeout = 0;
    // The timeout is accepted up to 600000 ms. Its default of "2000" means it always has a value
    // to parse, even for actions that never use it.
    if (!parseNumber(cl.value(QStringLiteral("timeout")), 600000, timeout)) {
        err << cl.prefix() << "bad time-out '" << cl.value(QStringLiteral("timeout")) << "'\n";
        return ExitUsage;
    }
    const int timeoutMs = int(timeout);
    QStringList operands = cl.operands();
    const QString action = operands.isEmpty() ? QString() : operands.takeFirst();
    static const QStringList actions = {
        QStringLiteral("info"),         QStringLiteral("send"),
        QStringLiteral("sweep"),        QStringLiteral("program-serial"),
        QStringLiteral("program-date"), QStringLiteral("program-flash-cycles")};
    // Only send, program-serial and program-flash-cycles take an operand. For every other action a
    // further word is left in operands and rejected below.
    const bool wantsOperand = action == QLatin1String("send") ||
                              action == QLatin1String("program-serial") ||
                              action == QLatin1String("program-flash-cycles");
    const QString operand = wantsOperand && !operands.isEmpty() ? operands.takeFirst() : QString();
    // Leftover operands, or an action not in the list, are a usage error naming the offending
    // word: "info extra" names 'extra', and "frob" names 'frob'.
    if (!operands.isEmpty() || (!action.isEmpty() && !actions.contains(action)))
        return cl.usageError(err, QStringLiteral("unexpected argument '%1'")
                                      .arg(operands.isEmpty() ? action : operands.first()));
    if (action.isEmpty())
        return cl.usageError(err, QStringLiteral("say what to do: %1").arg(actions.join(u", ")));
    const QString command = action == QLatin1String("send") ? operand : QString();
    // CMD must be 1 to 8 letters and digits starting with a letter. A send without CMD leaves
    // command empty, which fails this match.
    static const QRegularExpression commandForm(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,7}$"));
    if (action == QLatin1String("send") && !commandForm.match(command).hasMatch())
        return cl.usageError(err, QStringLiteral("CMD must be letters and digits"));
    quint64 number = 0;
    // program-serial is bounded to 0xFFFF and program-flash-cycles to 0xFFFFFFFF. A missing N
    // leaves operand empty, which fails parseNumber, and the message shows ''.
    if (action.startsWith(QLatin1String("program-")) && action != QLatin1String("program-date") &&
        !parseNumber(operand, action == QLatin1String("program-serial") ? 0xFFFF : 0xFFFFFFFFu,
                     number))
        return cl.usageError(err,
                             QStringLiteral("%1 wants a number N, not '%2'").arg(action, operand));
    SweepOptions sweepOptions;
    sweepOptions.csv = cl.value(QStringLiteral("csv"));
    {
        // The sweep options have defaults, so they are parsed for every action, and a bad --from,
        // --to or --points fails even an info command. The request's own problem check applies
        // only to sweep.
        quint64 from = 0, to = 0, points = 0;
        if (!parseNumber(cl.value(QStringLiteral("from")), 2000000000, from) ||
            !parseNumber(cl.value(QStringLiteral("to")), 2000000000, to) ||
            !parseNumber(cl.value(QStringLiteral("points")), 0xFFFF, points))
            return cl.usageError(err, QStringLiteral("bad --from, --to or --points"));
        SweepRequest request;
        request.startHz = sweepOptions.from = double(from);
        request.endHz = sweepOptions.to = double(to);
        request.points = sweepOptions.points = int(points);
        if (action == QLatin1String("sweep") && !request.problem().isEmpty())
            return cl.usageError(err, request.problem());
        // The --json and --csv conflict is rejected whatever the action is.
        if (json && !sweepOptions.csv.isEmpty())
            return cl.usageError(err, QStringLiteral("--json and --csv exclude each other"));
    }
    // The port comes from the DataPort setting only when --port is missing or empty.
    if (port.isEmpty()) {
        SettingsStore settings;
        port = PortSettings::load(settings).dataPort;
    }

    StreamPrompter prompter(err);
    CHelixorXP xp(prompter);
    xp.SetPortName(port);
    // Every argument error has been reported before this point, so a bad command line never opens
    // the port.
    if (!xp.Connect()) {
        err << "helixor-cli instrument: no usable Helixor unit on " << port << '\n';
        return ExitFailure;
    }
    if (action == QLatin1String("info"))
        return info(xp, json, out, err);
    if (action == QLatin1String("sweep"))
        return sweep(xp, sweepOptions, json, out, err);
    if (action != QLatin1String("send"))
        return service(xp, action, number, out, err);

    const QByteArray text = command.toLatin1();
    xp.purge();
    // The size of the argument picks the send call: no bytes sends the letters alone, 2 bytes
    // sends a word, and 4 bytes sends a long.
    const bool sent = argument.isEmpty()     ? xp.SendCommand(text)
                      : argument.size() == 2 ? xp.SendCommandWord(text, quint16(argumentValue))
                                             : xp.SendCommandLong(text, quint32(argumentValue));
    // A failed send returns status 1 without printing a reply or a JSON object.
    if (!sent)
        return ExitFailure;
    const QByteArray reply = xp.ReadLine(timeoutMs);
    if (json) {
        QJsonObject o;
        o[QStringLiteral("command")] = command;
        // The argument is shown as the hex of the bytes sent: --word 0x1234 gives "1234", and no
        // argument gives "".
        o[QStringLiteral("argument")] = QString::fromLatin1(argument.toHex());
        o[QStringLiteral("reply")] =
            reply.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(reply));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else if (!reply.isEmpty()) {
        out << QString::fromLatin1(reply) << '\n';
    }
    // An empty line counts as no reply. In JSON mode the object has already been printed with a
    // null reply, and the command still fails with status 1.
    if (reply.isEmpty()) {
        err << "helixor-cli instrument: no reply to '" << command << "' within " << timeoutMs
            << " ms\n";
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

// Registers instrumentCommand as the handler of "instrument", with its one-line summary.
HELIXOR_CLI_CORE_COMMAND("instrument",
                         "talk to the Helixor unit: info, send CMD, sweep, program-...",
                         instrumentCommand);

} // namespace helixor::cli
