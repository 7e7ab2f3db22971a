#pragma once

#include <QList>
#include <QStringList>

namespace helixor
{

// The serial ports the system lists (QSerialPortInfo), as device paths, in a
// stable order: ttyS2 before ttyS10, so that a search tries them the same way
// on every run.
QStringList systemSerialPorts();

// The ports a search tries: the system's ports in the order given, then the
// extra paths the caller knows of (a pseudo-terminal, which the system never
// lists). A port named twice, also through a link or a "COMn" name, is tried
// once; empty names are dropped.
QStringList discoveryPorts(const QStringList &systemPorts, const QStringList &extraPaths);

// Orders port paths by their text with a trailing number compared as a number.
bool portNameLess(const QString &a, const QString &b);

// A port as a port box offers it: the name that is stored and opened, and what
// it is, for the person choosing.
struct PortChoice {
    QString port;        // a device path, or a name as configured ("COM1")
    QString description; // "FT232R USB UART (FTDI)"; empty when nothing is known

    // "COM1 (/dev/ttyS0) - description": the name, its device when that is
    // another path, and the description.
    QString label() const;
    bool operator==(const PortChoice &) const = default;
};

// What the system says of a port: the product, with its maker when the
// product's name does not already carry it.
QString portDescription(const QString &product, const QString &manufacturer);

// The system's ports (QSerialPortInfo) with their descriptions, in
// portNameLess order.
QList<PortChoice> systemPortChoices();

// The entries of a port box: the system's ports, then the extra ports the
// caller knows of (the one the instrument is on now), each device once. The
// configured port is always there under its own name: in the place of the
// device it names, or first when nothing else names it.
QList<PortChoice> portChoices(const QList<PortChoice> &system, const QList<PortChoice> &extra,
                              const QString &configured);

} // namespace helixor
