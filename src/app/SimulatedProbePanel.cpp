/*
 * Builds the simulated-probe panel and wires it both ways. The checkbox, the cylinder combo and
 * the hand buttons call straight into ProbeGuide. ProbeControl's statusChanged and commandFailed
 * signals update the two labels. The status label shows the guide's description of each status,
 * and a valid status clears the last failure reason. The constructor ends by showing the current
 * status, so the panel is filled before the first signal arrives.
 */
#include "app/SimulatedProbePanel.h"

#include "simulation/ProbeControl.h"
#include "simulation/ProbeGuide.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace helixor
{

SimulatedProbePanel::SimulatedProbePanel(ProbeControl &control, ProbeGuide &guide, QWidget *parent)
    : QWidget(parent), m_control(control), m_guide(guide)
{
    setObjectName(QStringLiteral("simulatedProbePanel"));
    auto *layout = new QVBoxLayout(this);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("probeStatus"));
    m_status->setWordWrap(true);
    // Reserving four lines of height stops the layout from jumping as the wrapped description
    // grows and shrinks.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 4);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    layout->addWidget(m_status);

    m_follow = new QCheckBox(QStringLiteral("Follow the steps"), this);
    m_follow->setToolTip(QStringLiteral("The simulated hand moves the probe as each step asks: "
                                        "turning it for the position sensor, threading it into "
                                        "and out of the calibration ring, one pass through the "
                                        "cylinder after F6."));
    m_follow->setChecked(m_guide.followsSteps());
    layout->addWidget(m_follow);

    auto *form = new QFormLayout;
    m_cylinder = new QComboBox(this);
    m_cylinder->addItem(QStringLiteral("With a crack"), int(ProbeGuide::Cylinder::Cracked));
    m_cylinder->addItem(QStringLiteral("Clean"), int(ProbeGuide::Cylinder::Clean));
    // The rows are Cracked then Clean, so row 0 means Cracked. Each row's item data holds the enum
    // value that the change handler reads back.
    m_cylinder->setCurrentIndex(m_guide.cylinder() == ProbeGuide::Cylinder::Cracked ? 0 : 1);
    form->addRow(QStringLiteral("C&ylinder:"), m_cylinder);
    layout->addLayout(form);

    auto *hand = new QGroupBox(QStringLiteral("By hand"), this);
    auto *grid = new QGridLayout(hand);
    // Each action is connected with its own button as the context, so the connection ends when the
    // button is destroyed.
    auto button = [hand, grid](const QString &text, int row, int column,
                               const std::function<void()> &action) {
        auto *b = new QPushButton(text, hand);
        QObject::connect(b, &QPushButton::clicked, b, action);
        grid->addWidget(b, row, column);
        return b;
    };
    grid->addWidget(new QLabel(QStringLiteral("Put into:"), hand), 0, 0, 1, 3);
    button(QStringLiteral("Air"), 1, 0, [this] { m_guide.putIntoAir(); });
    button(QStringLiteral("Ring"), 1, 1, [this] { m_guide.putIntoRing(); });
    button(QStringLiteral("Cylinder"), 1, 2, [this] { m_guide.putIntoCylinder(); });
    // These lambdas read m_speed only when clicked, so creating the spin box after the buttons is
    // fine.
    button(QStringLiteral("Thread in"), 2, 0, [this] { m_guide.threadIn(m_speed->value()); });
    button(QStringLiteral("Thread out"), 2, 1, [this] { m_guide.threadOut(m_speed->value()); });
    button(QStringLiteral("Turn"), 2, 2, [this] { m_guide.turn(m_speed->value()); });
    button(QStringLiteral("Stop"), 3, 2, [this] { m_guide.stop(); });
    m_speed = new QSpinBox(hand);
    // The hand speed ranges from 5 to 300 RPM and starts at the guide's kRecordRpm.
    m_speed->setRange(5, 300);
    m_speed->setValue(ProbeGuide::kRecordRpm);
    m_speed->setSuffix(QStringLiteral(" RPM"));
    m_speed->setToolTip(QStringLiteral("How fast the hand turns the probe for Thread in, Thread "
                                       "out and Turn."));
    grid->addWidget(m_speed, 3, 0, 1, 2);
    layout->addWidget(hand);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(m_problem);
    layout->addStretch(1);

    connect(m_follow, &QCheckBox::toggled, this, [this](bool on) { m_guide.setFollowSteps(on); });
    // Converts the chosen row's item data back to a Cylinder. For example, choosing "Clean" (row
    // 1) passes Cylinder::Clean to the guide.
    connect(m_cylinder, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_guide.setCylinder(ProbeGuide::Cylinder(m_cylinder->itemData(index).toInt()));
    });
    connect(&m_control, &ProbeControl::statusChanged, this, &SimulatedProbePanel::showStatus);
    connect(&m_control, &ProbeControl::commandFailed, this, &SimulatedProbePanel::showProblem);
    // Fills the label from the current status, before any statusChanged signal has arrived.
    showStatus(m_control.status());
}

QString SimulatedProbePanel::statusText() const
{
    return m_status->text();
}

// A failure reason stays visible until a valid status arrives. An invalid status replaces the
// description but leaves the reason shown.
void SimulatedProbePanel::showStatus(const ProbeStatus &status)
{
    m_status->setText(m_guide.describe(status));
    if (status.valid)
        m_problem->clear();
}

// Only sets the text. It is cleared by the next valid status in showStatus.
void SimulatedProbePanel::showProblem(const QString &reason)
{
    m_problem->setText(reason);
}

} // namespace helixor
