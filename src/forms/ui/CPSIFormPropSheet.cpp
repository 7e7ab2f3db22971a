#include "forms/ui/CPSIFormPropSheet.h"

#include "forms/InspectionFormModel.h"
#include "forms/ui/CLoadCylinderDataDlg.h"
#include "forms/ui/CPSIFormPages.h"
#include "forms/ui/CVIPFormPages.h"
#include "forms/ui/HydroFormPage.h"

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
    setWindowTitle(caption(model.kind));
    auto chooser = [this](const QList<PreviousInspection> &rows) {
        return CLoadCylinderDataDlg::choose(rows, this);
    };
    using VipFormQuestions::Page;
    switch (model.kind) {
    case 1:
        addPage(new CVIPFormGeneralPage(m_model, m_lists, doc, chooser), QStringLiteral("General"));
        addPage(new CVIPFormQuestionPage(m_model, Page::External), QStringLiteral("External"));
        addPage(new CVIPFormQuestionPage(m_model, Page::Internal), QStringLiteral("Internal"));
        addPage(new CVIPFormQuestionPage(m_model, Page::Threading), QStringLiteral("Threading"));
        addPage(new CVIPFormQuestionPage(m_model, Page::Valve), QStringLiteral("Valve"));
        addPage(new CVIPFormCondition(m_model, m_lists), QStringLiteral("Condition"));
        break;
    case 2:
        // The inspector chosen here also tests the cylinder on the hydro page.
        addPage(new CSimpleHydroFormGeneralPage(m_model, m_lists, doc, chooser,
                                                [this](int id, const QString &) {
                                                    if (m_hydro)
                                                        m_hydro->page()->selectTester(id);
                                                }),
                QStringLiteral("General"));
        break;
    default:
        addPage(new CPSIFormGeneralPage(m_model, m_lists, doc, chooser), QStringLiteral("General"));
        addPage(new CPSIFormExternalPage(m_model), QStringLiteral("External"));
        addPage(new CPSIFormInternalPage(m_model), QStringLiteral("Internal"));
        addPage(new CPSIFormThreadingPage(m_model), QStringLiteral("Threading"));
        addPage(new CPSIFormValvePage(m_model), QStringLiteral("Valve"));
        addPage(new CPSIFormCondition(m_model, m_lists), QStringLiteral("Condition"));
        break;
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_tabs);
    v->addWidget(buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPSIFormPropSheet::pageChanged);
}

void CPSIFormPropSheet::pageChanged(int index)
{
    if (index == m_current || index < 0 || index >= m_pages.size())
        return;
    // Leaving a page takes its fields, so that the pages after it see them
    // (the hydro page reads the condition and the cylinder's pressure).
    CPSIFormPage *left = m_current < m_pages.size() ? m_pages[m_current] : nullptr;
    if (left && !left->validate()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    if (left)
        left->store();
    m_current = index;
    m_pages[index]->activated();
}

QString CPSIFormPropSheet::caption(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("VIP Detailed Cylinder Inspection Form");
    case 2:
        return QStringLiteral("Simplified Hydro Inspection Form");
    default:
        return QStringLiteral("Helixor Cylinder Inspection Evaluation Form");
    }
}

void CPSIFormPropSheet::addPage(CPSIFormPage *page, const QString &title)
{
    if (auto *hydro = qobject_cast<HydroFormPage *>(page))
        m_hydro = hydro;
    m_pages.append(page);
    m_tabs->addTab(page, title);
}

void CPSIFormPropSheet::accept()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]->validate()) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(i);
            m_current = i;
            return;
        }
    }
    for (CPSIFormPage *page : m_pages)
        page->store();
    QDialog::accept();
}

} // namespace helixor
