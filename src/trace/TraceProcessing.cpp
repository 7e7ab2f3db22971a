// Smoothing, the difference filter and the CSV export of a trace.

#include "trace/AngularTrace.h"

#include "core/FileAccess.h"

#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace helixor
{

namespace
{

// Moving average over raw[i - h .. i + h - 1] for h <= i < count - h. A running
// sum and a count of "no data" entries in the window give the same values as
// summing each window afresh. The sum is 64-bit: values read from a file need
// not be instrument counts. Window is a template argument for the usual
// window so that the division becomes a multiplication.
template <typename Window>
void movingAverage(const int32_t *raw, int32_t *smoothed, int32_t count, int32_t h, Window window)
{
    int64_t sum = 0;
    int32_t missing = 0;
    for (int32_t j = 0; j < 2 * h; ++j) {
        sum += raw[j];
        missing += raw[j] == CAngularTrace::kNoData;
    }
    const int32_t end = count - h;
    for (int32_t i = h;; ++i) {
        smoothed[i] = missing ? CAngularTrace::kNoData : int32_t(sum / window);
        if (i + 1 >= end)
            break;
        const int32_t in = raw[i + h];
        const int32_t out = raw[i - h];
        sum += int64_t(in) - out;
        missing += (in == CAngularTrace::kNoData) - (out == CAngularTrace::kNoData);
    }
}

} // namespace

void CAngularTrace::Smooth(int32_t window)
{
    std::lock_guard lock(m_mutex);
    const int32_t *raw = m_raw.get();
    int32_t *smoothed = m_smoothed.get();
    if (window <= 1) {
        std::copy_n(raw, m_count, m_filtered.get());
        std::copy_n(raw, m_count, smoothed);
        return;
    }
    const int32_t h = window / 2;
    if (int64_t(m_count) - h <= h)
        return;
    if (window == kSmoothingWindow)
        movingAverage(raw, smoothed, m_count, h,
                      std::integral_constant<int64_t, kSmoothingWindow>{});
    else
        movingAverage(raw, smoothed, m_count, h, int64_t(window));
}

void CAngularTrace::Filter()
{
    std::lock_guard lock(m_mutex);
    Smooth(kSmoothingWindow);
    if (m_count == 0)
        return;
    const int32_t *smoothed = m_smoothed.get();
    int32_t *filtered = m_filtered.get();
    const int32_t first = m_first;
    const int32_t last = m_last;
    // [first, last) is zeroed and then differenced where the reach allows; one
    // branch-free pass over the middle does both.
    const int32_t from = std::min(first + kFilterOffset, last);
    const int32_t to = std::max(last - kFilterOffset, from);
    std::fill(filtered + first, filtered + from, 0);
    for (int32_t i = from; i < to; ++i) {
        const int32_t after = smoothed[i + kFilterOffset];
        const int32_t before = smoothed[i - kFilterOffset];
        filtered[i] = (after >= 0 && before >= 0) ? after - before : 0;
    }
    std::fill(filtered + to, filtered + last, 0);
}

bool CAngularTrace::ExportCsv(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    text.reserve(64 + 24 * (m_last - m_first + 1));
    text.append("Position, Raw Data, Smoothed Data, Filtered Data\n");
    char line[64];
    for (int32_t i = m_first; i <= m_last && i < m_count; ++i) {
        if (m_raw[i] <= 0)
            continue;
        const int n = std::snprintf(line, sizeof line, "%d, %d,%d,%d\n", i, m_raw[i], m_smoothed[i],
                                    m_filtered[i]);
        text.append(line, n);
    }
    if (file.write(text) != text.size())
        return false;
    return FileAccess::commit(file);
}

} // namespace helixor
