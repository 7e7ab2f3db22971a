#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace helixor
{

class CAccelerometer;
class CAngularTrace;
class CFrequencySweepData;
struct HistoryOverlay;

// Instrument values the acquisition thread keeps up to date; read once per paint.
struct GraphLiveValues {
    bool acquisitionRunning = false; // the acquisition thread exists
    bool recording = false;
    int latestSignal = 0;
    int latestAngle = 0; // quarter degrees
    int speed = 0;       // revolutions per minute
    bool videoStreaming = false;
    int videoAngle = 0; // whole degrees
    int videoSpeed = 0;
    bool videoSuppliesPosition = false;
    int oscillator = 0;
    int receivedGood = 0;
    int receivedBad = 0;
    int receiveTimeouts = 0;
    int receivedGoodPerSecond = 0;
};

// One depth-gauge picture of the images display with its caption.
struct GraphPicture {
    QImage image;
    QString caption;
};

// Everything one paint of the trace display needs, as plain data. Pointers are
// borrowed for the duration of the paint and may be null (nothing to draw).
struct GraphData {
    int displayType = 1;
    const CAngularTrace *trace = nullptr; // the trace the data source selects
    int dataSource = 0;                   // 0 inspection, 1 calibration
    double zoom = 1.0;
    double baselineRemoval = 0.0;
    int scrollPosition = 0; // single-row display, 0 to 999

    bool calibrationValid = false;
    int calibrationHeight = 0;    // counts; 0 when no calibration is loaded
    QString calibrationShortText; // calibration result's short text
    int probeModel = 1;
    int threadType = 10000;
    QString probeSerialNumber;
    QString calibrationStandardSerialNumber;
    QString calibratedByName;

    GraphLiveValues live;

    const CFrequencySweepData *sweep = nullptr;
    const CFrequencySweepData *baselineSweep = nullptr;
    const CAccelerometer *probePosition = nullptr;
    const CAccelerometer *videoProbePosition = nullptr;

    // The history display: the reference recording and the earlier visits.
    const HistoryOverlay *history = nullptr;

    // Depth measurement lists A then C, in order.
    std::vector<GraphPicture> pictures;
};

// Where a paint goes: the window, a printed page or a saved picture.
enum class GraphTarget { Screen, Paper, Export };

// How to paint, as opposed to what.
struct GraphPaintOptions {
    GraphTarget target = GraphTarget::Screen;
    bool whiteBackground = false;  // exports only
    int printedLineThickness = 8;  // device pixels, paper only
    int printedFontSize = 6;       // points, paper only
    bool embedded = false;         // the view inside the video window
    bool recordedPosition = false; // the video window shows a recorded picture
    int recordedAngle = 0;         // whole degrees
    bool smallSweep = false;       // the sweep picture of the calibration label
    double rotationX = 30.0;       // 3D spiral, degrees
    double rotationY = 30.0;
};

} // namespace helixor
