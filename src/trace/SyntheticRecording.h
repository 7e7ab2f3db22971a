#pragma once

#include <cstdint>
#include <vector>

namespace helixor
{

class CAngularTrace;

// A made-up thread signal with cracks of known angle, height and width, and the
// sample stream a probe moving over it would deliver. Used to check and time
// the analysis on recordings whose right answer is known, and to demonstrate
// the program without an instrument.
//
// Helix positions here are relative to where the recording starts (q = 0 is
// turn 0, angle 0), so turn numbers match those of the recorded trace.
class SyntheticRecording
{
public:
    // A crack on every turn from firstTurn to lastTurn: a step of width whole
    // degrees centred on angle (whole degrees), height - crown counts high, with
    // a centre strip of 20 positions crown counts higher still. Smoothing turns
    // the strip into a peak of exactly height counts on the centre, so the
    // measured angle falls there even on a noisy signal when the crown is a few
    // counts. With crown 1, widths of 10 degrees or more and heights of 31
    // counts or more, a noiseless signal measures exactly height, width and
    // angle.
    struct Crack {
        int32_t angle = 0;
        int32_t height = 0;
        int32_t width = 0;
        int32_t firstTurn = 0;
        int32_t lastTurn = 0;
        int32_t crown = 1;
    };

    int32_t baseline = 300;
    // Deterministic noise, uniform in [-noise, +noise] counts.
    int32_t noise = 0;
    // Amplitude of a slow once-per-turn wave, counts.
    int32_t wave = 0;
    std::vector<Crack> cracks;

    // Signal at relative helix position q (turn * 1440 + angle).
    int32_t SignalAt(int64_t q) const;

    // Samples (signal, angle) of a probe moving from q = from to q = to in steps
    // of step quarter degrees (1..719), both ends included.
    struct Sample {
        int32_t signal;
        int32_t angle;
    };
    std::vector<Sample> Sweep(int64_t from, int64_t to, int32_t step) const;

    // Records a probe that starts at angle 0, backs out to turn fromTurn and then
    // runs in to the end of turn toTurn - 1, as AddSample samples.
    std::vector<Sample> BackAndForth(int32_t fromTurn, int32_t toTurn, int32_t step) const;

    // Writes the signal of turns fromTurn..toTurn - 1 directly into the trace.
    void Fill(CAngularTrace &trace, int32_t fromTurn, int32_t toTurn) const;

    static void Record(CAngularTrace &trace, const std::vector<Sample> &samples);
};

} // namespace helixor
