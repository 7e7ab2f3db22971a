#pragma once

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

} // namespace helixor
