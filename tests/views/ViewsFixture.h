/*
 * Builds one inspection that the view tests share: the constructor fills a synthetic trace,
 * optionally runs FindIndications on it with a fixed calibration, and sets up two frequency
 * sweeps, a position picture with its angle ring, while picture makes small coloured images. data
 * then packs it all into a GraphData for one display type, with fixed live values and captions.
 * The GraphData points at the fixture's own members, so the fixture must outlive any GraphData it
 * returns.
 */
#pragma once

// A fixed synthetic inspection for the display and report tests: six thread
// turns with a slow wave, a little noise and a crack at 120 degrees on turns
// 1 to 4, analysed so that it carries indications; a frequency sweep with a
// dip, a position-sensor picture and three depth pictures.

#include "core/FrequencySweepData.h"
#include "support/ScriptedPrompter.h"
#include "trace/Accelerometer.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "trace/SyntheticRecording.h"
#include "views/GraphData.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace helixor::testing
{

struct ViewsFixture {
    CAngularTrace trace;
    CCalibrationResult calibration;
    CFrequencySweepData sweep;
    CFrequencySweepData baselineSweep;
    CAccelerometer position;

    // turns sets how many thread turns are filled; with analyse false the trace keeps no
    // indications.
    explicit ViewsFixture(int turns = 6, bool analyse = true)
    {
        SyntheticRecording rec;
        rec.baseline = 300;
        rec.noise = 4;
        rec.wave = 40;
        rec.cracks.push_back({120, 200, 12, 1, 4});
        rec.Fill(trace, 0, turns);
        calibration.height = 160;
        calibration.width = 8;
        calibration.baseline = 300;
        calibration.frequency = 250000;
        if (analyse) {
            ScriptedPrompter prompter;
            // The prompter is local to this call, so FindIndications cannot keep asking it
            // anything afterwards.
            trace.FindIndications(false, &calibration, 1, prompter);
        }

        sweep.startFrequency = 100000;
        sweep.endFrequency = 400000;
        sweep.calibrationFrequency = 250000;
        baselineSweep = sweep;
        // Both sweeps dip in a bell shape around index 60: the sweep falls from 800 to 300 and the
        // baseline from 820 to 520, so the curves differ most at the dip.
        for (int i = 0; i < 100; ++i) {
            const double x = (i - 60) / 12.0;
            sweep.values.push_back(quint32(800 - 500 * std::exp(-x * x)));
            baselineSweep.values.push_back(quint32(820 - 300 * std::exp(-x * x)));
        }

        // 3600 steps of a tenth of a degree mark a circle of radius 180 around 256, 256, whose
        // extremes 76 and 436 stay inside a 512-pixel picture.
        for (int a = 0; a < 3600; ++a) {
            const double t = a * M_PI / 1800.0;
            position.SetPixel(int(256 + 180 * std::cos(t)), int(256 + 180 * std::sin(t)));
        }
        // The ring slots cycle through 90, 90.5 and 91, a small steady spread.
        for (int i = 0; i < CAccelerometer::kRingSize; ++i)
            position.recentAngles[size_t(i)] = float(90.0 + (i % 3) * 0.5);
    }

    // Each picture is a 160 by 120 image of one colour with a white ring, so the three can be told
    // apart only by colour.
    static QImage picture(QColor colour)
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        QPainter p(&image);
        p.setPen(QPen(Qt::white, 6));
        p.drawEllipse(QPoint(80, 60), 30, 30);
        return image;
    }

    GraphData data(int displayType) const
    {
        GraphData d;
        d.displayType = displayType;
        // These are pointers into the fixture, not copies.
        d.trace = &trace;
        d.zoom = 2.0;
        d.baselineRemoval = 200;
        d.calibrationValid = true;
        d.calibrationHeight = calibration.height;
        d.calibrationShortText = calibration.Text(true);
        d.probeModel = 2;
        d.threadType = 10002;
        d.probeSerialNumber = QStringLiteral("P-1234");
        d.calibratedByName = QStringLiteral("Dana Reyes");
        d.live.acquisitionRunning = true;
        d.live.recording = true;
        d.live.latestSignal = 420;
        d.live.latestAngle = 480;
        d.live.speed = 35;
        d.live.oscillator = 812;
        d.live.receivedGood = 15210;
        d.live.receivedBad = 3;
        d.live.receiveTimeouts = 1;
        d.live.receivedGoodPerSecond = 300;
        d.sweep = &sweep;
        d.baselineSweep = &baselineSweep;
        d.probePosition = &position;
        d.pictures = {
            {picture(QColor(120, 40, 40)),
             QStringLiteral("Depth: 0.012in\nCondition: Pitted\nLocation: Neck\nDescription: A1")},
            {picture(QColor(40, 120, 40)),
             QStringLiteral("Position: 45\nDescription: thread root")},
            {picture(QColor(40, 40, 120)),
             QStringLiteral("Depth: 0.30mm\nCondition: Corroded\nLocation: Body\nDescription: C1")},
        };
        return d;
    }
};

} // namespace helixor::testing
