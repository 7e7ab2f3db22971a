#pragma once

#include <QByteArray>

namespace helixor::fixtures
{

// A data file of the given version (1 to 35) built by hand, field by field in
// the old layouts, with the values fixtures::expect* describe. Old versions use
// 8-bit texts and the old time value forms, as old programs wrote them.
QByteArray buildVersion(int version);

// The trace record version a fixture of that file version carries.
int traceVersionFor(int fileVersion);

} // namespace helixor::fixtures
