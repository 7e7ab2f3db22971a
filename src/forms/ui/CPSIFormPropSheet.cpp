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

void CPSIFormPropSheet::addPage(CPSIFormPage *page, const QString &title)
{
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
