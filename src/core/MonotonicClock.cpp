/*
 * Reads the steady clock as whole milliseconds and sleeps the calling thread; zero or negative
 * durations return at once.
 */
#include "core/MonotonicClock.h"

#include <chrono>
#include <thread>

namespace helixor
{

qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace helixor
