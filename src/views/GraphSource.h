#pragma once

#include "views/GraphData.h"

namespace helixor
{

// Where the trace display gets its data from and writes back the few values
// its own controls change. The document adapter implements it for the
// application; tests hand in plain data.
class GraphSource
{
public:
    virtual ~GraphSource() = default;
    // A snapshot for one paint. Pointers in it stay valid until the next call.
    virtual GraphData graphData() const = 0;
    virtual void setBaselineRemoval(double value) = 0;
    virtual void setScrollPosition(int position) = 0;
    // Cheap question of the repaint timer: is the acquisition thread running?
    virtual bool acquisitionRunning() const { return graphData().live.acquisitionRunning; }
};

// A source over a GraphData value held by the caller (tests, pictures of
// files opened by the command line).
class PlainGraphSource : public GraphSource
{
public:
    GraphData data;

    GraphData graphData() const override { return data; }
    void setBaselineRemoval(double value) override { data.baselineRemoval = value; }
    void setScrollPosition(int position) override { data.scrollPosition = position; }
};

} // namespace helixor
