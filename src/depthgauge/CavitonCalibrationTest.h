#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace helixor
{

class CCavitonDevice;
class CHelixorODBCDatabase;
class Prompter;

// One probe's check against the reference gauge's five pits: the step in
// hand, the depths read as the operator saw them and the verdict of each.
class KTProbeTest
{
public:
    static constexpr int kSteps = 5;
    static constexpr double kInchTolerance = 0.0031;
    static constexpr double kMillimetreTolerance = 0.081;

    KTProbeTest(bool external, int units);

    bool external() const { return m_external; }
    int units() const { return m_units; }
    // In the display unit: the pits are marked in both units, so the
    // millimetre targets are the marks, not converted inches.
    double target(int step) const;
    double tolerance() const;
    static double target(int step, int units);

    // The depth as the readout shows it in the display unit, read back from
    // its text ("%.3f" inches, "%.2f" millimetres): the step is judged on
    // what the operator sees.
    static double shownValue(double inches, int units);
    static bool passes(double shown, double target, double tolerance);

    // Activation of an unfinished page: step 0, nothing measured.
    void start();
    // A depth for the open step; false when no step is open.
    bool record(double inches);

    int step() const { return m_step; } // -1: not measuring
    bool measuring() const { return m_step >= 0; }
    bool completed() const { return m_completed; }
    bool allPassed() const { return m_allPassed; }
    double actual(int step) const { return m_actual.at(size_t(step)); }
    bool passed(int step) const { return m_passed.at(size_t(step)); }
    bool measured(int step) const { return m_measured.at(size_t(step)); }

    // The result list's cells.
    QString targetCell(int step) const;
    QString actualCell(int step) const; // empty before the step is measured
    QString resultCell(int step) const;
    // The instruction under the list: first pit, next pit or the outcome.
    QString instruction() const { return m_instruction; }
    static QString completedText() { return QStringLiteral("Test Completed."); }

private:
    QString firstInstruction() const;
    QString nextInstruction() const;
    QString outcome() const;

    bool m_external;
    int m_units;
    int m_step = -1;
    bool m_completed = false;
    bool m_allPassed = false;
    std::array<double, kSteps> m_actual{};
    std::array<bool, kSteps> m_passed{};
    std::array<bool, kSteps> m_measured{};
    QString m_instruction;
};

// The Caviton Calibration Wizard without its window: the preparation page's
// checks, both probe pages, and the stored test with its service label.
class CavitonCalibrationTest
{
public:
    struct ServiceLabel {
        QString serialNumber;
        QDate testDate;
        QString inspectorName;
    };
    struct Services {
        Services(CCavitonDevice &gauge, Prompter &prompter) : gauge(gauge), prompter(prompter) {}
        CCavitonDevice &gauge;
        Prompter &prompter;
        CHelixorODBCDatabase *database = nullptr; // may be closed
        int units = 0;                            // KT Units
        int testingMode = 0;                      // 1..3: the factory's test modes
        QString documentInspectorName;
        // Prints the service label; failures end the label silently.
        std::function<void(const ServiceLabel &)> printLabel;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };
    struct Inspector {
        QString name;
        int id = 0;
    };
    enum class PreparationResult { Accepted, SpecialCharacters, NoInspectorName };
    enum Page { ExternalPage = 0, InternalPage = 1 };

    explicit CavitonCalibrationTest(Services services);

    // --- Preparation page ---------------------------------------------------
    QList<Inspector> inspectors() const;
    bool inspectorListRestricted() const;
    // The entry preselected in the factory's test modes; empty otherwise.
    QString preselectedInspector() const;
    // Connects with the firmware checked; false after "Could not connect to
    // Caviton." (the wizard ends as cancelled).
    bool connect();
    // The same in two halves: the exchange, which runs on the gauge's worker,
    // and the message, on the window's thread.
    bool connectGauge();
    void reportConnectFailure();
    QString serialNumberText() const { return m_serial; }
    QString firmwareVersionText() const { return m_firmware; }
    static QString firmwareVersionText(int version);
    QString serialNumberLine() const;
    QString firmwareVersionLine() const;
    // Next: the name checked, trimmed, looked up or added.
    PreparationResult acceptPreparation(const QString &inspectorName);
    QString inspectorName() const { return m_inspectorName; }
    int inspectorId() const { return m_inspectorId; }
    QDateTime testDate() const { return m_testDate; }

    // --- Probe pages --------------------------------------------------------
    KTProbeTest &probe(Page page) { return page == ExternalPage ? m_external : m_internal; }
    const KTProbeTest &probe(Page page) const
    {
        return page == ExternalPage ? m_external : m_internal;
    }
    // Activation: whether the page needs its probe selected (an unfinished
    // page with the gauge there).
    bool needsProbe(Page page) const;
    // Runs on the gauge's worker: "D1" or "D0".
    bool selectProbe(Page page);
    // The gauge, for the readings a page's worker takes.
    CCavitonDevice &gaugeForWorker() { return m_s.gauge; }
    // After a successful selection: step 0, timer on.
    void startPage(Page page) { probe(page).start(); }
    // A reading for the page: "G" after a press (ticks), or "C" (Measure).
    bool record(Page page, double inches) { return probe(page).record(inches); }

    // --- Finish -------------------------------------------------------------
    // Stores the test (with a database) and prints the label when the
    // factory's test mode asks for it. Returns the new KTTestRecords ID, 0
    // when nothing was stored, -1 when storing failed (after a message).
    qint64 finish();

private:
    bool store(qint64 &id);
    void takeInspector(const QString &name);
    bool databaseOpen() const;

    Services m_s;
    KTProbeTest m_external;
    KTProbeTest m_internal;
    QString m_serial;
    QString m_firmware;
    QString m_inspectorName;
    int m_inspectorId = 0;
    QDateTime m_testDate;
};

} // namespace helixor
