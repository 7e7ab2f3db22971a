/*
 * Implements the command line's firmware check and update, without the argument parsing. The check
 * loads an Intel HEX file through CIntelHEXFile and copies either its image or its refusal into a
 * FirmwareCheckReport. It then searches the image for the instrument's identification text to find
 * a version, and writes the report as text or JSON. The update command owns a CHelixorXP on the
 * named port and a HelixorBootloader over it. It runs a FirmwareUpdate on the calling thread and
 * turns its events into lines of text; cancel sets the instrument's bootloaderAbort flag.
 */
#include "devices/FirmwareCommands.h"

#include "core/Prompter.h"
#include "devices/CHelixorXP.h"
#include "devices/FirmwareUpdate.h"
#include "devices/HelixorBootloader.h"
#include "devices/HelixorProtocol.h"

#include <QJsonDocument>
#include <QTextStream>

namespace helixor
{

namespace
{

int versionInImage(const FirmwareImage &image)
{
    const QByteArray prefix = protocol::identificationPrefix();
    // The prefix plus seven characters for "a.b.c.d" is the length parseIdentification accepts.
    const qsizetype length = prefix.size() + 7; // the prefix and "a.b.c.d"
    // Each occurrence of the prefix is tried in turn, since the prefix may also appear where no
    // valid version follows. The first one that parses wins.
    for (qsizetype at = image.bytes.indexOf(prefix); at >= 0;
         at = image.bytes.indexOf(prefix, at + 1)) {
        if (const std::optional<int> v = protocol::parseIdentification(image.bytes.mid(at, length)))
            return *v;
    }
    return -1;
}

QString versionText(int v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v / 1000)
        .arg(v / 100 % 10)
        .arg(v / 10 % 10)
        .arg(v % 10);
}

QString address(int a)
{
    // Pads to at least four hexadecimal digits: 0x1A0 prints as "0x01A0", while a wider address
    // keeps all its digits.
    return QStringLiteral("0x") +
           QString::number(a, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

FirmwareCheckReport checkFirmwareFile(const QString &path)
{
    FirmwareCheckReport report;
    report.path = path;
    CIntelHEXFile file;
    // On a refusal the image and version keep their defaults and accepted stays false; only the
    // message and line are filled in.
    if (!file.LoadFile(path)) {
        report.message = file.message();
        report.lineNumber = file.lineNumber();
        return report;
    }
    report.accepted = true;
    report.image = file.image();
    report.firmwareVersion = versionInImage(report.image);
    return report;
}

QString FirmwareCheckReport::text() const
{
    QString t = QStringLiteral("File: %1\n").arg(path);
    if (!accepted) {
        t += QStringLiteral("Refused");
        if (lineNumber > 0)
            t += QStringLiteral(" at line %1").arg(lineNumber);
        return t + QStringLiteral(": %1\n").arg(message);
    }
    t += QStringLiteral("Accepted\n");
    t += QStringLiteral("Data records: %1\n").arg(image.dataRecords);
    t += QStringLiteral("Data bytes: %1\n").arg(image.dataBytes);
    // A negative lowest address means the file held no data bytes.
    if (image.lowestAddress >= 0)
        t += QStringLiteral("Addresses: %1 to %2\n")
                 .arg(address(image.lowestAddress), address(image.highestAddress));
    else
        t += QStringLiteral("Addresses: none\n");
    t += QStringLiteral("Programmed: %1 blocks of %2 bytes (%3 to %4)\n")
             .arg(FirmwareImage::kBlockCount)
             .arg(FirmwareImage::kBlockSize)
             .arg(address(0), address(FirmwareImage::kProgrammedSize - 1));
    // Reported only when the file has data above the programmed range, which the bootloader will
    // not write.
    if (image.bytesNeverProgrammed > 0)
        t += QStringLiteral("Never programmed: %1 bytes at %2 and above\n")
                 .arg(image.bytesNeverProgrammed)
                 .arg(address(FirmwareImage::kProgrammedSize));
    t += QStringLiteral("Firmware version: %1\n")
             .arg(firmwareVersion >= 0 ? versionText(firmwareVersion)
                                       : QStringLiteral("not found in the image"));
    return t;
}

QJsonObject FirmwareCheckReport::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), path);
    o.insert(QStringLiteral("accepted"), accepted);
    if (!accepted) {
        o.insert(QStringLiteral("message"), message);
        // JSON null stands for "no line", matching the text form, which omits it.
        o.insert(QStringLiteral("line"), lineNumber > 0 ? QJsonValue(lineNumber) : QJsonValue());
        return o;
    }
    o.insert(QStringLiteral("dataRecords"), image.dataRecords);
    o.insert(QStringLiteral("dataBytes"), image.dataBytes);
    o.insert(QStringLiteral("lowestAddress"),
             image.lowestAddress >= 0 ? QJsonValue(image.lowestAddress) : QJsonValue());
    o.insert(QStringLiteral("highestAddress"),
             image.highestAddress >= 0 ? QJsonValue(image.highestAddress) : QJsonValue());
    o.insert(QStringLiteral("blocks"), FirmwareImage::kBlockCount);
    o.insert(QStringLiteral("blockSize"), FirmwareImage::kBlockSize);
    o.insert(QStringLiteral("bytesNeverProgrammed"), image.bytesNeverProgrammed);
    o.insert(QStringLiteral("firmwareVersion"),
             firmwareVersion >= 0 ? QJsonValue(versionText(firmwareVersion)) : QJsonValue());
    return o;
}

