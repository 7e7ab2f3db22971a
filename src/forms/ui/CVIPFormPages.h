#pragma once

#include "document/VipFormQuestions.h"
#include "forms/ui/CPSIFormPages.h"

#include <QList>

class QLabel;

namespace helixor
{

// The pages of the detailed (VIP) inspection form.

// "General": the customer's and the cylinder's background.
class CVIPFormGeneralPage : public CPSIFormPage
{
    Q_OBJECT
public:
    using Chooser = std::function<int(const QList<PreviousInspection> &)>;
    CVIPFormGeneralPage(InspectionFormModel &model, const FormLists &lists, CHelixorDoc *doc,
                        Chooser chooser, QWidget *parent = nullptr);
    void load() override;
    void store() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadOwner();
    void loadCylinder();
    void applyRules();

    const FormLists &m_lists;
    CHelixorDoc *m_doc;
    Chooser m_chooser;
    QComboBox *m_name;
    QDateEdit *m_date;
    std::array<QLineEdit *, 5> m_owner{}; // items 1 to 5
    QLineEdit *m_certification, *m_email, *m_invoice, *m_serial;
    QComboBox *m_manufacturer, *m_market, *m_material, *m_color, *m_volume, *m_pressure, *m_agency,
        *m_specification, *m_valve;
    QLineEdit *m_otherMarket, *m_otherValve;
    QDateEdit *m_mfgDate, *m_hydroDate;
    QCheckBox *m_boot, *m_backpack, *m_valveCover, *m_cursory;
    QLineEdit *m_explanation;
};

// One page of questions: each answered in its "Proceed" or "Take Action"
// column, with its advice beside it.
class CVIPFormQuestionPage : public CPSIFormPage
{
    Q_OBJECT
public:
    CVIPFormQuestionPage(InspectionFormModel &model, VipFormQuestions::Page page,
                         QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    std::vector<VipFormQuestions::Question> m_questions;
    QList<QButtonGroup *> m_answers;
    QList<std::pair<QCheckBox *, int>> m_applies; // valve page: the replaced parts
};

// "Condition": the inspector's assessment and what to do with the cylinder.
class CVIPFormCondition : public CPSIFormPage
{
    Q_OBJECT
public:
    CVIPFormCondition(InspectionFormModel &model, const FormLists &lists,
                      QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    void applyRules();

    const FormLists &m_lists;
    QPlainTextEdit *m_assessment;
    QButtonGroup *m_condition, *m_action;
    QLineEdit *m_otherAction;
    QCheckBox *m_marginalSticker;
    QDateEdit *m_marginalDate;
    QLineEdit *m_recommendation;
    QLabel *m_recommendationLabel;
    QCheckBox *m_allDone, *m_acceptableSticker;
    QDateEdit *m_acceptableDate;
    QComboBox *m_inspector;
    QLineEdit *m_number;
};

// The simplified hydro form's "General" page: the owner, the cylinder and
// the visual verdict (Pass F10, Reject F11, Condemn F12) with its comments.
class CSimpleHydroFormGeneralPage : public CPSIFormPage
{
    Q_OBJECT
public:
    using Chooser = std::function<int(const QList<PreviousInspection> &)>;
    // testerChosen: the inspector chosen here becomes the hydro page's tester.
    CSimpleHydroFormGeneralPage(InspectionFormModel &model, const FormLists &lists,
                                CHelixorDoc *doc, Chooser chooser,
                                std::function<void(int id, const QString &name)> testerChosen,
                                QWidget *parent = nullptr);
    void load() override;
    void store() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int verdict);
    void applyRules();
    void loadCylinder();

    const FormLists &m_lists;
    CHelixorDoc *m_doc;
    Chooser m_chooser;
    std::function<void(int, const QString &)> m_testerChosen;
    QComboBox *m_name;
    QDateEdit *m_date;
    QLineEdit *m_serial;
    QComboBox *m_manufacturer;
    QDateEdit *m_mfgDate;
    QComboBox *m_agency, *m_specification, *m_pressure, *m_unit, *m_size;
    QButtonGroup *m_verdict;
    QLabel *m_commentsLabel;
    QLineEdit *m_comments;
    QComboBox *m_inspector;
};

} // namespace helixor
