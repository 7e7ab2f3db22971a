#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace helixor::SampleCoder
{

// Adaptive Rice code of signed 32-bit samples (the trace deltas of data files).
// Byte 0 holds the start parameter, or 0 for the raw fallback used when coding
// would not make the data smaller. The output never exceeds 4 * n + 1 bytes.
QByteArray encode(const std::vector<qint32> &samples);

// Decodes exactly n samples. Bits beyond the input read as 0. False on data no
// encoder can have produced (a parameter or value beyond 32 bits).
bool decode(QByteArrayView bytes, qsizetype n, std::vector<qint32> &out);
// The same into out[0..n), which the caller provides; out may be partly
// written when false is returned.
bool decode(QByteArrayView bytes, qsizetype n, qint32 *out);

} // namespace helixor::SampleCoder