int runFirmwareCheck(const QString &path, bool json, QTextStream &out)
{
    const FirmwareCheckReport report = checkFirmwareFile(path);
    if (json)
        out << QJsonDocument(report.json()).toJson(QJsonDocument::Indented);
    else
        out << report.text();
    out.flush();
    // The exit status follows acceptance alone, whichever form was written.
    return report.accepted ? 0 : 1;
}

FirmwareUpdateCommand::FirmwareUpdateCommand(const QString &portName, const QString &imagePath,
                                             Prompter &prompter)
    : m_imagePath(imagePath), m_xp(std::make_unique<CHelixorXP>(prompter)), m_prompter(prompter)
{
    m_xp->SetPortName(portName);
    // The bootloader is built over the instrument after its port name is set. m_xp is declared
    // before m_boot, so it is destroyed after the bootloader that refers to it.
    m_boot = std::make_unique<HelixorBootloader>(*m_xp, prompter);
}

FirmwareUpdateCommand::~FirmwareUpdateCommand() = default;

void FirmwareUpdateCommand::setTiming(const Bootloader::Timing &t)
{
    m_boot->setTiming(t);
}

void FirmwareUpdateCommand::cancel()
{
    m_xp->bootloaderAbort = true;
}

int FirmwareUpdateCommand::run(QTextStream &out)
{
    FirmwareUpdate update(*m_boot, m_imagePath, m_prompter);
    // Starting at -1 lets the first progress event always print a line.
    int shownTenth = -1;
    update.setListener([&](FirmwareUpdate::Event e, const FirmwareUpdate::Status &s) {
        if (e == FirmwareUpdate::Event::StatusChanged) {
            out << s.text << '\n';
            // A status change resets the shown tenth to its own percent, so a step starting at 0
            // prints no "0%" line after its status line.
            shownTenth = s.percent / 10;
        } else if (e == FirmwareUpdate::Event::Progress && s.percent / 10 != shownTenth) {
            // A line for every tenth: readable on a terminal and in a log.
            shownTenth = s.percent / 10;
            // For example, percent 37 gives tenth 3 and prints "30%"; nothing more is printed
            // until percent reaches 40.
            out << QStringLiteral("  %1%").arg(shownTenth * 10) << '\n';
        }
        out.flush();
    });
    if (update.run())
        return 0;
    // The hint is given only when login succeeded, so the instrument is known to be waiting in its
    // bootloader.
    if (update.reachedBootloader())
        out << "The instrument is left in its bootloader; the update can be started again.\n";
    out.flush();
    return 1;
}

} // namespace helixor
