// libFuzzer target for the sample stream: any bytes decode into whole frames
// with values in their ranges or are dropped, and the decoder never reads past
// its ring.
#include "devices/FrameReader.h"
#include "devices/SampleFrame.h"

#include <cstdint>
#include <cstdlib>

using namespace helixor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FrameReader reader;
    for (size_t i = 0; i < size; ++i) {
        SampleFrame frame;
        if (!reader.push(data[i], frame))
            continue;
        // Seven signal bits and three more, with a stray end bit at most 1151.
        if (frame.signal < 0 || frame.signal > 1151 || frame.x < 0 || frame.x > 4095 ||
            frame.y < 0 || frame.y > 4095)
            std::abort();
        const float degrees = positionAngleDegrees(frame.x, frame.y, 0, 4095, 0, 4095);
        if (!(degrees >= 0.0f && degrees < 360.0f))
            std::abort();
        const int q = quarterDegrees(degrees);
        if (q < 0 || q >= 1440)
            std::abort();
    }
    return 0;
}
