// Finding and checking the crack of a calibration standard recording.

#include "trace/AngularTrace.h"

#include "core/Prompter.h"

namespace helixor
{

bool CAngularTrace::EvaluateCalibration(CCalibrationResult &result, int alloyClass,
                                        Prompter &prompter)
{
    // Held through the whole evaluation; FindIndications and GroupIndications lock again, which
    // the recursive mutex allows.
    std::lock_guard lock(m_mutex);
    // Alloy class 4 accepts a crack height from 30; every other class needs 100.
    const int minimumHeight = alloyClass == 4 ? 30 : 100;
    // Only the crack measures are zeroed, so a failed evaluation keeps the sensor ranges and
    // frequency.
    result.Clear();

    // A signal too weak to measure is reported by FindIndications; the count
    // check below then fails with no indications.
    FindIndications(true, nullptr, alloyClass, prompter);
    // The chain length is 3 for every alloy class, and -1 means grouping gave up.
    const int cracks = GroupIndications(kCalibrationChain);
    if (cracks < 0) {
        prompter.showMessage(TooManyIndicationsMessage(), Prompter::Icon::Warning);
        return false;
    }
    // Both no crack and several cracks fail here, with the count named in the message.
    if (cracks != 1) {
        prompter.showMessage(
            QString::asprintf("Detected %d cracks in the calibration standard, there should only "
                              "be a single crack. Please check the calibration standard and probe "
                              "to make sure that there is no contamination.",
                              cracks),
            Prompter::Icon::Warning);
        return false;
    }

    const CDetectedCrack *crack = nullptr;
    for (const CDetectedCrack &c : m_cracks) {
        // Keeps the crack with the most members; since exactly one crack was found, this is that
        // crack.
        if (!crack || c.MemberCount() > crack->MemberCount())
            crack = &c;
    }
    if (!crack) {
        prompter.showMessage(QStringLiteral("Could not find the calibration crack information. "
                                            "Please try calibration again."),
                             Prompter::Icon::Warning);
        return false;
    }

    const int n = crack->MemberCount();
    if (n < kMinCalibrationIndications) {
        prompter.showMessage(
            QString::asprintf("Detected %d indications in the calibration crack, there should be "
                              "at least %d. Please run calibration again, make sure that you start "
                              "with the probe all the way in the standard and you back it all the "
                              "way out when recording trace.",
                              n, kMinCalibrationIndications),
            Prompter::Icon::Warning);
        return false;
    }

    // The turns in the middle of the chain: the probe is fully engaged there,
    // unlike at the ends of the standard.
    int64_t height = 0, width = 0, baseline = 0;
    // Averages the three members around the middle of the chain. With 7 members m runs 2, 3, 4,
    // and with 5 members it runs 1, 2, 3.
    for (int m = n / 2 - 1; m <= n / 2 + 1; ++m) {
        const uint32_t index = crack->members[size_t(m)];
        // A member index past the indication array is skipped.
        if (index >= uint32_t(m_indications.Count()))
            continue;
        const CIndication &ind = m_indications[int(index)];
        height += ind.height;
        width += ind.width;
        baseline += ind.base;
    }
    // Integer division truncates, so heights 160, 170 and 171 give 501 / 3 = 167.
    result.height = int32_t(height / 3);
    result.width = int32_t(width / 3);
    result.baseline = int32_t(baseline / 3);

    // Width is checked before height, so a crack failing both reports only its width.
    if (result.width > kMaxCalibrationWidth) {
        prompter.showMessage(
            QString::asprintf("Detected calibration crack width of %d\u00b0, the calibration crack "
                              "should be less than %d\u00b0. Please run calibration again, make "
                              "sure that the probe and calibration standard are clean.",
                              result.width, kMaxCalibrationWidth),
            Prompter::Icon::Warning);
        return false;
    }
    if (result.height < minimumHeight) {
        prompter.showMessage(
            QString::asprintf("Detected calibration crack height of %d, the calibration crack "
                              "height should be greater than %d. Please run calibration again, "
                              "make sure that the probe and calibration standard are clean.",
                              result.height, minimumHeight),
            Prompter::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace helixor
