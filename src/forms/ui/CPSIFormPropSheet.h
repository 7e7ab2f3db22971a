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
    // A page of its own kind (the hydro test): take runs on OK after the
    // form's pages, in tab order; false keeps the sheet open on that page
    // (the page has said why).
    void addPage(QWidget *page, const QString &title, std::function<bool()> take);
    // Puts every form page's values into the model (the OK step without
    // closing), for a page that needs them before OK.
    void storePages();
    QTabWidget *tabs() const { return m_tabs; }
    const FormLists &lists() const { return m_lists; }

    void accept() override;

signals:
    // The user left a page for another one (the hydro page follows changes
    // of the cylinder's data and condition made on the pages left).
    void pageLeft(QWidget *page);

private:
    InspectionFormModel &m_model;
    FormLists m_lists;
    QTabWidget *m_tabs;
    QList<CPSIFormPage *> m_pages;
    QList<std::pair<QWidget *, std::function<bool()>>> m_otherPages;
    QWidget *m_shown = nullptr;
};

} // namespace helixor
