/*
 * Runs the Iriscam position calibration dialog, leaving the gauge work to
 * IriscamPositionCalibration. begin() opens the calibration into m_unit, marks the dialog opened,
 * moves it to its parent's lower right corner, calls the started handler and starts a 100 ms timer
 * that turns the dial to the calibration's current angle. exec() returns Rejected without showing
 * the window when begin() fails. Finish stops the timer and asks the calibration to finish into
 * m_range, closing with OK or as rejected by that result; Cancel stops the timer and cancels the
 * calibration.
 */
#include "depthgauge/ui/CKTIriscamVideoCalDlg.h"

#include "views/ui/CAccelerometerButton.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace helixor
{

CKTIriscamVideoCalDlg::CKTIriscamVideoCalDlg(CCavitonDevice &gauge, Prompter &prompter,
                                             QWidget *parent)
    : QDialog(parent), m_calibration(gauge, prompter)
{
    setWindowTitle(QStringLiteral("Iriscam Video Position Calibration"));
    auto *turn = new QLabel(QStringLiteral(
        "Place Iriscam Video probe into any cylinder in the location where inspections will be "
        "performed. Make sure that the cylinder is placed vertically. Slowly turn the Iriscam "
        "Video probe one full revolution in any direction. When done please click Finish or "
        "press Enter key."));
    auto *hold = new QLabel(QStringLiteral(
        "Please hold the probe in the orientation and location that will be used for "
        "inspections during this step. Please make sure that there are no magnets or large "
        "ferrous metal objects within about 3ft (1 meter) radius of the probe."));
    for (QLabel *l : {turn, hold}) {
        l->setWordWrap(true);
        l->setMinimumWidth(360);
    }
    m_dial = new CAccelerometerButton;
    m_dial->setObjectName(QStringLiteral("probeAngle"));
    auto *dialBox = new QVBoxLayout;
    dialBox->addWidget(m_dial, 0, Qt::AlignHCenter);
    dialBox->addWidget(new QLabel(QStringLiteral("Probe Angle")), 0, Qt::AlignHCenter);

    auto *buttons = new QDialogButtonBox;
    m_finish = buttons->addButton(QStringLiteral("Finish"), QDialogButtonBox::AcceptRole);
    // Finish is the default button, so Enter finishes, as the instruction text says.
    m_finish->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKTIriscamVideoCalDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKTIriscamVideoCalDlg::reject);

    auto *texts = new QVBoxLayout;
    texts->addWidget(turn);
    texts->addWidget(hold);
    auto *top = new QHBoxLayout;
    top->addLayout(texts, 1);
    top->addLayout(dialBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // Only the interval is set here; begin() starts the timer.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CKTIriscamVideoCalDlg::tick);
}

bool CKTIriscamVideoCalDlg::begin()
{
    // On failure nothing else happens: the dialog is not marked opened or moved, and neither the
    // handler nor the timer runs.
    if (!m_calibration.open(m_unit))
        return false;
    m_opened = true;
    placeAtParentCorner();
    if (m_started)
        m_started();
    m_timer.start();
    return true;
}

int CKTIriscamVideoCalDlg::exec()
{
    if (!begin()) {
        // The window is never shown; result() is set so it reads Rejected as well.
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CKTIriscamVideoCalDlg::tick()
{
    m_dial->SetAngle(m_calibration.dialAngle());
}

void CKTIriscamVideoCalDlg::placeAtParentCorner()
{
    const QWidget *p = parentWidget();
    if (!p)
        return;
    // The size is settled first so the dialog's own frame size below is current.
    adjustSize();
    const QRect r = p->frameGeometry();
    // Example: parent frame left 100 and right 899 with a 400 pixel wide dialog gives x = max(100,
    // 899 - 5 - 400) = 494; a dialog 900 wide would give -6, so it is held at the parent's left
    // edge, 100. y is found the same way.
    const int x = std::max(r.left(), r.right() - 5 - frameGeometry().width());
    const int y = std::max(r.top(), r.bottom() - 5 - frameGeometry().height());
    move(x, y);
}

void CKTIriscamVideoCalDlg::accept()
{
    m_timer.stop();
    // Recorded before the check, so callers can tell Finish from Cancel even when finish() fails
    // and the window closes as rejected.
    m_finishChosen = true;
    if (m_calibration.finish(m_range))
        QDialog::accept();
    else
        QDialog::reject();
}

void CKTIriscamVideoCalDlg::reject()
{
    m_timer.stop();
    m_calibration.cancel();
    QDialog::reject();
}

} // namespace helixor
