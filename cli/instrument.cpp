// helixor-cli instrument: the Helixor unit's data and raw commands, for
// service use without the window.

#include "CliCommand.h"
#include "CommandLine.h"
#include "core/StreamPrompter.h"

#include "core/Prompter.h"
#include "devices/CHelixorXP.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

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
    "                                                     [--timeout MS]\n";

const char kDescription[] =
    "Talks to the Helixor unit on PATH (default: the DataPort setting; a COMn\n"
    "name means /dev/ttyS(n-1)). The link is checked first, as the program does.\n\n"
    "  info          identification, firmware, serial number, unit id, on-time,\n"
    "                flash cycles, probe type and calibration date\n"
    "  send CMD      sends the command letters CMD, followed by N as 2 (--word)\n"
    "                or 4 (--long) bytes, most significant first, and prints the\n"
    "                reply line (waits MS ms, default 2000)\n";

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
    const QString unitId = QStringLiteral("A%1").arg(int(serial), 6, 10, QLatin1Char('0'));
    quint32 onTime = 0, flash = 0, probe = 0;
    const bool haveOnTime = xp.ReadOnTime(onTime);
    const bool haveFlash = xp.ReadFlashCycles(flash);
    const bool haveProbe = xp.ReadProbeType(probe);
    DateValue date;
    const CHelixorXP::StoredDate stored = xp.ReadStoredCalibrationDate(date);
    const bool haveDate = stored == CHelixorXP::StoredDate::Stored;
    const bool complete = haveIdentification && haveSerial && haveOnTime && haveFlash &&
                          haveProbe && stored != CHelixorXP::StoredDate::Failed;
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
        o[QStringLiteral("probeTypeText")] = CHelixorXP::probeTypeText(probe);
        o[QStringLiteral("calibrationDate")] = haveDate ? QJsonValue(dateText) : QJsonValue();
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        const auto row = [&](const char *name, const QString &value) {
            out << QString::fromLatin1(name).leftJustified(18) << value << '\n';
        };
        row("Identification:", haveIdentification ? identification : QStringLiteral("unknown"));
        row("Firmware:", QStringLiteral("%1 (%2)").arg(firmwareText(firmware)).arg(firmware));
        row("Serial number:", haveSerial ? QString::number(serial) : QStringLiteral("unknown"));
        row("Unit id:", haveSerial ? unitId : QStringLiteral("unknown"));
        row("On-time:", haveOnTime ? QStringLiteral("%1:%2:%3 (%4 s)")
                                         .arg(onTime / 3600)
                                         .arg(onTime / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(onTime % 60, 2, 10, QLatin1Char('0'))
                                         .arg(onTime)
                                   : QStringLiteral("unknown"));
        row("Flash cycles:", haveFlash ? QString::number(flash) : QStringLiteral("unknown"));
        const QString probeText = CHelixorXP::probeTypeText(probe);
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
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    QString port = cl.value(QStringLiteral("port"));
    const bool json = cl.isSet(QStringLiteral("json"));
    QByteArray argument;
    quint64 argumentValue = 0;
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
        for (int b = word ? 1 : 3; b >= 0; --b)
            argument.append(char((v >> (8 * b)) & 0xFF));
    }
    quint64 timeout = 0;
    if (!parseNumber(cl.value(QStringLiteral("timeout")), 600000, timeout)) {
        err << cl.prefix() << "bad time-out '" << cl.value(QStringLiteral("timeout")) << "'\n";
        return ExitUsage;
    }
    const int timeoutMs = int(timeout);
    QStringList operands = cl.operands();
    const QString action = operands.isEmpty() ? QString() : operands.takeFirst();
    const QString command =
        action == QLatin1String("send") && !operands.isEmpty() ? operands.takeFirst() : QString();
    if (!operands.isEmpty() ||
        (!action.isEmpty() && action != QLatin1String("info") && action != QLatin1String("send")))
        return cl.usageError(err, QStringLiteral("unexpected argument '%1'")
                                      .arg(operands.isEmpty() ? action : operands.first()));
    static const QRegularExpression commandForm(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,7}$"));
    if (action.isEmpty() ||
        (action == QLatin1String("send") && !commandForm.match(command).hasMatch())) {
        return cl.usageError(err, action.isEmpty() ? QStringLiteral("say info or send CMD")
                                                   : QStringLiteral("CMD must be letters and "
                                                                    "digits"));
    }
    if (port.isEmpty()) {
        SettingsStore settings;
        port = PortSettings::load(settings).dataPort;
    }

    StreamPrompter prompter(err);
    CHelixorXP xp(prompter);
    xp.SetPortName(port);
    if (!xp.Connect()) {
        err << "helixor-cli instrument: no usable Helixor unit on " << port << '\n';
        return ExitFailure;
    }
    if (action == QLatin1String("info"))
        return info(xp, json, out, err);

    const QByteArray text = command.toLatin1();
    xp.purge();
    const bool sent = argument.isEmpty()     ? xp.SendCommand(text)
                      : argument.size() == 2 ? xp.SendCommandWord(text, quint16(argumentValue))
                                             : xp.SendCommandLong(text, quint32(argumentValue));
    if (!sent)
        return ExitFailure;
    const QByteArray reply = xp.ReadLine(timeoutMs);
    if (json) {
        QJsonObject o;
        o[QStringLiteral("command")] = command;
        o[QStringLiteral("argument")] = QString::fromLatin1(argument.toHex());
        o[QStringLiteral("reply")] =
            reply.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(reply));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else if (!reply.isEmpty()) {
        out << QString::fromLatin1(reply) << '\n';
    }
    if (reply.isEmpty()) {
        err << "helixor-cli instrument: no reply to '" << command << "' within " << timeoutMs
            << " ms\n";
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("instrument", "talk to the Helixor unit: info, send CMD",
                         instrumentCommand);

} // namespace helixor::cli
