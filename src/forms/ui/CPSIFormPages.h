#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace helixor
{

class CHelixorDoc;
class InspectionFormModel;
struct FormLists;
struct PreviousInspection;

// A page of the inspection form's sheet: shows the model's values and puts
// the edited ones back. Interactive rules (owner look-up, pressure units,
// depth buttons) go through the model as they happen.
class CPSIFormPage : public QWidget
{
    Q_OBJECT
public:
    CPSIFormPage(InspectionFormModel &model, QWidget *parent);
    virtual void load() = 0;
    virtual void store() = 0;
    // Whether the page's fields can be taken (says why not); the sheet
    // keeps a page that refuses.
    virtual bool validate() { return true; }
    // The page has come to the front.
    virtual void activated() {}

protected:
    // Disables the page's fields on a read-only form.
    void applyReadOnly();
    // Typing an owner name forgets the customer's particulars; choosing one
    // from the list brings them; reload then shows them.
    void followOwnerName(QComboBox *name, std::function<void()> reload);
    // The working pressure, its unit and the manufacturing date as the
    // model follows them (they decide the hydro test's target pressure).
    void followPressure(QComboBox *pressure, QComboBox *unit, QDateEdit *mfgDate);
    // "Inspector's Name" and "PSI Number" under each other.
    QLayout *inspectorRows(QComboBox *inspector, QLineEdit *number);
    // Choosing a listed inspector shows its PSI number.
    void followInspector(QComboBox *inspector, const FormLists &lists, QLineEdit *number);
    InspectionFormModel &m_model;
};

class CPSIFormGeneralPage : public CPSIFormPage
{
    Q_OBJECT
public:
    using Chooser = std::function<int(const QList<PreviousInspection> &)>;
    CPSIFormGeneralPage(InspectionFormModel &model, const FormLists &lists, CHelixorDoc *doc,
                        Chooser chooser, QWidget *parent = nullptr);
    void load() override;
    void store() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadOwner();
    void loadCylinder();
    void fillLists();

    const FormLists &m_lists;
    CHelixorDoc *m_doc;
    Chooser m_chooser;
    QComboBox *m_name;
    QDateEdit *m_date;
    std::array<QLineEdit *, 5> m_owner{}; // items 1 to 5
    QLineEdit *m_serial, *m_tracking;
    QComboBox *m_manufacturer;
    QDateEdit *m_mfgDate, *m_hydroDate;
    QComboBox *m_agency, *m_specification, *m_gas, *m_pressure, *m_unit, *m_size, *m_volume,
        *m_material, *m_market, *m_valve, *m_color;
    QCheckBox *m_boot, *m_backpack, *m_valveCover;
};

class CPSIFormExternalPage : public CPSIFormPage
{
    Q_OBJECT
public:
    explicit CPSIFormExternalPage(InspectionFormModel &model, QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    QCheckBox *m_heat, *m_odor, *m_bulges, *m_hammer, *m_lineCorrosion;
    QLineEdit *m_surface, *m_gouges;
    QPushButton *m_measure;
    QButtonGroup *m_comparison;
};

class CPSIFormInternalPage : public CPSIFormPage
{
    Q_OBJECT
public:
    explicit CPSIFormInternalPage(InspectionFormModel &model, QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    QLineEdit *m_contents, *m_surface, *m_pitting;
    QPushButton *m_measure;
    QPlainTextEdit *m_summary;
    QButtonGroup *m_comparison;
};

class CPSIFormThreadingPage : public CPSIFormPage
{
    Q_OBJECT
public:
    explicit CPSIFormThreadingPage(InspectionFormModel &model, QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    QLineEdit *m_threads, *m_cracks, *m_gland;
    QPushButton *m_video;
    QPlainTextEdit *m_summary;
    QButtonGroup *m_comparison;
};

class CPSIFormValvePage : public CPSIFormPage
{
    Q_OBJECT
public:
    explicit CPSIFormValvePage(InspectionFormModel &model, QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    std::array<QLineEdit *, 3> m_parts{};    // items 31 to 33
    std::array<QCheckBox *, 3> m_replaced{}; // items 35 to 37
    QLineEdit *m_threads, *m_service;
};

class CPSIFormCondition : public CPSIFormPage
{
    Q_OBJECT
public:
    CPSIFormCondition(InspectionFormModel &model, const FormLists &lists,
                      QWidget *parent = nullptr);
    void load() override;
    void store() override;

private:
    const FormLists &m_lists;
    QButtonGroup *m_condition, *m_treatment;
    QCheckBox *m_sticker;
    QDateEdit *m_stickerDate;
    QLineEdit *m_action, *m_recommendation, *m_disposition;
    QComboBox *m_inspector;
    QLineEdit *m_number;
};

} // namespace helixor
