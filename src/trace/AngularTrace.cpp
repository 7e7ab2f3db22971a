/*
 * Implements storage and recording for one helix trace in three equal-sized arrays: raw, smoothed
 * and filtered. Each array starts filled with -1, and the recorded range [first, last] starts
 * collapsed at the middle position. AddSample turns each angle sample into an unwrapped position
 * and fills the stretch from the previous sample with a line. Allocation, clearing, copying and
 * swapping take the recursive mutex, so those calls can nest. After a failed allocation the count
 * is 0, so the fills and bounds checks touch nothing.
 */
#include "trace/AngularTrace.h"

#include "core/Prompter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace helixor
{

namespace
{

// Returns null instead of throwing when memory runs out; TryAllocate turns that into an
// AllocationError.
std::unique_ptr<int32_t[]> allocateArray(int32_t count)
{
    // A zero-sized array is still a valid, distinct allocation.
    return std::unique_ptr<int32_t[]>(new (std::nothrow) int32_t[std::max(count, 1)]);
}

} // namespace

CAngularTrace::CAngularTrace()
{
    // The constructor has no Prompter, so a failure here shows only as Count() being 0.
    TryAllocate(kDefaultCount);
}

void CAngularTrace::FreeArrays()
{
    m_raw.reset();
    m_smoothed.reset();
    m_filtered.reset();
    m_count = 0;
    m_first = m_last = 0;
}

CAngularTrace::AllocationError CAngularTrace::TryAllocate(int32_t count)
{
    std::lock_guard lock(m_mutex);
    // Frees first, so any early return leaves all three arrays null and the count 0 rather than a
    // mix of old and new sizes.
    FreeArrays();
    // A count out of range is reported as the raw array failing.
    if (count < 0 || count > kMaxCount)
        return AllocationError::Raw;
    auto raw = allocateArray(count);
    if (!raw)
        return AllocationError::Raw;
    auto filtered = allocateArray(count);
    if (!filtered)
        return AllocationError::Filtered;
    auto smoothed = allocateArray(count);
    if (!smoothed)
        return AllocationError::Smoothed;
    // Nothing is stored until all three allocations succeed; on an early return the local pointers
    // free whatever was allocated.
    std::fill_n(raw.get(), count, kNoData);
    std::fill_n(filtered.get(), count, kNoData);
    std::fill_n(smoothed.get(), count, kNoData);
    m_raw = std::move(raw);
    m_filtered = std::move(filtered);
    m_smoothed = std::move(smoothed);
    m_count = count;
    // For 144000 positions, first = last = 72000, which is turn 0, angle 0.
    m_first = m_last = count / 2;
    return AllocationError::None;
}

QString CAngularTrace::AllocationMessage(AllocationError error)
{
    switch (error) {
    case AllocationError::None:
        return {};
    case AllocationError::Raw:
        return QStringLiteral("Error allocating memory for the thread data array.");
    case AllocationError::Filtered:
        return QStringLiteral("Error allocating memory for the filtered thread data array.");
    case AllocationError::Smoothed:
        return QStringLiteral("Error allocating memory for the smoothed thread data array.");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

bool CAngularTrace::Allocate(int32_t count, Prompter &prompter)
{
    const AllocationError error = TryAllocate(count);
    if (error == AllocationError::None)
        return true;
    prompter.showMessage(AllocationMessage(error), Prompter::Icon::Error);
    return false;
}

void CAngularTrace::Clear()
{
    std::lock_guard lock(m_mutex);
    std::fill_n(m_raw.get(), m_count, kNoData);
    std::fill_n(m_smoothed.get(), m_count, kNoData);
    std::fill_n(m_filtered.get(), m_count, kNoData);
    m_previousAngle = kNoAngle;
    m_first = m_last = m_count / 2;
    m_turn = 0;
    m_indications.RemoveAll();
    m_cracks.RemoveAll();
}

void CAngularTrace::ClearForRead(int32_t from, int32_t to)
{
    std::lock_guard lock(m_mutex);
    from = std::clamp(from, 0, m_count);
    to = std::clamp(to, from, m_count);
    // With count 10, from 3 and to 7, raw[3..6] is kept while 0..2 and 7..9 become -1; clamping to
    // to at least from keeps the two filled ranges apart.
    std::fill(m_raw.get(), m_raw.get() + from, kNoData);
    std::fill(m_raw.get() + to, m_raw.get() + m_count, kNoData);
    std::fill_n(m_smoothed.get(), m_count, kNoData);
    std::fill_n(m_filtered.get(), m_count, kNoData);
    m_previousAngle = kNoAngle;
    m_first = m_last = m_count / 2;
    m_turn = 0;
    m_indications.RemoveAll();
    m_cracks.RemoveAll();
}

void CAngularTrace::TakeFrom(CAngularTrace &other)
{
    if (this == &other)
        return;
    std::scoped_lock lock(m_mutex, other.m_mutex);
    std::swap(m_raw, other.m_raw);
    std::swap(m_smoothed, other.m_smoothed);
    std::swap(m_filtered, other.m_filtered);
    std::swap(m_count, other.m_count);
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    std::swap(m_previousAngle, other.m_previousAngle);
    std::swap(m_turn, other.m_turn);
    std::swap(m_indications, other.m_indications);
    std::swap(m_cracks, other.m_cracks);
    // The reading mode is copied, not swapped, so other keeps the mode it had.
    m_readRaw = other.m_readRaw;
}

bool CAngularTrace::CopyFrom(const CAngularTrace &other, Prompter &prompter)
{
    if (this == &other)
        return true;
    // Both locks, in a fixed order, so two threads copying in opposite
    // directions cannot deadlock.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    // Allocate locks m_mutex again, which the recursive mutex permits. On failure this trace is
    // left empty with count 0, not unchanged.
    if (!Allocate(other.m_count, prompter))
        return false;
    std::copy_n(other.m_raw.get(), m_count, m_raw.get());
    std::copy_n(other.m_smoothed.get(), m_count, m_smoothed.get());
    std::copy_n(other.m_filtered.get(), m_count, m_filtered.get());
    m_readRaw = other.m_readRaw;
    m_previousAngle = other.m_previousAngle;
    m_turn = other.m_turn;
    m_first = other.m_first;
    m_last = other.m_last;
    m_indications.CopyFrom(other.m_indications);
    m_cracks.CopyFrom(other.m_cracks);
    return true;
}

bool CAngularTrace::SetFirstLast(int32_t first, int32_t last)
{
    std::lock_guard lock(m_mutex);
    // This only matters when count is 0: the pair (0, 0) would fail last < count but is accepted
    // as the empty trace.
    const bool empty = first == m_count / 2 && last == m_count / 2;
    if (!empty && (first < 0 || last < first || last >= m_count))
        return false;
    m_first = first;
    m_last = last;
    return true;
}

void CAngularTrace::SetValue(int32_t position, int32_t value)
{
    std::lock_guard lock(m_mutex);
    if (position < 0 || position >= m_count)
        return;
    StoreRaw(position, value);
}

int32_t CAngularTrace::ValueAt(int32_t position) const
{
    // Reads without the lock, as the class allows; the bounds check still keeps the read inside
    // the array.
    if (position < 0 || position >= m_count)
        return kNoData;
    return m_readRaw ? m_raw[position] : m_filtered[position];
}

void CAngularTrace::AddSample(int32_t signal, int32_t angle)
{
    // Checked before locking because it reads no shared state.
    if (angle < 0 || angle >= kPositionsPerTurn)
        return;
    std::lock_guard lock(m_mutex);
    // On the first sample after a clear, the previous angle is this angle, so the turn stays and
    // the stretch is one position.
    if (m_previousAngle == kNoAngle)
        m_previousAngle = angle;

    const int32_t oldTurn = m_turn;
    // A jump of more than half a turn counts as crossing angle 0. For example, going from 1430 to
    // 5 differs by 1425 > 720, so the turn goes up one; going from 5 to 1430 moves it down one.
    if (std::abs(m_previousAngle - angle) > kPositionsPerTurn / 2)
        m_turn += m_previousAngle > angle ? 1 : -1;

    // 64-bit positions: the turn count of a runaway recording must not wrap.
    const int64_t half = m_count / 2;
    const int64_t newPosition = int64_t(m_turn) * kPositionsPerTurn + half + angle;
    // Uses the turn from before this sample. With count 144000, moving from angle 1430 in turn 0
    // to angle 5 in turn 1 gives 73430 and 73445, so 16 positions are written.
    const int64_t previousPosition = int64_t(oldTurn) * kPositionsPerTurn + half + m_previousAngle;
    // Reads raw or filtered according to ReadRaw; a previous position outside the array counts as
    // no data.
    const int32_t previousValue = previousPosition >= 0 && previousPosition < m_count
                                      ? ValueAt(int32_t(previousPosition))
                                      : kNoData;

    int64_t start, end;
    int32_t startValue, endValue;
    // Orders the ends so start < end while each end keeps its own value.
    if (newPosition > previousPosition) {
        start = previousPosition;
        startValue = previousValue;
        end = newPosition;
        endValue = signal;
    } else {
        start = newPosition;
        startValue = signal;
        end = previousPosition;
        endValue = previousValue;
    }

    // Only the part of the stretch inside the array is written.
    const int64_t from = std::max<int64_t>(start, 0);
    const int64_t to = std::min<int64_t>(end, int64_t(m_count) - 1);
    // If either end is 0 or lacks data, or the stretch is a single position, the new signal is
    // written flat instead of interpolated.
    if (startValue <= 0 || endValue <= 0 || start == end) {
        for (int64_t p = from; p <= to; ++p)
            StoreRaw(int32_t(p), signal);
    } else {
        // Going from 100 at 73430 to 160 at 73445 gives a slope of 4, so position 73435 gets 120.
        const double slope = double(endValue - startValue) / double(end - start);
        for (int64_t p = from; p <= to; ++p)
            StoreRaw(int32_t(p), int32_t(double(p - start) * slope + startValue));
    }
    m_previousAngle = angle;
}

void CAngularTrace::TurnAndAngle(int32_t position, int32_t &turn, int32_t &angle) const
{
    const int32_t offset = position - m_count / 2;
    // Floor division: positions below the middle belong to negative turns.
    turn = offset >= 0 ? offset / kPositionsPerTurn
                       : -((-offset + kPositionsPerTurn - 1) / kPositionsPerTurn);
    angle = offset - turn * kPositionsPerTurn;
}

int32_t CAngularTrace::AngleDegrees(int32_t position) const
{
    int32_t turn, angle;
    TurnAndAngle(position, turn, angle);
    // Integer division rounds down, so quarter-degree angle 1439 gives 359.
    return angle * 360 / kPositionsPerTurn;
}

} // namespace helixor
