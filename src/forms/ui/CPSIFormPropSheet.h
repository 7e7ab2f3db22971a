#pragma once

#include "forms/FormRecords.h"

#include <QDialog>

#include <functional>

class QTabWidget;

namespace helixor
{

class CHelixorDoc;
class CPSIFormPage;
class InspectionFormModel;

// The main inspection form: its pages in tabs, OK and Cancel. OK puts every
// page's values into the model; the caller applies the model. Further pages
// (the hydro test) are added with addPage.
class CPSIFormPropSheet : public QDialog
{
    Q_OBJECT
public:
    static QString caption()
    {
        return QStringLiteral("Helixor Cylinder Inspection Evaluation Form");
    }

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
    int m_current = 0;
};

} // namespace helixor
