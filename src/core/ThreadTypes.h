#pragma once

#include <QList>
#include <QString>

namespace helixor
{

// The thread of a calibration ring and probe, by its code. The codes are
// stored in data files and the database; their names are the program's own.
namespace ThreadTypeCode
{
constexpr int NotSelected = 10000;
constexpr int Taper25E = 10007;
constexpr int Au715 = 10010;
constexpr int Steel = 20000; // steel cylinders: makes the alloy class steel
} // namespace ThreadTypeCode

struct ThreadType {
    int code;
    QString text;
};

// The thread types a user chooses from, in the order they are listed (the
// document's default "Not Selected" is not among them).
const QList<ThreadType> &listedThreadTypes();

// The name of a thread type code, "Not Selected" included; empty for an
// unknown code.
QString threadTypeName(int code);

} // namespace helixor
