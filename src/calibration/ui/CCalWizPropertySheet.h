#pragma once

#include <QWizard>

namespace helixor
{

class CalibrationWizardModel;
class CCalWizCalPrep;
class CCalWizCalFreqOffsetPage;
class CCalWizCalThreadProbeIn;
class CCalWizCalRecordCalStandard;

// The calibration wizard's window: four pages over the wizard's model. The
// sheet tells each page when it is shown and when it is left by Back; Cancel
// (and every failure that ends the wizard) cancels the calibration.
class CCalWizPropertySheet : public QWizard
{
    Q_OBJECT
public:
    enum PageId { Preparation, Frequency, ThreadIn, Record };

    CCalWizPropertySheet(CalibrationWizardModel &model, QWidget *parent = nullptr);

    CCalWizCalPrep *preparationPage() const { return m_preparation; }
    CCalWizCalFreqOffsetPage *frequencyPage() const { return m_frequency; }
    CCalWizCalThreadProbeIn *threadInPage() const { return m_threadIn; }
    CCalWizCalRecordCalStandard *recordPage() const { return m_record; }

    // Ends the wizard as cancelled once the present event is handled.
    void endCancelled();
    // Where the sheet goes: the main window's bottom-right corner, 5 pixels
    // inside it, but never past the screen's left or top edge.
    static QPoint placement(const QRect &mainWindow, const QSize &sheet, const QRect &screen);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pageChanged(int id);

    CalibrationWizardModel &m_model;
    CCalWizCalPrep *m_preparation;
    CCalWizCalFreqOffsetPage *m_frequency;
    CCalWizCalThreadProbeIn *m_threadIn;
    CCalWizCalRecordCalStandard *m_record;
    int m_shownId = -1;
    bool m_placed = false;
};

} // namespace helixor
