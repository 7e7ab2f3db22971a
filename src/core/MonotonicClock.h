#pragma once

#include <QtGlobal>

namespace helixor
{

// Milliseconds of a clock that never jumps: protocol pauses and time-outs use it.
qint64 monotonicMs();
void sleepMs(int ms);

} // namespace helixor
