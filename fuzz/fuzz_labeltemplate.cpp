// libFuzzer target for the label template reader: any bytes are read whole or
// refused with a reason, never a crash or a hang, and a template that was
// read has every object inside its label.
#include "views/labels/LabelTemplate.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace helixor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LabelTemplate t;
    QString error;
    // No pictures beside a fuzzed template: a named image file is refused.
    const bool read =
        t.parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                QStringLiteral("/nonexistent-helixor-fuzz"), &error);
    if (!read) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QRectF label(QPointF(0, 0), t.designSize());
    for (const LabelObject &o : t.objects)
        if (!label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(o.rect))
            std::abort();
    return 0;
}
