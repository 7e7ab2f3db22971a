#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QVector>

namespace helixor
{

// One jacket's figures as the test run hands them back.
struct CHydroAcqResult {
    double testPressure = 0.0;       // psi, when total expansion was taken
    double totalExpansion = 0.0;     // cc
    double permanentExpansion = 0.0; // cc
    int notStable = 0;               // 1: the scale had not settled 15 s after target pressure
};

// The result codes, the same letters in every list of the system.
QString hydroCodeText(const QString &letter); // "A - Pass" ...; empty for another letter
QString hydroOverrideQuestion(int jacketNumber);

// A service pressure text ("3000 PSI", "207 bar", "3000"): the number before
// the first unit found (PSI, then BAR, then KPA), read as an integer.
struct ServicePressure {
    int value = 0;
    QString unit; // "PSI", "BAR" or "KPA"
};
ServicePressure parseServicePressure(const QString &text);
// "PSI", "BAR" or "KPA" for the units setting (0, 1, 2; any other: "PSI").
QString hydroUnitsName(int hydroDefaultUnits);
double convertPressure(double value, const QString &from, const QString &to);

struct TargetPressureInputs {
    QString servicePressure;
    DateValue manufactured;
    // The specification's row, when there is one: target = numerator/denominator x pressure.
    bool specificationFound = false;
    int numerator = 0;
    int denominator = 0;
    int regulationsCountry = 0; // 0 USA, 1 Canada
    int hydroDefaultUnits = 0;
};
// The test pressure a cylinder must reach, in the units setting's unit,
// raised to a multiple of 10.
int TargetTestPressure(const TargetPressureInputs &in);

// How the test run ended.
enum class HydroTestEnd {
    Cancelled, // closed before its end (also after a gauge or scale read failure)
    Failed,    // closed in the failed or aborted state (tare error, pressure drop, abort)
    Completed, // closed in the completed state
};

struct HydroJacketInput {
    bool loaded = false;
    QString name;    // the jacket's name from the settings
    QString remarks; // the remarks as they stand before the evaluation
    QString ree;     // as typed
    CHydroAcqResult result;
};

struct HydroJacketOutcome {
    bool marked = false; // code and remarks were set
    QString code;
    QString remarks;
    bool figures = false; // the figures below were filled in
    double testPressure = 0.0;
    double totalExpansion = 0.0;
    double permanentExpansion = 0.0;
    double elasticExpansion = 0.0;
    QString percentPermanent; // "%.2f" of permanent x 100 / total, or "Div by Zero"
    bool allowsRetest = false;
};

struct HydroEvaluation {
    double reachedPercent = 0.0;
    bool belowNinety = false; // a run that ended short of 90 % of target: nothing marked
    QVector<HydroJacketOutcome> jackets;
    bool retestAllowed = false;
    bool saveAllowed = false;
};

HydroEvaluation EvaluateHydroTest(HydroTestEnd end, double maximumPressure, double target,
                                  double rejectPercentage, const QString &failureReason,
                                  const QVector<HydroJacketInput> &jackets);

// The figures stored with a result: elastic = total - permanent; percent
// permanent = permanent x 100 / total, 0 when total is 0.
double elasticExpansion(double total, double permanent);
double percentPermanent(double total, double permanent);

// A number as the C library's "%.*f" writes it, whatever the locale.
QString formatFixed(double value, int decimals);

} // namespace helixor
