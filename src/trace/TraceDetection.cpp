// Indication finding and crack grouping on a trace.

#include "trace/AngularTrace.h"

#include "core/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace helixor
{

namespace
{

// Alloy classes 1 and 3 (alloy 6061) get stricter rules and softer wording.
bool isAlloy6061(int alloyClass)
{
    return alloyClass == 1 || alloyClass == 3;
}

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

int CAngularTrace::GroupIndications(int minimumChain)
{
    std::lock_guard lock(m_mutex);
    m_cracks.RemoveAll();
    const int count = m_indications.Count();
    CDetectedCrack candidate;
    candidate.members.reserve(64);
    for (int b = 0; b < count; ++b) {
        const CIndication &start = m_indications[b];
        candidate.members.clear();
        candidate.members.push_back(uint32_t(b));
        int32_t t0, a0;
        TurnAndAngle(start.peakPosition, t0, a0);
        int64_t angleSum = a0;
        int64_t heightSum = start.height;
        int64_t widthSum = start.width;
        int32_t lastTurn = t0;
        int32_t low, high;
        NextTurnWindow(start.peakPosition, low, high);
        for (int j = b + 1; j < count; ++j) {
            const CIndication &next = m_indications[j];
            if (next.peakPosition < low || next.peakPosition > high)
                continue;
            int32_t t, a;
            TurnAndAngle(next.peakPosition, t, a);
            lastTurn = t;
            // A chain that crosses angle 0 keeps its angles on one side of it.
            if (std::abs(a0 - a) > 180)
                angleSum += a0 < a ? -kPositionsPerTurn : kPositionsPerTurn;
            angleSum += a;
            heightSum += next.height;
            widthSum += next.width;
            candidate.members.push_back(uint32_t(j));
            NextTurnWindow(next.peakPosition, low, high);
        }
        const int n = candidate.MemberCount();
        if (n < minimumChain)
            continue;
        candidate.firstThread = t0;
        candidate.lastThread = lastTurn;
        const int64_t meanAngle = (angleSum / n) * 360 / kPositionsPerTurn;
        candidate.position = int32_t(((meanAngle % 360) + 360) % 360);
        candidate.height = int32_t(heightSum / n);
        candidate.width = int32_t(widthSum / n);
        m_cracks.Add(candidate);
    }

    // Every later member of a chain starts a shorter chain of its own; drop the
    // chains wholly contained in an earlier one.
    for (int a = 0; a < m_cracks.Count(); ++a) {
        const CDetectedCrack &keep = m_cracks[a];
        for (int b = a + 1; b < m_cracks.Count();) {
            const CDetectedCrack &other = m_cracks[b];
            const bool contained = other.MemberCount() <= keep.MemberCount() &&
                                   std::all_of(other.members.begin(), other.members.end(),
                                               [&](uint32_t m) { return keep.HasMember(m); });
            if (contained)
                m_cracks.RemoveAt(b);
            else
                ++b;
        }
    }
    return m_cracks.Count();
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
