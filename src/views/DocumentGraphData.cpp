/*
 * Builds GraphData snapshots of the open document for the trace display. baseData copies display
 * settings and calibration details, but the trace, the sweeps and the probe positions are held as
 * pointers into the document rather than as copies. fromDocument decodes every depth picture on
 * each call. DocumentGraphSource::graphData reuses images decoded on its previous call, matched by
 * their JPEG bytes. Its setters write straight back into the document.
 */
#include "views/DocumentGraphData.h"

#include "core/FrequencySweepData.h"
#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "document/KTMeasurement.h"
#include "trace/AngularTrace.h"

#include <algorithm>

namespace helixor
{

namespace
{

GraphData baseData(CHelixorDoc &doc, const GraphLiveValues &live)
{
    const InspectionContent &content = doc.content();
    const DocumentFields &f = content.fields;
    GraphData d;
    d.displayType = f.displayType;
    d.dataSource = f.dataSource;
    // A data source of 1 selects the calibration trace, and any other value selects the inspection
    // trace.
    d.trace = f.dataSource == 1 ? &content.calibrationTrace : &content.inspectionTrace;
    d.zoom = f.zoom;
    d.baselineRemoval = f.baselineRemoval;
    d.scrollPosition = f.displayScrollPosition;
    d.calibrationValid = content.calibrationResult.IsValid();
    d.calibrationHeight = content.calibrationResult.height;
    d.calibrationShortText = content.calibrationResult.Text(true);
    d.probeModel = f.probeModel;
    d.threadType = f.threadType;
    d.probeSerialNumber = f.probeSerialNumber;
    d.calibrationStandardSerialNumber = f.calibrationStandardSerialNumber;
    d.calibratedByName = f.calibratedByName;
    d.live = live;
    d.sweep = &content.frequencySweep;
    d.baselineSweep = &doc.baselineSweep();
    d.probePosition = &content.probePosition;
    d.videoProbePosition = &doc.secondProbePosition();
    return d;
}

} // namespace

QString measurementCaption(const CKTMeasurement &m)
{
    if (m.type == 1)
        return QStringLiteral("Position: ") + m.positionText() + QStringLiteral("\nDescription: ") +
               m.description;
    return QStringLiteral("Depth: %1\nCondition: %2\nLocation: %3\nDescription: %4")
        .arg(m.depthText(), CKTMeasurement::conditionName(m.condition),
             CKTMeasurement::locationName(m.location), m.description);
}

std::vector<GraphPicture> depthPictures(CHelixorDoc &doc)
{
    std::vector<GraphPicture> pictures;
    // All entries of list 0 come before those of list 2.
    for (int list : {0, 2}) {
        for (const CKTMeasurement &m : doc.depthMeasurements(list).entries) {
            GraphPicture picture;
            // A measurement without a picture still gets an entry with a null image and its
            // caption.
            if (m.hasPicture())
                picture.image = QImage::fromData(m.jpegPicture, "JPG");
            picture.caption = measurementCaption(m);
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

GraphData fromDocument(CHelixorDoc &doc, const GraphLiveValues &live)
{
    GraphData d = baseData(doc, live);
    if (d.displayType == 6)
        d.pictures = depthPictures(doc);
    return d;
}

GraphData DocumentGraphSource::graphData() const
{
    // An empty live callback yields default-constructed live values.
    GraphData d = baseData(m_doc, m_live ? m_live() : GraphLiveValues{});
    d.history = m_history;
    if (d.displayType != 6)
        return d;
    // The cache is rebuilt on every call, so images of measurements that have gone are dropped and
    // only the current pictures are kept.
    std::vector<Decoded> kept;
    for (int list : {0, 2}) {
        for (const CKTMeasurement &m : m_doc.depthMeasurements(list).entries) {
            GraphPicture picture;
            picture.caption = measurementCaption(m);
            if (m.hasPicture()) {
                // A match needs byte-for-byte equal JPEG data. Otherwise the picture is decoded
                // afresh.
                auto it = std::find_if(m_decoded.begin(), m_decoded.end(),
                                       [&](const Decoded &x) { return x.jpeg == m.jpegPicture; });
                picture.image =
                    it != m_decoded.end() ? it->image : QImage::fromData(m.jpegPicture, "JPG");
                kept.push_back({m.jpegPicture, picture.image});
            }
            d.pictures.push_back(std::move(picture));
        }
    }
    // m_decoded is mutable because graphData is const, yet it updates the cache.
    m_decoded = std::move(kept);
    return d;
}

void DocumentGraphSource::setBaselineRemoval(double value)
{
    m_doc.setBaselineRemoval(value);
}

void DocumentGraphSource::setScrollPosition(int position)
{
    m_doc.fields().displayScrollPosition = position;
}

bool DocumentGraphSource::acquisitionRunning() const
{
    // It is false when no live callback is set.
    return m_live && m_live().acquisitionRunning;
}

} // namespace helixor
