#pragma once

#include "depthgauge/CavitonCalibrationTest.h"
#include "depthgauge/GaugeWorker.h"

#include <QTimer>
#include <QWizard>
#include <QWizardPage>

class QComboBox;
class QLabel;
class QTableWidget;

namespace helixor
{

class CKTCalWizardPropSheet;

// "Calibration preparation step": the inspector, and the gauge connected
// with its serial number and firmware shown.
class CKTCalWizPrep : public QWizardPage
{
    Q_OBJECT
public:
    CKTCalWizPrep(CKTCalWizardPropSheet &sheet, CavitonCalibrationTest &test);

    void activate();
    bool validatePage() override;
    bool isComplete() const override { return m_connected; }
    QComboBox *inspectorBox() const { return m_inspector; }
    QLabel *serialLabel() const { return m_serial; }
    QLabel *firmwareLabel() const { return m_firmware; }

private:
    CKTCalWizardPropSheet &m_sheet;
    CavitonCalibrationTest &m_test;
    QComboBox *m_inspector;
    QLabel *m_serial;
    QLabel *m_firmware;
    bool m_connected = false;
    bool m_activated = false;
};

// One probe's measurements on the reference gauge's five pits.
class CKTCalWizCalibrate : public QWizardPage
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;

    CKTCalWizCalibrate(CKTCalWizardPropSheet &sheet, CavitonCalibrationTest &test,
                       CavitonCalibrationTest::Page page);

    void activate();
    void deactivate() { m_timer.stop(); }
    void tick();
    void measure();
    void setZero();
    void cleanupPage() override {} // Back keeps what was measured
    bool timerRunning() const { return m_timer.isActive(); }
    GaugeWorker &worker();

    QTableWidget *results() const { return m_results; }
    QLabel *instruction() const { return m_instruction; }
    QLabel *readout() const { return m_readout; }

private:
    void take(double inches);
    void refresh();

    CKTCalWizardPropSheet &m_sheet;
    CavitonCalibrationTest &m_test;
    CavitonCalibrationTest::Page m_page;
    QTimer m_timer;
    QTableWidget *m_results;
    QLabel *m_instruction;
    QLabel *m_readout;
};

// "Caviton Calibration Wizard": preparation, external probe, internal probe.
// After Finish the caller stores the test (test().finish()).
class CKTCalWizardPropSheet : public QWizard
{
    Q_OBJECT
public:
    CKTCalWizardPropSheet(CavitonCalibrationTest::Services services, QWidget *parent = nullptr);
    ~CKTCalWizardPropSheet() override;

    CavitonCalibrationTest &test() { return m_test; }
    GaugeWorker &worker() { return m_worker; }
    bool closing() const { return m_closing; }
    CKTCalWizPrep *prepPage() const { return m_prep; }
    CKTCalWizCalibrate *probePage(CavitonCalibrationTest::Page page) const
    {
        return page == CavitonCalibrationTest::ExternalPage ? m_external : m_internal;
    }
    // The first page's activation without the modal loop (tests).
    void begin();

    int exec() override;
    void done(int result) override;

private:
    void pageChanged(int id);

    CavitonCalibrationTest m_test;
    GaugeWorker m_worker;
    CKTCalWizPrep *m_prep;
    CKTCalWizCalibrate *m_external;
    CKTCalWizCalibrate *m_internal;
    bool m_closing = false;
};

} // namespace helixor
