#pragma once

#include "views/GraphData.h"
#include "views/GraphLabels.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace helixor
{

// The drawing routines of the trace display. They take plain data, a painter
// and a rectangle, so that the window, the printed report and saved pictures
// all come from the same code.
namespace GraphPainter
{

// A whole window's worth: black background, the display mode in the client
// area less the bottom status strip, and the status line. labels, when
// given, receives the texts drawn in the graph and the marks they keep clear of.
void paintScreen(QPainter &painter, const QRect &client, const GraphData &data,
                 const GraphPaintOptions &options, GraphLabelLayout *labels = nullptr);

// Only the display mode, into graph (the graph rectangle of a page or of a
// picture); the caller has prepared the background.
void paintGraph(QPainter &painter, const QRect &graph, const GraphData &data,
                const GraphPaintOptions &options, GraphLabelLayout *labels = nullptr);

// The status line text of the screen display.
QString statusLine(const GraphData &data);

// The display drawn into a picture of width x height pixels as an export
// (no live bar, needle, cursor or status line), on white or black.
QImage renderImage(const GraphData &data, int width, int height, bool whiteBackground,
                   const GraphPaintOptions &base = {}, GraphLabelLayout *labels = nullptr);

// The display as the window shows it (live values, status line), into a
// picture of width x height pixels: for "--grab" and documentation.
QImage renderWindowImage(const GraphData &data, int width, int height,
                         const GraphPaintOptions &options = {}, GraphLabelLayout *labels = nullptr);

// renderImage saved to path in format ("PNG", "BMP", "JPG", ...; empty: by
// the file's suffix). Written through a temporary file; false on failure.
bool renderToImageFile(const GraphData &data, const QString &path, int width, int height,
                       const QString &format, bool whiteBackground,
                       const GraphPaintOptions &base = {});

} // namespace GraphPainter
} // namespace helixor
