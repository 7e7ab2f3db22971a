/*
 * Shows the inspection form's pages as tabs of a dialog and collects their values into the shared
 * model when OK is pressed. Pages added through the CPSIFormPage overload are stored in tab order
 * by storePages(). Other pages supply a take callback that runs afterwards and can keep the dialog
 * open. The dialog also tracks the current tab and emits pageLeft with the page the user just
 * left.
 */
#include "forms/ui/CPSIFormPropSheet.h"

#include "forms/InspectionFormModel.h"
#include "forms/ui/CLoadCylinderDataDlg.h"
#include "forms/ui/CPSIFormPages.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace helixor
{

CPSIFormPropSheet::CPSIFormPropSheet(InspectionFormModel &model, FormLists lists, CHelixorDoc *doc,
                                     QWidget *parent)
    : QDialog(parent), m_model(model), m_lists(std::move(lists)), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("psiFormSheet"));
    setWindowTitle(caption());
    // The chooser shows the earlier inspections with this dialog as parent and hands the result
    // back to the General page.
    auto chooser = [this](const QList<PreviousInspection> &rows) {
        return CLoadCylinderDataDlg::choose(rows, this);
    };
    addPage(new CPSIFormGeneralPage(m_model, m_lists, doc, chooser), QStringLiteral("General"));
    addPage(new CPSIFormExternalPage(m_model), QStringLiteral("External"));
    addPage(new CPSIFormInternalPage(m_model), QStringLiteral("Internal"));
    addPage(new CPSIFormThreadingPage(m_model), QStringLiteral("Threading"));
    addPage(new CPSIFormValvePage(m_model), QStringLiteral("Valve"));
    addPage(new CPSIFormCondition(m_model, m_lists), QStringLiteral("Condition"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Seeds m_shown with the first tab so the first switch reports it; pageLeft is emitted only
    // when the shown widget really changes.
    m_shown = m_tabs->currentWidget();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        QWidget *left = m_shown;
        m_shown = m_tabs->currentWidget();
        if (left && left != m_shown)
            emit pageLeft(left);
    });
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_tabs);
    v->addWidget(buttons);
}

void CPSIFormPropSheet::addPage(CPSIFormPage *page, const QString &title)
{
    m_pages.append(page);
    m_tabs->addTab(page, title);
}

void CPSIFormPropSheet::addPage(QWidget *page, const QString &title, std::function<bool()> take)
{
    m_otherPages.append({page, std::move(take)});
    m_tabs->addTab(page, title);
}

void CPSIFormPropSheet::storePages()
{
    for (CPSIFormPage *page : m_pages)
        page->store();
}

void CPSIFormPropSheet::accept()
{
    storePages();
    for (const auto &[page, take] : m_otherPages) {
        // An empty take counts as success. The first take that returns false brings its page to
        // the front and leaves the dialog open, with every form page already stored.
        if (take && !take()) {
            m_tabs->setCurrentWidget(page);
            return;
        }
    }
    QDialog::accept();
}

} // namespace helixor
