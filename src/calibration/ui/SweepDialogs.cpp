/*
 * Provides two dialogs. The first edits a frequency sweep request: start and end frequency, step
 * count and, for a continuous sweep only, the period. It accepts only when the request reports no
 * problem. The second runs a repeatability test through a caller-supplied runner, shows the test's
 * results text, and fills a grid with the average, standard deviation and coefficient of variation
 * of frequency and baseline. Its results can be saved to a path from a caller-supplied asker, and
 * problems are reported through the prompter.
 */
#include "calibration/ui/SweepDialogs.h"

#include "core/Prompter.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
QString hz(double v)
{
    // The cast drops the fraction toward zero, so 1500.9 Hz is shown as "1500".
    return QString::number(qint64(v));
}
} // namespace

ScanFrequencyDlg::ScanFrequencyDlg(const SweepRequest &preset, bool continuous, Prompter &prompter,
                                   QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setWindowTitle(continuous ? QStringLiteral("Continuous Frequency Sweep")
                              : QStringLiteral("Scan Frequency"));
    auto *form = new QFormLayout(this);
    m_start = new QLineEdit(hz(preset.startHz), this);
    m_end = new QLineEdit(hz(preset.endHz), this);
    m_steps = new QLineEdit(QString::number(preset.points), this);
    m_period = new QLineEdit(QString::number(preset.periodMs), this);
    // The period field is always created and parsed, but it is editable only for the continuous
    // sweep.
    m_period->setEnabled(continuous);
    form->addRow(QStringLiteral("Starting Frequency"), m_start);
    form->addRow(QStringLiteral("Ending Frequency"), m_end);
    form->addRow(QStringLiteral("Scan Steps"), m_steps);
    form->addRow(QStringLiteral("Scan Period"), m_period);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ScanFrequencyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SweepRequest ScanFrequencyDlg::request() const
{
    SweepRequest r;
    bool ok = false;
    // Each field is trimmed and parsed on its own, and text that does not parse becomes 0, leaving
    // SweepRequest::problem to reject it.
    r.startHz = m_start->text().trimmed().toDouble(&ok);
    if (!ok)
        r.startHz = 0;
    r.endHz = m_end->text().trimmed().toDouble(&ok);
    if (!ok)
        r.endHz = 0;
    r.points = m_steps->text().trimmed().toInt(&ok);
    if (!ok)
        r.points = 0;
    r.periodMs = m_period->text().trimmed().toInt(&ok);
    if (!ok)
        r.periodMs = 0;
    return r;
}

void ScanFrequencyDlg::accept()
{
    const QString problem = request().problem();
    if (!problem.isEmpty()) {
        // A non-empty problem keeps the dialog open, so OK does nothing until the entries are
        // valid.
        m_prompter.showMessage(problem, Prompter::Icon::Warning);
        return;
    }
    QDialog::accept();
}

std::optional<SweepRequest> ScanFrequencyDlg::ask(const SweepRequest &preset, bool continuous,
                                                  Prompter &prompter, QWidget *parent)
{
    ScanFrequencyDlg dlg(preset, continuous, prompter, parent);
    // Anything but an accept, such as Cancel or closing the window, yields an empty optional.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.request();
}

RepeatabilityTestDlg::RepeatabilityTestDlg(Runner runner, PathAsker askPath, Prompter &prompter,
                                           QWidget *parent)
    : QDialog(parent), m_runner(std::move(runner)), m_askPath(std::move(askPath)),
      m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Eddy Current Calibration Repeatability Test"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    m_repetitions = new QLineEdit(QStringLiteral("10"), this);
    top->addRow(QStringLiteral("Number of repeatitions"), m_repetitions);
    layout->addLayout(top);

    m_results = new QPlainTextEdit(this);
    m_results->setReadOnly(true);
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_results->setMinimumSize(420, 220);
    layout->addWidget(m_results, 1);

    auto *stats = new QGridLayout;
    const QStringList heads{QStringLiteral("Average"), QStringLiteral("Standard Deviation"),
                            QStringLiteral("Coefficient of Variation (%)")};
    for (int c = 0; c < 3; ++c) {
        auto *head = new QLabel(heads[c], this);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Headings go in row 0, columns 1 to 3; column 0 holds the row names.
        stats->addWidget(head, 0, c + 1);
    }
    const QStringList rows{QStringLiteral("Frequency (kHz)"), QStringLiteral("Baseline")};
    for (int r = 0; r < 2; ++r) {
        stats->addWidget(new QLabel(rows[r], this), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            // m_figures[r][c] is placed at grid row r + 1 and column c + 1, under its heading and
            // beside its row name.
            m_figures[r][c] = new QLabel(this);
            m_figures[r][c]->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_figures[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            stats->addWidget(m_figures[r][c], r + 1, c + 1);
        }
    }
    layout->addLayout(stats);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("Save Results"), QDialogButtonBox::ActionRole);
    m_save->setEnabled(false);
    // The Close button has the reject role, so it is handled by the rejected connection below.
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(test, &QPushButton::clicked, this, &RepeatabilityTestDlg::runTest);
    connect(m_save, &QPushButton::clicked, this, &RepeatabilityTestDlg::saveResults);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString RepeatabilityTestDlg::resultsText() const
{
    return m_results->toPlainText();
}

QString RepeatabilityTestDlg::summaryText() const
{
    QStringList lines;
    for (const auto &row : m_figures)
        lines << QStringLiteral("%1 %2 %3").arg(row[0]->text(), row[1]->text(), row[2]->text());
    return lines.join(QLatin1Char('\n'));
}

void RepeatabilityTestDlg::runTest()
{
    bool ok = false;
    const int r = m_repetitions->text().trimmed().toInt(&ok);
    // Text that does not parse is checked as 0, so the same count rule reports it.
    const QString problem = RepeatabilityTest::countProblem(ok ? r : 0);
    if (!problem.isEmpty()) {
        m_prompter.showMessage(problem, Prompter::Icon::Warning);
        return;
    }
    // The runner returns only after the test has ended, so the results can be shown right away.
    m_runner(r, m_test);
    showResults();
}

void RepeatabilityTestDlg::showResults()
{
    m_results->setPlainText(m_test.resultsText());
    // Averages are shown to 3 decimals for frequency and 1 for baseline; deviations get one more
    // decimal, and variation always 3. For example, a frequency average of 12.34567 shows as
    // "12.346".
    const bool any = m_test.completed() > 0;
    const RepeatabilityTest::Spread spreads[2] = {m_test.frequencySpread(),
                                                  m_test.baselineSpread()};
    const int decimals[2] = {3, 1};
    for (int r = 0; r < 2; ++r) {
        const RepeatabilityTest::Spread &s = spreads[r];
        // Without a completed repetition every figure is cleared rather than showing a spread of
        // nothing.
        m_figures[r][0]->setText(any ? QString::number(s.average, 'f', decimals[r]) : QString());
        m_figures[r][1]->setText(any ? QString::number(s.deviation, 'f', decimals[r] + 1)
                                     : QString());
        m_figures[r][2]->setText(any ? QString::number(s.variation, 'f', 3) : QString());
    }
    // Saving is offered only when at least one repetition completed.
    m_save->setEnabled(any);
}

void RepeatabilityTestDlg::saveResults()
{
    // With no asker, or when the asker returns an empty path, nothing is saved and nothing is
    // reported.
    const QString path = m_askPath ? m_askPath() : QString();
    if (path.isEmpty())
        return;
    QString error;
    // The error text is whatever the test's save wrote into it.
    if (!m_test.save(path, error))
        m_prompter.showMessage(error, Prompter::Icon::Error);
}

} // namespace helixor
