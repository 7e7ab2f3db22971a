/*
 * Moves a calibration between the application's kept copy and a document: copyInto fills a
 * document, takeFrom keeps a document's whole calibration, and takePositionFrom keeps only the
 * position sensor's record and its ranges.
 */
#include "document/LastCalibration.h"

#include "document/DocumentFields.h"
#include "document/HelixorDoc.h"

namespace helixor
{

LastCalibration::LastCalibration(Prompter &prompter) : m_prompter(prompter) {}

bool LastCalibration::copyInto(CHelixorDoc &doc) const
{
    // Only the trace copy can fail; its result is returned after the remaining values are copied
    // anyway.
    const bool traceCopied = doc.calibrationTrace().CopyFrom(m_trace, m_prompter);
    doc.calibrationResult() = m_result;
    doc.frequencySweep() = m_sweep;
    doc.probePosition().CopyFrom(m_position);
    DocumentFields &f = doc.fields();
    f.calibrationValues = m_values;
    f.probeModel = m_probeModel;
    return traceCopied;
}

bool LastCalibration::takeFrom(CHelixorDoc &doc)
{
    const bool traceCopied = m_trace.CopyFrom(doc.calibrationTrace(), m_prompter);
    m_result = doc.calibrationResult();
    m_sweep = doc.frequencySweep();
    m_position.CopyFrom(doc.probePosition());
    m_values = doc.fields().calibrationValues;
    m_probeModel = doc.fields().probeModel;
    return traceCopied;
}

void LastCalibration::takePositionFrom(CHelixorDoc &doc)
{
    m_position.CopyFrom(doc.probePosition());
    m_result.TakeRangesFrom(doc.calibrationResult());
}

} // namespace helixor
