#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace helixor::ByteRunCoder
{

// Run-length code of a byte stream (the probe position picture of data files).
// Byte 0 is the escape byte, the least frequent value of the input.
QByteArray encode(QByteArrayView input);

// Decodes into at most maxOutput bytes; false when the stream is cut inside a
// run or would produce more than maxOutput bytes.
bool decode(QByteArrayView bytes, qsizetype maxOutput, QByteArray &out);

} // namespace helixor::ByteRunCoder
