#pragma once

#include "forms/FormRecords.h"

#include <QDialog>

#include <functional>

class QTabWidget;

namespace helixor
{

class CHelixorDoc;
class CPSIFormPage;
class HydroFormPage;
class InspectionFormModel;

// The inspection form of the model's kind, its pages in tabs, OK and Cancel:
// the main form, the detailed (VIP) form or the simplified hydro form. OK
// puts every page's values into the model; the caller applies the model.
// Further pages (the hydro test) are added with addPage.
class CPSIFormPropSheet : public QDialog
{
    Q_OBJECT
public:
    // The sheet's title for a form kind (the model's).
    static QString caption(int kind = 0);

    // doc is where the serial-number look-up copies an earlier inspection's
    // description (nullptr: no look-up).
    CPSIFormPropSheet(InspectionFormModel &model, FormLists lists, CHelixorDoc *doc,
                      QWidget *parent = nullptr);
    void addPage(CPSIFormPage *page, const QString &title);
    QTabWidget *tabs() const { return m_tabs; }
    const FormLists &lists() const { return m_lists; }

    void accept() override;

private:
    void pageChanged(int index);

    InspectionFormModel &m_model;
    FormLists m_lists;
    QTabWidget *m_tabs;
    QList<CPSIFormPage *> m_pages;
    HydroFormPage *m_hydro = nullptr;
    int m_current = 0;
};

} // namespace helixor
