#pragma once

#include "devices/Bootloader.h"
#include "devices/IntelHexFile.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class QTextStream;

namespace helixor
{

class CHelixorXP;
class HelixorBootloader;
class Prompter;

// The firmware commands of the command line, without the command line:
// "firmware check FILE.hex [--json]" and "firmware update --port PATH FILE.hex".

// What an image file holds and whether the bootloader update would take it.
struct FirmwareCheckReport {
    QString path;
    bool accepted = false;
    QString message; // the refusal
    int lineNumber = 0;
    FirmwareImage image;
    // The firmware's identification text inside the image ("Helixor XP v"
    // and the version), when the image carries one: a*1000 + b*100 + c*10 + d,
    // or -1.
    int firmwareVersion = -1;

    QString text() const;
    QJsonObject json() const;
};

FirmwareCheckReport checkFirmwareFile(const QString &path);
// Writes the report (text or JSON); exit status 0 when accepted, 1 when not.
int runFirmwareCheck(const QString &path, bool json, QTextStream &out);

// One update of the Helixor instrument on a port, with its progress as lines
// of text.
class FirmwareUpdateCommand
{
public:
    FirmwareUpdateCommand(const QString &portName, const QString &imagePath, Prompter &prompter);
    ~FirmwareUpdateCommand();
    FirmwareUpdateCommand(const FirmwareUpdateCommand &) = delete;
    FirmwareUpdateCommand &operator=(const FirmwareUpdateCommand &) = delete;

    void setTiming(const Bootloader::Timing &t);
    // Runs the update; exit status 0 when the instrument restarted with the
    // new image, 1 otherwise, with a last line saying that the instrument
    // waits in its bootloader when it does. A refused image is refused
    // before the port is opened.
    int run(QTextStream &out);
    // Stops the update at its next look at the abort flag. Safe from a
    // signal handler: it only sets a lock-free flag.
    void cancel();

private:
    QString m_imagePath;
    std::unique_ptr<CHelixorXP> m_xp;
    std::unique_ptr<HelixorBootloader> m_boot;
    Prompter &m_prompter;
};

} // namespace helixor
