#pragma once

#include "trace/CalibrationResult.h"
#include "trace/DetectedCrack.h"
#include "trace/Indication.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace helixor
{

class Prompter;

// One recorded helix trace: the probe signal laid out along the thread at
// quarter-degree resolution, with its smoothed and filtered forms and the
// indications and cracks found in it.
//
// Position p is turn t, angle a (quarter degrees 0..1439) with
// p = count / 2 + t * 1440 + a, so turn 0 angle 0 sits in the middle of the array
// and the probe may move half the capacity either way from where recording began.
//
// The acquisition thread writes through AddSample/SetValue while the window
// thread reads; every write and every whole-array operation holds Mutex(), which
// is recursive because locking operations call each other. ValueAt does not
// lock: its readers accept a value being replaced under them.
//
// The arrays are allocated once at full capacity so that recording never
// allocates.
class CAngularTrace
{
public:
    static constexpr int32_t kDefaultCount = 144000; // 100 turns
    static constexpr int32_t kPositionsPerTurn = 1440;
    static constexpr int32_t kNoAngle = 1000000;
    static constexpr int32_t kNoData = -1;
    // Largest capacity Allocate accepts (ten times what recording uses); keeps a
    // damaged count from a file from asking for gigabytes.
    static constexpr int32_t kMaxCount = 10 * kDefaultCount;
    // Moving average length used by Filter, positions (5 degrees).
    static constexpr int32_t kSmoothingWindow = 20;
    // Filter difference reach each side, positions (5 degrees).
    static constexpr int32_t kFilterOffset = 20;
    // Largest calibration crack width, whole degrees.
    static constexpr int32_t kMaxCalibrationWidth = 30;
    // Least number of indications in the calibration crack.
    static constexpr int kMinCalibrationIndications = 5;
    // Indications a calibration crack chain needs, whatever the alloy.
    static constexpr int kCalibrationChain = 3;

    enum class AllocationError { None, Raw, Filtered, Smoothed };

    // Empty trace of kDefaultCount positions. Count() is 0 if memory ran out.
    CAngularTrace();
    CAngularTrace(const CAngularTrace &) = delete;
    CAngularTrace &operator=(const CAngularTrace &) = delete;

    // Frees and reallocates the three arrays with count entries, all -1, and
    // sets first = last = count / 2. On failure every array is freed, count is
    // 0, the matching message is shown and false returned.
    bool Allocate(int32_t count, Prompter &prompter);
    // The same without a message; tells which array could not be allocated.
    AllocationError TryAllocate(int32_t count);
    static QString AllocationMessage(AllocationError error);

    // Empties the trace for a new recording: arrays -1, no previous angle,
    // turn 0, first = last = count / 2, no indications or cracks.
    void Clear();
    // Clear() for a reader that writes the raw positions [from, to) itself
    // next: those are left as they are instead of being set to -1 first.
    void ClearForRead(int32_t from, int32_t to);
    // Becomes a copy of other (capacity, arrays, recording state, results).
    bool CopyFrom(const CAngularTrace &other, Prompter &prompter);
    // Becomes what other is, as CopyFrom would, by exchanging the arrays
    // instead of copying them: other is left with this trace's old arrays,
    // range and results (a trace that files are read into, to be read into
    // again). Never allocates, so it cannot fail.
    void TakeFrom(CAngularTrace &other);

    // Stores a raw value; ignored outside [0, count). Writing where raw was -1
    // widens [first, last] to include the position.
    void SetValue(int32_t position, int32_t value);
    // Raw value (or filtered when ReadRaw() is false); -1 outside [0, count).
    int32_t ValueAt(int32_t position) const;
    // Records one sample: signal in counts, angle in quarter degrees 0..1439
    // relative to where recording began. Follows the probe across angle 0 into
    // the next or previous turn and fills the positions skipped since the last
    // sample by a straight line. Samples with an angle outside 0..1439 are
    // dropped.
    void AddSample(int32_t signal, int32_t angle);

    // Inverse of the position formula; the angle is always 0..1439.
    void TurnAndAngle(int32_t position, int32_t &turn, int32_t &angle) const;
    int32_t PositionOf(int32_t turn, int32_t angle) const
    {
        return m_count / 2 + turn * kPositionsPerTurn + angle;
    }
    // Angle of a position in whole degrees, 0..359.
    int32_t AngleDegrees(int32_t position) const;
    bool HasData() const { return m_first != m_last; }

    // --- Signal processing. Each holds the lock for its whole run.

    // Moving average of raw into smoothed over window positions. The average
    // runs over the whole capacity, so any -1 inside a window gives -1. A window
    // of 1 or less copies raw into smoothed and filtered instead.
    void Smooth(int32_t window);
    // Smooth(20), then the difference filter over the recorded range:
    // filtered[i] = smoothed[i + 20] - smoothed[i - 20], 0 where either is -1 or
    // too near the ends. Outside [first, last) filtered is left as it was.
    void Filter();
    // Writes "Position, Raw Data, Smoothed Data, Filtered Data" and one line per
    // recorded position with a signal above 0. False if the file cannot be
    // written; an existing file is then left as it was.
    bool ExportCsv(const QString &path) const;
    // File types offered when asking where to export: CSV, text, all files.
    static QString CsvFileFilter()
    {
        return QStringLiteral("CSV Files (*.csv);;Text Files (*.txt);;All Files (*.*)");
    }

    // --- Detection

    // Smooths and filters, then finds the bumps of the filtered signal and
    // keeps those whose measures pass the thresholds of the mode and alloy
    // class. Calibration mode takes its thresholds from the spread of the
    // signal and says so through prompter when it is too low. Returns the number
    // of indications kept; the indication array holds them in scan order.
    int FindIndications(bool calibrationMode, const CCalibrationResult *calibration, int alloyClass,
                        Prompter &prompter);
    // Measures the bump between start and end on the smoothed array.
    void MeasureIndication(CIndication &indication, int32_t start, int32_t end) const;
    // Window (inclusive) where the feature at position is looked for one turn
    // later: 10 whole degrees either side of the same angle.
    void NextTurnWindow(int32_t position, int32_t &low, int32_t &high) const;
    // Chains indications recurring turn after turn at about the same angle into
    // cracks of at least minimumChain members; returns the number of cracks, or
    // -1 (and no cracks) when the cracks would hold more members than the trace
    // has positions, which no recording of a thread comes near.
    int GroupIndications(int minimumChain);
    // Shown when GroupIndications gives up on a trace.
    static QString TooManyIndicationsMessage();
    // Indications a crack needs for an alloy class: 3 for classes 1 and 3, else 2.
    static int MinimumChain(int alloyClass);
    // One line describing a crack, with its height as a share of the
    // calibration crack when calibrationHeight is not 0.
    static QString CrackText(const CDetectedCrack &crack, int calibrationHeight);

    // --- Calibration standard

    // Finds the single crack of a calibration standard recording and checks it.
    // On success result holds its height, width and baseline; on failure the
    // reason was shown through prompter and false is returned.
    bool EvaluateCalibration(CCalibrationResult &result, int alloyClass, Prompter &prompter);

    // Plain access for the data file and the views. Callers that read or write
    // the arrays while a recording may run hold Mutex().
    std::recursive_mutex &Mutex() const { return m_mutex; }
    int32_t Count() const { return m_count; }
    int32_t First() const { return m_first; }
    int32_t Last() const { return m_last; }
    // Sets the recorded range; refused unless 0 <= first <= last < count (or
    // both count / 2 for an empty trace).
    bool SetFirstLast(int32_t first, int32_t last);
    int32_t *Raw() { return m_raw.get(); }
    const int32_t *Raw() const { return m_raw.get(); }
    int32_t *Smoothed() { return m_smoothed.get(); }
    const int32_t *Smoothed() const { return m_smoothed.get(); }
    int32_t *Filtered() { return m_filtered.get(); }
    const int32_t *Filtered() const { return m_filtered.get(); }
    bool ReadRaw() const { return m_readRaw; }
    void SetReadRaw(bool readRaw) { m_readRaw = readRaw; }
    int32_t PreviousAngle() const { return m_previousAngle; }
    void SetPreviousAngle(int32_t angle) { m_previousAngle = angle; }
    int32_t Turn() const { return m_turn; }
    void SetTurn(int32_t turn) { m_turn = turn; }
    CIndicationArray &Indications() { return m_indications; }
    const CIndicationArray &Indications() const { return m_indications; }
    CDetectedCrackArray &Cracks() { return m_cracks; }
    const CDetectedCrackArray &Cracks() const { return m_cracks; }

private:
    // For each indication, the index of the next member of a chain through it
    // (the first later indication in its next-turn window), or -1.
    std::vector<int32_t> ChainSuccessors() const;
    void FreeArrays();
    // SetValue for callers that already hold the lock and checked the range.
    void StoreRaw(int32_t position, int32_t value)
    {
        if (m_raw[position] == kNoData) {
            if (position < m_first)
                m_first = position;
            if (position > m_last)
                m_last = position;
        }
        m_raw[position] = value;
    }

    mutable std::recursive_mutex m_mutex;
    int32_t m_first = 0;
    int32_t m_last = 0;
    CIndicationArray m_indications;
    CDetectedCrackArray m_cracks;
    std::unique_ptr<int32_t[]> m_raw;
    std::unique_ptr<int32_t[]> m_smoothed;
    std::unique_ptr<int32_t[]> m_filtered;
    int32_t m_count = 0;
    bool m_readRaw = true;
    int32_t m_previousAngle = kNoAngle;
    int32_t m_turn = 0;
};

} // namespace helixor
