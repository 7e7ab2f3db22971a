// Indication finding and crack grouping on a trace.

#include "trace/AngularTrace.h"

#include "core/AlloyClass.h"
#include "core/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace helixor
{

namespace
{

int calibrationMinimumHeight(int alloyClass)
{
    return alloyClass == 4 ? 30 : 100;
}

} // namespace

int CAngularTrace::MinimumChain(int alloyClass)
{
    return isAlloy6061(alloyClass) ? 3 : 2;
}

void CAngularTrace::MeasureIndication(CIndication &ind, int32_t start, int32_t end) const
{
    if (start < 0 || end >= m_count || start > end) {
        ind = CIndication{};
        return;
    }
    const int32_t *sm = m_smoothed.get();
    const int32_t base = std::max(sm[start], sm[end]);
    int32_t peak = start;
    for (int32_t p = start + 1; p <= end; ++p) {
        if (sm[p] > sm[peak])
            peak = p;
    }
    int32_t p = peak;
    while (p >= start && sm[p] >= base)
        --p;
    ind.leftBase = p;
    p = peak;
    while (p <= end && sm[p] >= base)
        ++p;
    ind.rightBase = p;

    ind.peakPosition = peak;
    ind.height = sm[peak] - base;
    const int32_t halfLevel = base + int32_t(ind.height * 0.5);
    p = peak;
    while (p >= start && sm[p] > halfLevel)
        --p;
    ind.leftHalf = p;
    p = peak;
    while (p <= end && sm[p] > halfLevel)
        ++p;
    ind.rightHalf = p;
    ind.width = (ind.rightHalf - ind.leftHalf) / 4;
    ind.base = base;
}

int CAngularTrace::FindIndications(bool calibrationMode, const CCalibrationResult *calibration,
                                   int alloyClass, Prompter &prompter)
{
    // Recording is stopped before any analysis; the lock only makes sure of it.
    std::lock_guard lock(m_mutex);
    m_indications.RemoveAll();
    if (m_first == m_last)
        return 0;
    Filter();

    const int32_t *f = m_filtered.get();
    const int32_t first = m_first;
    const int32_t last = m_last;
    double upper = 2.5;
    double lower = -2.5;
    if (calibrationMode) {
        const double n = last - first;
        double sum = 0.0;
        for (int32_t i = first; i < last; ++i)
            sum += f[i];
        const double mean = sum / n;
        double squares = 0.0;
        for (int32_t i = first; i < last; ++i) {
            const double d = f[i] - mean;
            squares += d * d;
        }
        const double spread = std::sqrt(squares / n);
        if (spread < 5.0) {
            prompter.showMessage(
                QStringLiteral("The signal for calibration standard is too low for "
                               "accurate detection. Please check the probe."),
                Prompter::Icon::Warning);
            return 0;
        }
        upper = mean + spread * 0.5;
        lower = mean - spread * 0.5;
    }

    // Acceptance rules, fixed for the whole scan.
    int32_t minimumHeight;
    int32_t widthLimit; // calibration mode: largest width; inspection: width must be below
    if (calibrationMode) {
        minimumHeight = calibrationMinimumHeight(alloyClass);
        widthLimit = kMaxCalibrationWidth;
    } else {
        const int32_t calHeight = calibration ? calibration->height : 0;
        const int32_t calWidth = calibration ? calibration->width : 0;
        if (alloyClass == 1) {
            minimumHeight = int32_t(calHeight * 0.3);
            widthLimit = std::max(calWidth + 5, 20);
        } else {
            minimumHeight = int32_t(calHeight * 0.25);
            widthLimit = std::max(calWidth + 8, 20);
        }
    }

    // For whole numbers x, x > u exactly when x > floor(u), and x <= l exactly
    // when x <= floor(l): the scan compares integers.
    const int64_t above = int64_t(std::floor(std::clamp(upper, -1e15, 1e15)));
    const int64_t atOrBelow = int64_t(std::floor(std::clamp(lower, -1e15, 1e15)));

    CIndication ind;
    int32_t i = first;
    while (i < last) {
        if (!(f[i] > above)) {
            ++i;
            continue;
        }
        int32_t k = i;
        while (k < last && f[k] > atOrBelow) // rising lobe and top
            ++k;
        if (k >= last)
            break;
        while (k < last && f[k] <= atOrBelow) // falling lobe
            ++k;
        if (k >= last)
            break;
        MeasureIndication(ind, i, k);
        const bool accept = calibrationMode ? ind.width <= widthLimit && ind.height >= minimumHeight
                                            : ind.height >= minimumHeight && ind.width < widthLimit;
        if (accept)
            m_indications.Add(ind);
        i = k + 1;
    }
    return m_indications.Count();
}

void CAngularTrace::NextTurnWindow(int32_t position, int32_t &low, int32_t &high) const
{
    int32_t t, a;
    TurnAndAngle(position + kPositionsPerTurn, t, a);
    const int32_t d = a * 360 / kPositionsPerTurn;
    const int32_t half = m_count / 2;
    if (d < 10)
        low = half + (t - 1) * kPositionsPerTurn + (d - 10 + 360) * 4;
    else
        low = half + t * kPositionsPerTurn + (d - 10) * 4;
    if (d + 10 >= 360)
        high = half + (t + 1) * kPositionsPerTurn + (d + 10 - 360) * 4;
    else
        high = half + t * kPositionsPerTurn + (d + 10) * 4;
}

// For each indication, the one that continues its chain on the next turn: the
// first later indication (in array order) whose peak lies in its window, or -1.
// A chain from indication b is b, next[b], next[next[b]], ...: scanning the later
// indications for the window, then on from the one found with its window, finds
// exactly these. Found for all indications at once with a minimum tree over the
// peak positions, filled from the end of the array: O(n log n) instead of a
// scan of every later indication for every indication.
std::vector<int32_t> CAngularTrace::ChainSuccessors() const
{
    const int32_t n = m_indications.Count();
    std::vector<int32_t> next(static_cast<size_t>(n), -1);
    std::vector<int32_t> peaks(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        peaks[size_t(i)] = m_indications[i].peakPosition;
    std::vector<int32_t> values = peaks;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const size_t m = values.size();
    size_t leaves = 1;
    while (leaves < m)
        leaves *= 2;
    // tree[leaves + v]: smallest index seen so far with the v-th peak value.
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> tree(2 * leaves, kNone);
    for (int32_t j = n - 1; j >= 0; --j) {
        int32_t low, high;
        NextTurnWindow(peaks[size_t(j)], low, high);
        size_t from = size_t(std::lower_bound(values.begin(), values.end(), low) - values.begin());
        size_t to = size_t(std::upper_bound(values.begin(), values.end(), high) - values.begin());
        int32_t found = kNone;
        for (from += leaves, to += leaves; from < to; from /= 2, to /= 2) {
            if (from & 1)
                found = std::min(found, tree[from++]);
            if (to & 1)
                found = std::min(found, tree[--to]);
        }
        if (found != kNone)
            next[size_t(j)] = found;
        size_t at =
            leaves + size_t(std::lower_bound(values.begin(), values.end(), peaks[size_t(j)]) -
                            values.begin());
        tree[at] = j; // every index inserted before is larger
        for (at /= 2; at >= 1; at /= 2)
            tree[at] = std::min(tree[2 * at], tree[2 * at + 1]);
    }
    return next;
}

int CAngularTrace::GroupIndications(int minimumChain)
{
    std::lock_guard lock(m_mutex);
    m_cracks.RemoveAll();
    const int count = m_indications.Count();
    const std::vector<int32_t> next = ChainSuccessors();
    // Every member of a chain starts a shorter chain of its own, wholly
    // contained in the chain of the member before it; only chains that no
    // other chain runs into stay cracks (a chain that does is either too short
    // or contained in the longer one, which comes first).
    std::vector<bool> continues(size_t(count), false);
    for (int32_t n : next) {
        if (n >= 0)
            continues[size_t(n)] = true;
    }
    // Chain lengths, from the end: a successor always comes later.
    std::vector<int32_t> length(size_t(count), 1);
    for (int j = count - 1; j >= 0; --j) {
        if (next[size_t(j)] >= 0)
            length[size_t(j)] = 1 + length[size_t(next[size_t(j)])];
    }
    // Chains that run into one another share their members, so the cracks can
    // hold far more members than there are indications. Without that, each
    // indication (two positions at least) is one member; a total beyond the
    // positions of the trace is no recording of a thread.
    int64_t members = 0;
    for (int b = 0; b < count; ++b) {
        if (!continues[size_t(b)] && length[size_t(b)] >= minimumChain)
            members += length[size_t(b)];
    }
    if (members > m_count)
        return -1;
    CDetectedCrack candidate;
    for (int b = 0; b < count; ++b) {
        const int n = length[size_t(b)];
        if (continues[size_t(b)] || n < minimumChain)
            continue;
        const CIndication &start = m_indications[b];
        candidate.members.clear();
        candidate.members.reserve(size_t(n));
        candidate.members.push_back(uint32_t(b));
        int32_t t0, a0;
        TurnAndAngle(start.peakPosition, t0, a0);
        int64_t angleSum = a0;
        int64_t heightSum = start.height;
        int64_t widthSum = start.width;
        int32_t lastTurn = t0;
        for (int32_t j = next[size_t(b)]; j >= 0; j = next[size_t(j)]) {
            const CIndication &member = m_indications[j];
            int32_t t, a;
            TurnAndAngle(member.peakPosition, t, a);
            lastTurn = t;
            // A chain that crosses angle 0 keeps its angles on one side of it.
            if (std::abs(a0 - a) > 180)
                angleSum += a0 < a ? -kPositionsPerTurn : kPositionsPerTurn;
            angleSum += a;
            heightSum += member.height;
            widthSum += member.width;
            candidate.members.push_back(uint32_t(j));
        }
        candidate.firstThread = t0;
        candidate.lastThread = lastTurn;
        const int64_t meanAngle = (angleSum / n) * 360 / kPositionsPerTurn;
        candidate.position = int32_t(((meanAngle % 360) + 360) % 360);
        candidate.height = int32_t(heightSum / n);
        candidate.width = int32_t(widthSum / n);
        m_cracks.Add(candidate);
    }
    return m_cracks.Count();
}

QString CAngularTrace::TooManyIndicationsMessage()
{
    return QStringLiteral("The recorded data has too many indications to group them into cracks. "
                          "Please check the probe and record again.");
}

QString CAngularTrace::CrackText(const CDetectedCrack &crack, int calibrationHeight)
{
    if (calibrationHeight != 0) {
        return QString::asprintf("Group of indications at position %d\u00b0, height: %d%% [%d], "
                                 "width: %d\u00b0, first thread: %d, last thread: %d\r\n",
                                 crack.position,
                                 int(int64_t(crack.height) * 100 / calibrationHeight), crack.height,
                                 crack.width, crack.firstThread, crack.lastThread);
    }
    return QString::asprintf("Group of indications at position %d\u00b0, height: %d, width: "
                             "%d\u00b0, first thread: %d, last thread: %d\r\n",
                             crack.position, crack.height, crack.width, crack.firstThread,
                             crack.lastThread);
}

} // namespace helixor
