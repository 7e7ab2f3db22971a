/*
 * Hosts the four calibration pages in a classic-style wizard and tells each page when it is shown,
 * left, or left by Back. It compares the new page id with the last shown one, so Back is detected
 * by the ids falling. done closes the shown page and cancels the model on a reject, and
 * endCancelled queues that reject so pages can end the wizard from inside their own handlers. The
 * first show places the sheet at the parent window's bottom-right corner.
 */
#include "calibration/ui/CCalWizPropertySheet.h"

#include "calibration/CalibrationWizardModel.h"
#include "calibration/ui/CCalWizPages.h"

#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace helixor
{

CCalWizPropertySheet::CCalWizPropertySheet(CalibrationWizardModel &model, QWidget *parent)
    : QWizard(parent), m_model(model), m_preparation(new CCalWizCalPrep(model, this)),
      m_frequency(new CCalWizCalFreqOffsetPage(model, this)),
      m_threadIn(new CCalWizCalThreadProbeIn(model, this)),
      m_record(new CCalWizCalRecordCalStandard(model, this))
{
    setWindowTitle(QStringLiteral("Calibration Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // The page ids follow the order of the steps, which pageChanged relies on to tell Back from
    // Next.
    setPage(Preparation, m_preparation);
    setPage(Frequency, m_frequency);
    setPage(ThreadIn, m_threadIn);
    setPage(Record, m_record);
    connect(this, &QWizard::currentIdChanged, this, &CCalWizPropertySheet::pageChanged);
}

void CCalWizPropertySheet::pageChanged(int id)
{
    auto *left = qobject_cast<CalWizPage *>(page(m_shownId));
    if (left) {
        left->onLeft();
        // A lower new id means the user went back; id -1, when the wizard closes, never counts as
        // Back.
        if (id >= 0 && id < m_shownId)
            left->onBack();
    }
    // The id is stored before onShown, so a page that ends the wizard from onShown is the one
    // done() closes.
    m_shownId = id;
    if (auto *shown = qobject_cast<CalWizPage *>(page(id)))
        shown->onShown();
}

void CCalWizPropertySheet::endCancelled()
{
    // Queued so that a page's onShown or validatePage can finish before the wizard closes under
    // it.
    QMetaObject::invokeMethod(this, &QWizard::reject, Qt::QueuedConnection);
}

void CCalWizPropertySheet::done(int result)
{
    if (auto *shown = qobject_cast<CalWizPage *>(page(m_shownId)))
        shown->onLeft();
    // Resetting the id means a later page change finds no page to leave and calls onLeft only
    // once.
    m_shownId = -1;
    if (result == QDialog::Rejected)
        m_model.cancel();
    QWizard::done(result);
}

QPoint CCalWizPropertySheet::placement(const QRect &mainWindow, const QSize &sheet,
                                       const QRect &screen)
{
    // Worked example: with the window's right edge at x 1279 and a sheet 400 wide, x is 1279 − 5 −
    // 400 + 1 = 875, so the sheet's right edge is at 1274, 5 pixels inside.
    const int x = mainWindow.right() - 5 - sheet.width() + 1;
    const int y = mainWindow.bottom() - 5 - sheet.height() + 1;
    // With no screen the rectangle is empty and its left and top are 0, so the sheet is kept at
    // non-negative coordinates.
    return QPoint(std::max(x, screen.left()), std::max(y, screen.top()));
}

void CCalWizPropertySheet::showEvent(QShowEvent *event)
{
    QWizard::showEvent(event);
    // Placement happens once, on the first show with a parent; later shows keep wherever the user
    // moved the sheet.
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    const QWidget *main = parentWidget()->window();
    const QScreen *s = main->screen();
    const QRect screen = s ? s->availableGeometry() : QRect();
    // Frame geometry is used on both sides so the window borders are counted; it is read after the
    // base showEvent has run.
    move(placement(main->frameGeometry(), frameGeometry().size(), screen));
}

} // namespace helixor
