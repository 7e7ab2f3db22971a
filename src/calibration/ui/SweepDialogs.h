#pragma once

#include "calibration/SweepTools.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace helixor
{

class Prompter;

// "Scan Frequency" and the continuous sweep's "Start": the span, the steps
// and, for the continuous sweep only, the period.
class ScanFrequencyDlg : public QDialog
{
    Q_OBJECT
public:
    ScanFrequencyDlg(const SweepRequest &preset, bool continuous, Prompter &prompter,
                     QWidget *parent = nullptr);
    SweepRequest request() const;
    void accept() override;

    static std::optional<SweepRequest> ask(const SweepRequest &preset, bool continuous,
                                           Prompter &prompter, QWidget *parent);

private:
    Prompter &m_prompter;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QLineEdit *m_steps = nullptr;
    QLineEdit *m_period = nullptr;
};

// "Eddy Current Calibration Repeatability Test".
class RepeatabilityTestDlg : public QDialog
{
    Q_OBJECT
public:
    // Runs the test of that many repetitions (off the window's thread) and
    // returns when it has ended.
    using Runner = std::function<void(int repetitions, RepeatabilityTest &test)>;
    // Asks where to save the results; empty when cancelled.
    using PathAsker = std::function<QString()>;

    RepeatabilityTestDlg(Runner runner, PathAsker askPath, Prompter &prompter,
                         QWidget *parent = nullptr);

    QLineEdit *repetitionsField() const { return m_repetitions; }
    QString resultsText() const;
    QString summaryText() const;
    void runTest();
    void saveResults();

private:
    void showResults();

    Runner m_runner;
    PathAsker m_askPath;
    Prompter &m_prompter;
    RepeatabilityTest m_test;
    QLineEdit *m_repetitions = nullptr;
    QPlainTextEdit *m_results = nullptr;
    QLabel *m_figures[2][3] = {}; // frequency, baseline x average, deviation, variation
    QPushButton *m_save = nullptr;
};

} // namespace helixor
