#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTimer;

namespace helixor
{

class CalibrationWizardModel;
class CAccelerometerButton;
class CRPMGaugeButton;
class CCalWizPropertySheet;

// One of the wizard's sketches of what to do on a page.
class CCalWizPicture : public QWidget
{
    Q_OBJECT
public:
    CCalWizPicture(int picture, QWidget *parent);
    int picture() const { return m_picture; }
    QSize sizeHint() const override { return QSize(260, 90); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_picture;
};

// A page of the calibration wizard: told by the sheet when it is shown, when
// it is left (either way) and when it is left by Back.
class CalWizPage : public QWizardPage
{
    Q_OBJECT
public:
    CalWizPage(CalibrationWizardModel &model, CCalWizPropertySheet *sheet, const QString &caption);

    virtual void onShown() {}
    virtual void onLeft();
    virtual void onBack() {}
    // One beat of the page's timer: the instrument's latest values onto the
    // page and its buttons. The timer calls it while the page is shown; a
    // test calls it to step the page without waiting for the timer.
    virtual void tick() {}
    bool isComplete() const override { return m_complete; }
    QTimer *timer() const { return m_timer; }

protected:
    // Sets whether the forward button is enabled; tells the sheet on a change.
    void setComplete(bool complete);
    QProgressBar *signalBar();
    void updateSignalBar(bool range);
    QLabel *text(const QString &text);
    void picture(int number);

    CalibrationWizardModel &m_model;
    CCalWizPropertySheet *m_sheet;
    QTimer *m_timer;
    QProgressBar *m_signal = nullptr;
    bool m_complete = true;
};

// Page 1: who calibrates, with which probe and calibration ring.
class CCalWizCalPrep : public CalWizPage
{
    Q_OBJECT
public:
    CCalWizCalPrep(CalibrationWizardModel &model, CCalWizPropertySheet *sheet);

    QComboBox *inspectorBox() const { return m_inspector; }
    QListWidget *threadList() const { return m_threads; }
    QLineEdit *probeSerialEdit() const { return m_probeSerial; }
    QLineEdit *standardSerialEdit() const { return m_standardSerial; }
    // Selects a thread type by code (none when not listed).
    void selectThreadType(int code);
    int selectedThreadType() const;

    void onShown() override;
    bool validatePage() override;

private:
    void fillInspectors();
    void threadChosen();

    QComboBox *m_inspector;
    QListWidget *m_threads;
    QLineEdit *m_probeSerial;
    QLineEdit *m_standardSerial;
};

// Page 2: the probe's frequency and its position sensor.
class CCalWizCalFreqOffsetPage : public CalWizPage
{
    Q_OBJECT
public:
    CCalWizCalFreqOffsetPage(CalibrationWizardModel &model, CCalWizPropertySheet *sheet);

    QLabel *frequencyLabel() const { return m_frequency; }
    QLabel *probeModelLabel() const { return m_probeModel; }
    QLabel *orientationLabel() const { return m_orientation; }
    CAccelerometerButton *directionDial() const { return m_dial; }

    void onShown() override;
    void onBack() override;
    bool validatePage() override;

    void tick() override;

private:
    QLabel *m_orientation;
    QLabel *m_frequency;
    QLabel *m_probeModel;
    CAccelerometerButton *m_dial;
    bool m_running = false;
};

// Page 3: the probe threaded all the way into the ring.
class CCalWizCalThreadProbeIn : public CalWizPage
{
    Q_OBJECT
public:
    CCalWizCalThreadProbeIn(CalibrationWizardModel &model, CCalWizPropertySheet *sheet);

    void onShown() override;
    void tick() override;
    bool validatePage() override;
};

// Page 4: one pass over the ring's crack, recorded and evaluated.
class CCalWizCalRecordCalStandard : public CalWizPage
{
    Q_OBJECT
public:
    CCalWizCalRecordCalStandard(CalibrationWizardModel &model, CCalWizPropertySheet *sheet);

    CRPMGaugeButton *speedGauge() const { return m_gauge; }
    bool finished() const { return m_finished; }

    void onShown() override;
    void onBack() override;
    bool validatePage() override;

    void tick() override;

private:
    CRPMGaugeButton *m_gauge;
    bool m_calibrated = false;
    bool m_finished = false;
};

} // namespace helixor
