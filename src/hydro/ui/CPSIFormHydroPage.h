#pragma once

#include "hydro/FormHydroPage.h"
#include "hydro/HydroTestRun.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace helixor
{

class CHydroAcqTestDlg;
class CPSIFormData;
class HydroBench;
class Prompter;

// The inspection form's "Hydro" page: a hydro test of the inspected cylinder,
// typed in or measured on the bench, with its pass/fail texts and result code.
class CPSIFormHydroPage : public QWidget
{
    Q_OBJECT
public:
    struct Context {
        FormHydroPage::Defaults defaults;
        FormHydroPage::Flags flags;
        bool helixorFormKind = true;
        QVector<QPair<int, QString>> testers; // inspectors not deleted: ID, name
        QStringList reeSources;               // selection values of the REE source list
        HydroBench *bench = nullptr;          // none: the measure button stays disabled
        Prompter *prompter = nullptr;
        // Replaces the document's hydro samples with a run's (one jacket).
        std::function<void(const QVector<CHydroAcqDataNode> &)> replaceSamples;
        HydroTestRun::Clock clock = HydroTestRun::systemClock();
        // Runs the test window; by default shows it modally. Tests step it.
        std::function<void(CHydroAcqTestDlg &)> runWindow;
    };

    explicit CPSIFormHydroPage(Context context, QWidget *parent = nullptr);
    ~CPSIFormHydroPage() override;

    void load(const CPSIFormData &form, int hydroTesterId);
    // Takes the fields over; false (and the number message) when a number
    // field holds no number.
    bool takeFields();
    // The page's values into the form record; call after takeFields().
    void store(CPSIFormData &form, int &hydroTesterId) const;
    // The condition last taken from the form's condition page.
    void setCondition(int item39);
    // The target pressure the form's cylinder data give.
    void setSpecifiedPressure(double pressure);
    // Chooses the tester by inspector ID, as if picked from the list
    // (an ID not listed leaves the choice).
    void selectTester(int id);
    const FormHydroPage::Flags &flags() const { return m_model.flags(); }
    FormHydroPage &model() { return m_model; }

    // "Measure with Helixor Hydro".
    void measure();

    QComboBox *testerBox() const { return m_tester; }
    QPushButton *measureButton() const { return m_measure; }
    QLineEdit *numberField(const QString &name) const;
    QCheckBox *equipmentFailureBox() const { return m_equipmentFailure; }
    QLabel *percentStatusLabel() const { return m_percentStatus; }
    QLabel *reeStatusLabel() const { return m_reeStatus; }
    QLabel *resultLabel() const { return m_result; }
    QLineEdit *elasticField() const { return m_elastic; }
    QLineEdit *percentPermanentField() const { return m_percent; }

signals:
    // A run of the bench ended; flags() says what it left.
    void measured();

private:
    QLineEdit *addNumber(const QString &name);
    void showValues();
    void refreshResults();
    void applyEnabling();
    void onTesterChosen();
    // Number fields read into the model; empty fields read as 0. False
    // with the name of the first field that holds no number.
    bool readNumbers(QString *bad = nullptr);

    Context m_context;
    FormHydroPage m_model;
    bool m_showing = false;
    std::unique_ptr<HydroTestRun> m_run;

    QComboBox *m_tester;
    QDateEdit *m_date;
    QLineEdit *m_duration;
    QLineEdit *m_specified;
    QComboBox *m_units;
    QLineEdit *m_ree;
    QLabel *m_reeLabel;
    QComboBox *m_reeSource;
    QLabel *m_reeSourceLabel;
    QLineEdit *m_reject;
    QComboBox *m_plus;
    QComboBox *m_star;
    QPlainTextEdit *m_wallStress;
    QCheckBox *m_retest;
    QDateEdit *m_retestDate;
    QLineEdit *m_actual;
    QPushButton *m_measure;
    QLineEdit *m_total;
    QLineEdit *m_elastic;
    QLineEdit *m_permanent;
    QLineEdit *m_percent;
    QLabel *m_reeStatus;
    QLabel *m_percentStatus;
    QCheckBox *m_equipmentFailure;
    QLineEdit *m_code;
    QLabel *m_result;
    QLineEdit *m_remarks;
    QList<QWidget *> m_testControls; // every control that needs a tester
};

} // namespace helixor
