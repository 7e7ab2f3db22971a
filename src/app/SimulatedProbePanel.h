#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace helixor
{

class ProbeControl;
class ProbeGuide;
struct ProbeStatus;

// The "Simulated probe" panel of `helixor --simulate`: what the simulated hand
// is doing, where the probe is, and the hand's buttons. With "Follow the
// steps" on, the hand moves the probe as each step of the work asks.
class SimulatedProbePanel : public QWidget
{
    Q_OBJECT
public:
    SimulatedProbePanel(ProbeControl &control, ProbeGuide &guide, QWidget *parent = nullptr);

    QString statusText() const;

private:
    void showStatus(const ProbeStatus &status);
    void showProblem(const QString &reason);

    ProbeControl &m_control;
    ProbeGuide &m_guide;
    QLabel *m_status = nullptr;
    QLabel *m_problem = nullptr;
    QCheckBox *m_follow = nullptr;
    QComboBox *m_cylinder = nullptr;
    QSpinBox *m_speed = nullptr;
};

} // namespace helixor
