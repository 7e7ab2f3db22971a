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
        m_prompter.showMessage(problem, Prompter::Icon::Warning);
        return;
    }
    QDialog::accept();
}

std::optional<SweepRequest> ScanFrequencyDlg::ask(const SweepRequest &preset, bool continuous,
                                                  Prompter &prompter, QWidget *parent)
{
    ScanFrequencyDlg dlg(preset, continuous, prompter, parent);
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
    stats->addWidget(new QLabel(QStringLiteral("Frequency (kHz):"), this), 0, 0);
    m_frequency = new QLabel(this);
    stats->addWidget(m_frequency, 0, 1);
    stats->addWidget(new QLabel(QStringLiteral("Baseline:"), this), 1, 0);
    m_baseline = new QLabel(this);
    stats->addWidget(m_baseline, 1, 1);
    stats->setColumnStretch(1, 1);
    layout->addLayout(stats);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("Save Results"), QDialogButtonBox::ActionRole);
    m_save->setEnabled(false);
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
    return m_frequency->text() + QLatin1Char('\n') + m_baseline->text();
}

void RepeatabilityTestDlg::runTest()
{
    bool ok = false;
    const int r = m_repetitions->text().trimmed().toInt(&ok);
    const QString problem = RepeatabilityTest::countProblem(ok ? r : 0);
    if (!problem.isEmpty()) {
        m_prompter.showMessage(problem, Prompter::Icon::Warning);
        return;
    }
    m_runner(r, m_test);
    showResults();
}

void RepeatabilityTestDlg::showResults()
{
    m_results->setPlainText(m_test.resultsText());
    const auto show = [](const RepeatabilityTest::Spread &s, int decimals) {
        return QStringLiteral("average %1, standard deviation %2, coefficient of variation %3%")
            .arg(s.average, 0, 'f', decimals)
            .arg(s.deviation, 0, 'f', decimals + 1)
            .arg(s.variation, 0, 'f', 3);
    };
    const bool any = m_test.completed() > 0;
    m_frequency->setText(any ? show(m_test.frequencySpread(), 3) : QString());
    m_baseline->setText(any ? show(m_test.baselineSpread(), 1) : QString());
    m_save->setEnabled(any);
}

void RepeatabilityTestDlg::saveResults()
{
    const QString path = m_askPath ? m_askPath() : QString();
    if (path.isEmpty())
        return;
    QString error;
    if (!m_test.save(path, error))
        m_prompter.showMessage(error, Prompter::Icon::Error);
}

} // namespace helixor
