#pragma once

#include "views/GraphSource.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <vector>

namespace helixor
{

class CHelixorDoc;
struct CKTMeasurement;

// The trace display's data taken from the open document. live supplies the
// instrument's live values (none when it is empty). Pictures are decoded only
// for the images display.
GraphData fromDocument(CHelixorDoc &doc, const GraphLiveValues &live = {});

// The pictures of depth lists A then C with their captions, decoded.
std::vector<GraphPicture> depthPictures(CHelixorDoc &doc);

// Caption of a depth picture: "Depth: ...\nCondition: ...\nLocation: ...\n
// Description: ..." for a measurement, "Position: ...\nDescription: ..." for a
// video position.
QString measurementCaption(const CKTMeasurement &measurement);

// The document as the view's source; keeps decoded pictures between paints.
class DocumentGraphSource : public GraphSource
{
public:
    explicit DocumentGraphSource(CHelixorDoc &doc) : m_doc(doc) {}

    // The acquisition's live values, asked once per paint.
    void setLiveValues(std::function<GraphLiveValues()> live) { m_live = std::move(live); }
    // The history display's overlay (not owned; null: none loaded).
    void setHistory(const HistoryOverlay *history) { m_history = history; }

    GraphData graphData() const override;
    void setBaselineRemoval(double value) override;
    void setScrollPosition(int position) override;
    bool acquisitionRunning() const override;

private:
    CHelixorDoc &m_doc;
    std::function<GraphLiveValues()> m_live;
    const HistoryOverlay *m_history = nullptr;
    struct Decoded {
        QByteArray jpeg;
        QImage image;
    };
    mutable std::vector<Decoded> m_decoded;
};

} // namespace helixor
