/*
 * Builds a seven-tab preferences window on top of a PreferencesModel that wraps the settings
 * store. Each build function creates one page's widgets from the model's current values and keeps
 * pointers to them. Numeric fields go through numberEdit, which files each edit in m_numbers under
 * its NumberField index so validation can return to it. toModel copies every widget back into the
 * model; it runs before a page is left and before OK, and the model's validatePage or accept
 * decides, with messages through the prompter, whether the move or the close goes ahead. Find
 * buttons stay disabled until a PortFinder is supplied, and they put the port it returns into the
 * matching box.
 */
#include "settings/ui/PreferencesDialog.h"

#include "core/Prompter.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace helixor
{

using Field = PreferencesModel::NumberField;
using Page = PreferencesModel::Page;

namespace
{

// Shown disabled until the owner of the device gives the sheet a way to search.
QPushButton *findButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("Find"));
    button->setObjectName(objectName);
    button->setEnabled(false);
    return button;
}

// Lays the widgets out side by side with no margins, so a label, a field and a unit line up with
// the page's other controls. The optional trailing stretch pushes them to the left.
QWidget *row(std::initializer_list<QWidget *> widgets, bool stretch = true)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : widgets)
        layout->addWidget(child);
    if (stretch)
        layout->addStretch();
    return w;
}

// The entries of a port box: the list shows each port with what it is, the
// edit field (and so the value stored) takes the port's name alone.
class PortChoiceModel : public QAbstractListModel
{
public:
    // Holds its own list of choices, which does not change after construction.
    PortChoiceModel(QList<PortChoice> choices, QObject *parent)
        : QAbstractListModel(parent), m_choices(std::move(choices))
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: any valid parent index has no children.
        return parent.isValid() ? 0 : int(m_choices.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Invalid or out-of-range indexes give an empty variant instead of reading past the list.
        if (!index.isValid() || index.row() >= m_choices.size())
            return {};
        const PortChoice &c = m_choices.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The list and the tooltip show the choice's label, while the edit role gives the bare
            // port. Because the combo box copies the edit role into its line edit, choosing an
            // entry leaves just its port name there, and toModel reads that name back with
            // currentText.
            return c.label();
        case Qt::EditRole:
            return c.port;
        default:
            return {};
        }
    }

private:
    QList<PortChoice> m_choices;
};

} // namespace

// Delegates to the full constructor with the system's port choices and no extra ports.
PreferencesDialog::PreferencesDialog(SettingsStore &store, Prompter &prompter, QWidget *parent)
    : PreferencesDialog(store, prompter, systemPortChoices(), {}, parent)
{
}

PreferencesDialog::PreferencesDialog(SettingsStore &store, Prompter &prompter,
                                     const QList<PortChoice> &systemPorts,
                                     const QList<PortChoice> &extraPorts, QWidget *parent)
    : QDialog(parent), m_model(store), m_prompter(prompter), m_systemPorts(systemPorts),
      m_extraPorts(extraPorts)
{
    setWindowTitle(QStringLiteral("Preferences"));
    m_tabs = new QTabWidget;
    // The order of these calls has to match the Page numbering. pageChanged casts a tab index to
    // Page, and goBackTo uses int(pageOf(field)) as a tab index.
    m_tabs->addTab(buildGeneral(), PreferencesModel::pageTitle(Page::General));
    m_tabs->addTab(buildDataManagement(), PreferencesModel::pageTitle(Page::DataManagement));
    m_tabs->addTab(buildPrinting(), PreferencesModel::pageTitle(Page::Printing));
    m_tabs->addTab(buildDefaults(), PreferencesModel::pageTitle(Page::Defaults));
    m_tabs->addTab(buildHydroEquipment(), PreferencesModel::pageTitle(Page::HydroEquipment));
    m_tabs->addTab(buildCaviton(), PreferencesModel::pageTitle(Page::Caviton));
    m_tabs->addTab(buildSteelTesting(), PreferencesModel::pageTitle(Page::SteelTesting));
    // Connected only after every tab exists. Adding the first tab changes the current index, and
    // that must not trigger a validation during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &PreferencesDialog::pageChanged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Goes to the overriding accept, so OK validates through the model before the dialog can
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

QComboBox *PreferencesDialog::portBox(const QString &objectName, const QString &current)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    // Editable: a port the system does not list (an adapter that appears later, a
    // pseudo-terminal) can still be typed in; it is taken as typed, not added to the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The entries are built from the system ports, the extra ports and the stored value, through
    // portChoices.
    box->setModel(new PortChoiceModel(portChoices(m_systemPorts, m_extraPorts, current), box));
    // Selects the entry whose edit-role port equals the stored value with its spaces trimmed. If
    // none matches, the index is -1.
    box->setCurrentIndex(box->findData(current.trimmed(), Qt::EditRole));
    // On an editable box, index -1 clears the edit text. Setting the text again afterwards keeps a
    // stored port that is not in the list visible exactly as stored.
    box->setEditText(current);
    box->setMinimumContentsLength(22);
    // The list is as wide as its longest description.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0));
    return box;
}

QComboBox *PreferencesDialog::unitBox(const QString &objectName, int current)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    const QStringList units = PreferencesModel::pressureUnits();
    for (int i = 0; i < units.size(); ++i)
        box->addItem(units[i], i);
    // A stored value outside the list leaves no item selected. toModel then gets an invalid
    // currentData, which converts to 0.
    box->setCurrentIndex(box->findData(current));
    return box;
}

QCheckBox *PreferencesDialog::check(const QString &text, bool on)
{
    auto *box = new QCheckBox(text);
    box->setChecked(on);
    return box;
}

QLineEdit *PreferencesDialog::numberEdit(Field field, const QString &objectName)
{
    auto *edit = new QLineEdit(m_model.numberText(field));
    edit->setObjectName(objectName);
    edit->setMaximumWidth(80);
    // The edit is registered under its field's index, where toModel and goBackTo look it up.
    // toModel reads every slot of m_numbers, so each NumberField needs an edit built on some page.
    m_numbers[int(field)] = edit;
    return edit;
}

QButtonGroup *PreferencesDialog::radios(const QStringList &texts, int checked, QWidget *owner,
                                        bool vertical)
{
    // The group is owned by the widget passed in, and the new layout is installed directly on that
    // widget, so it must not already have a layout.
    auto *group = new QButtonGroup(owner);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(owner))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(owner));
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i]);
        // Each button's id is its position in texts, so checkedId() gives back the same integer
        // that was stored.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // A stored value with no matching button leaves every button unchecked. toModel then keeps the
    // old value, because checkedId() is -1.
    if (QAbstractButton *b = group->button(checked))
        b->setChecked(true);
    return group;
}

QWidget *PreferencesDialog::buildGeneral()
{
    const PreferenceValues &p = m_model.preferences();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_dataPort = portBox(QStringLiteral("dataPort"), m_model.ports().dataPort);
    m_dataPortFind = findButton(QStringLiteral("dataPortFind"));
    // Clicking calls findInstrumentPort, which does nothing until setInstrumentPortFinder supplies
    // a finder.
    connect(m_dataPortFind, &QPushButton::clicked, this, &PreferencesDialog::findInstrumentPort);
    layout->addWidget(
        row({new QLabel(QStringLiteral("Helixor port:")), m_dataPort, m_dataPortFind}));
    m_autoDisplayForm = check(QStringLiteral("If PSI number is entered, automatically display "
                                             "Helixor form after passing or failing inspection"),
                              p.autoDisplayPSIFormIfPSINumberIsEntered);
    m_autoAnalysis = check(QStringLiteral("Perform automatic analysis at the end of recording"),
                           p.performAutoAnalysis);
    layout->addWidget(m_autoDisplayForm);
    layout->addWidget(m_autoAnalysis);
    auto *forms = new QGroupBox(QStringLiteral("Inspection form"));
    // The stored integer picks one of the three forms by position: 0, 1 or 2.
    m_form = radios({QStringLiteral("Helixor Inspection Form"),
                     QStringLiteral("VIP Detailed Cylinder Inspection Form"),
                     QStringLiteral("Simplified Hydro Inspection Form")},
                    p.useVIPFormInsteadOfPSI, forms, true);
    layout->addWidget(forms);
    m_prefill = check(QStringLiteral("Prefill Customer/Serial#/Manufacturer field with 'NOT "
                                     "ENTERED' text on New Document"),
                      p.prefillWithNOTENTERED);
    m_specMandatory =
        check(QStringLiteral("Make Specification field mandatory"), p.dotSpecMandatory);
    layout->addWidget(m_prefill);
    layout->addWidget(m_specMandatory);
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildDataManagement()
{
    const PreferenceValues &p = m_model.preferences();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *folder = new QGroupBox(QStringLiteral("Automatically save files in this directory"));
    m_dataDirectory = new QLineEdit(p.dataDirectory);
    m_dataDirectory->setObjectName(QStringLiteral("dataDirectory"));
    auto *browse = new QPushButton(QStringLiteral("Browse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, QString(), m_dataDirectory->text());
        if (!dir.isEmpty())
            m_dataDirectory->setText(dir);
    });
    auto *folderLayout = new QHBoxLayout(folder);
    folderLayout->addWidget(m_dataDirectory, 1);
    folderLayout->addWidget(browse);
    layout->addWidget(folder);
    m_addFailed = check(QStringLiteral("Add -Failed to file name of a cylinder that failed an "
                                       "inspection"),
                        p.addFailedCommentToFileName);
    m_customerSerialDate = check(QStringLiteral("Format file names as "
                                                "CustomerName-SerialNumber-Date"),
                                 p.changeFileNameToCustomerSerialNo);
    m_separateDirs = check(QStringLiteral("Store files for each customer in a separate directory"),
                           p.storeFilesForEachCustomerInSepDirs);
    layout->addWidget(m_addFailed);
    layout->addWidget(m_customerSerialDate);
    layout->addWidget(m_separateDirs);
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildPrinting()
{
    const PreferenceValues &p = m_model.preferences();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_autoprint = check(QStringLiteral("Print file to default printer when saving file for the "
                                       "first time"),
                        p.autoprintFileOnFirstSave);
    m_noBackground = check(QStringLiteral("Do not use dark background on Helixor form section "
                                          "headings to conserve printer ink/toner"),
                           p.noBackgroundOnPSIFormHeadings);
    m_printShopInfo = check(QStringLiteral("Print shop info (name, address, etc.) on the Helixor "
                                           "form"),
                            p.printShopInfoOnPSIForm);
    layout->addWidget(m_autoprint);
    layout->addWidget(m_noBackground);
    layout->addWidget(m_printShopInfo);
    layout->addWidget(row(
        {new QLabel(QStringLiteral("Scale Inspection List Output")),
         numberEdit(Field::InspectionListPrintScale, QStringLiteral("inspectionListPrintScale")),
         new QLabel(QStringLiteral("%"))}));
    m_provincePostal = check(QStringLiteral("Print Province/Postal Code instead of State/Zip"),
                             p.printProvincePostalInsteadOfStateZip);
    layout->addWidget(m_provincePostal);
    layout->addWidget(row(
        {new QLabel(QStringLiteral("Printed graph line thickness")),
         numberEdit(Field::PrintedGraphLineThickness, QStringLiteral("printedGraphLineThickness")),
         new QLabel(QStringLiteral("pixels"))}));
    layout->addWidget(
        row({new QLabel(QStringLiteral("Printed graph font size")),
             numberEdit(Field::PrintedGraphFontSize, QStringLiteral("printedGraphFontSize")),
             new QLabel(QStringLiteral("points"))}));
    layout->addWidget(
        row({new QLabel(QStringLiteral("Printed text font scale")),
             numberEdit(Field::PrintedTextFontScale, QStringLiteral("printedTextFontScale")),
             new QLabel(QStringLiteral("%"))}));
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildDefaults()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_workingPressureUnits = unitBox(QStringLiteral("workingPressureUnits"),
                                     m_model.preferences().psiWorkingPressureUnits);
    layout->addWidget(
        row({new QLabel(QStringLiteral("Working Pressure Units")), m_workingPressureUnits}));
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildHydroEquipment()
{
    const PreferenceValues &p = m_model.preferences();
    const PortSettings &ports = m_model.ports();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    m_gaugePort = portBox(QStringLiteral("pressureGaugePort"), ports.dataPortHydroPressureGauge);
    layout->addWidget(row({new QLabel(QStringLiteral("Pressure gauge port:")), m_gaugePort}));
    auto *jackets = new QGridLayout;
    // One grid row per jacket. Index i addresses the checkbox, scale port and name arrays alike,
    // and the object names count from 1.
    for (int i = 0; i < PortSettings::kJackets; ++i) {
        m_jacketUse[i] =
            check(QStringLiteral("Jacket/Scale #%1").arg(i + 1), m_model.jacketEnabled(i));
        m_scalePort[i] =
            portBox(QStringLiteral("scalePort%1").arg(i + 1), ports.dataPortHydroScale[i]);
        m_jacketName[i] = new QLineEdit(ports.hydroJacketName[i]);
        m_jacketName[i]->setObjectName(QStringLiteral("jacketName%1").arg(i + 1));
        jackets->addWidget(m_jacketUse[i], i, 0);
        jackets->addWidget(m_scalePort[i], i, 1);
        jackets->addWidget(new QLabel(QStringLiteral("Name:")), i, 2);
        jackets->addWidget(m_jacketName[i], i, 3);
    }
    layout->addLayout(jackets);

    m_extPermExp = check(QStringLiteral("Enable Extended Permanent Expansion Measurement Mode by "
                                        "Default"),
                         p.enableExtPermExpMeasurementMode);
    layout->addWidget(m_extPermExp);
    layout->addWidget(row({new QLabel(QStringLiteral("Extended Permanent Expansion Measurement "
                                                     "Period")),
                           numberEdit(Field::ExtPermExpMeasurementPeriod,
                                      QStringLiteral("extPermExpMeasurementPeriod")),
                           new QLabel(QStringLiteral("seconds"))}));
    m_disableREE = check(QStringLiteral("Disable REE field. This facility does not process "
                                        "cylinders that require REE value to be entered."),
                         p.disableHydroREE);
    layout->addWidget(m_disableREE);

    auto *country = new QGroupBox(QStringLiteral("Country"));
    m_country = radios({QStringLiteral("USA"), QStringLiteral("Canada")}, p.hydroRegulationsCountry,
                       country, false);
    layout->addWidget(country);

    auto *form = new QFormLayout;
    m_hydroUnits = unitBox(QStringLiteral("hydroDefaultUnits"), p.hydroDefaultUnits);
    form->addRow(QStringLiteral("Default pressure units"), m_hydroUnits);
    // The reject percentage and test duration are plain text here and are saved as typed, without
    // trimming.
    m_rejectPercent = new QLineEdit(p.defaultHydroRejectPercentPermanent);
    m_rejectPercent->setObjectName(QStringLiteral("rejectPercent"));
    form->addRow(QStringLiteral("Default Reject % Permanent Expansion Value"), m_rejectPercent);
    m_testDuration = new QLineEdit(p.defaultHydroTestDuration);
    m_testDuration->setObjectName(QStringLiteral("testDuration"));
    form->addRow(QStringLiteral("Default Test Duration Value"), m_testDuration);
    form->addRow(QStringLiteral("Number of barcodes printed for each cylinder in MJW module"),
                 numberEdit(Field::HydroBarcodeLabels, QStringLiteral("hydroBarcodeLabels")));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildCaviton()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_cavitonPort = portBox(QStringLiteral("cavitonPort"), m_model.ports().dataPortCaviton);
    m_cavitonPortFind = findButton(QStringLiteral("cavitonPortFind"));
    connect(m_cavitonPortFind, &QPushButton::clicked, this, &PreferencesDialog::findDepthGaugePort);
    layout->addWidget(
        row({new QLabel(QStringLiteral("Caviton port:")), m_cavitonPort, m_cavitonPortFind}));
    auto *units = new QGroupBox(QStringLiteral("Units"));
    m_ktUnits = radios({QStringLiteral("in"), QStringLiteral("mm")}, m_model.preferences().ktUnits,
                       units, false);
    layout->addWidget(units);
    layout->addStretch();
    return page;
}

QWidget *PreferencesDialog::buildSteelTesting()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_usePipeMfg = check(QStringLiteral("Use Pipe Mfg/Size/Water Cap./Thread Spec. main screen. "
                                        "Please restart Helixor software after making changes to "
                                        "this setting."),
                         m_model.preferences().usePipeMfgSizeWaterCapMainScreen);
    layout->addWidget(m_usePipeMfg);
    layout->addStretch();
    return page;
}

void PreferencesDialog::toModel()
{
    PreferenceValues &p = m_model.preferences();
    PortSettings &ports = m_model.ports();
    // Port boxes save their edit text trimmed. That text is either the bare port of a chosen entry
    // or whatever the user typed.
    ports.dataPort = m_dataPort->currentText().trimmed();
    p.autoDisplayPSIFormIfPSINumberIsEntered = m_autoDisplayForm->isChecked();
    p.performAutoAnalysis = m_autoAnalysis->isChecked();
    // Radio groups overwrite the stored value only when one of their buttons is checked.
    if (m_form->checkedId() >= 0)
        p.useVIPFormInsteadOfPSI = m_form->checkedId();
    p.prefillWithNOTENTERED = m_prefill->isChecked();
    p.dotSpecMandatory = m_specMandatory->isChecked();

    p.dataDirectory = m_dataDirectory->text().trimmed();
    p.addFailedCommentToFileName = m_addFailed->isChecked();
    p.changeFileNameToCustomerSerialNo = m_customerSerialDate->isChecked();
    p.storeFilesForEachCustomerInSepDirs = m_separateDirs->isChecked();

    p.autoprintFileOnFirstSave = m_autoprint->isChecked();
    p.noBackgroundOnPSIFormHeadings = m_noBackground->isChecked();
    p.printShopInfoOnPSIForm = m_printShopInfo->isChecked();
    p.printProvincePostalInsteadOfStateZip = m_provincePostal->isChecked();

    p.psiWorkingPressureUnits = m_workingPressureUnits->currentData().toInt();

    ports.dataPortHydroPressureGauge = m_gaugePort->currentText().trimmed();
    for (int i = 0; i < PortSettings::kJackets; ++i) {
        // Jacket use goes back through the model's setter, while ports and names are written into
        // its port settings directly.
        m_model.setJacketEnabled(i, m_jacketUse[i]->isChecked());
        ports.dataPortHydroScale[i] = m_scalePort[i]->currentText().trimmed();
        ports.hydroJacketName[i] = m_jacketName[i]->text();
    }
    p.enableExtPermExpMeasurementMode = m_extPermExp->isChecked();
    p.disableHydroREE = m_disableREE->isChecked();
    if (m_country->checkedId() >= 0)
        p.hydroRegulationsCountry = m_country->checkedId();
    p.hydroDefaultUnits = m_hydroUnits->currentData().toInt();
    p.defaultHydroRejectPercentPermanent = m_rejectPercent->text();
    p.defaultHydroTestDuration = m_testDuration->text();

    ports.dataPortCaviton = m_cavitonPort->currentText().trimmed();
    if (m_ktUnits->checkedId() >= 0)
        p.ktUnits = m_ktUnits->checkedId();

    p.usePipeMfgSizeWaterCapMainScreen = m_usePipeMfg->isChecked();

    // The number fields are copied last, as raw text, in NumberField order.
    for (int f = 0; f < int(m_numbers.size()); ++f)
        m_model.setNumberText(Field(f), m_numbers[f]->text());
}

void PreferencesDialog::goBackTo(Field field)
{
    // The tab to show is the page the field belongs to, which relies on tabs being added in Page
    // order.
    const int page = int(PreferencesModel::pageOf(field));
    if (m_tabs->currentIndex() != page) {
        // Blocks signals while switching tabs, so the switch does not re-enter pageChanged and
        // validate a second time.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(page);
    }
    // The current page becomes the one holding the bad field, so leaving it again validates it
    // again.
    m_currentPage = page;
    QLineEdit *edit = m_numbers[int(field)];
    edit->setFocus();
    // Focuses the edit and selects its text, so the user can type over the rejected value at once.
    edit->selectAll();
}

void PreferencesDialog::setInstrumentPortFinder(PortFinder finder)
{
    m_instrumentPortFinder = std::move(finder);
    // The button is enabled only while a finder is set. Passing an empty function disables it
    // again.
    m_dataPortFind->setEnabled(bool(m_instrumentPortFinder));
}

void PreferencesDialog::findInstrumentPort()
{
    if (!m_instrumentPortFinder)
        return;
    // The finder gets this dialog as the parent for its own window. An empty result leaves the
    // port box unchanged.
    const QString port = m_instrumentPortFinder(this);
    if (!port.isEmpty())
        m_dataPort->setCurrentText(port);
}

void PreferencesDialog::setDepthGaugePortFinder(PortFinder finder)
{
    m_depthGaugePortFinder = std::move(finder);
    m_cavitonPortFind->setEnabled(bool(m_depthGaugePortFinder));
}

void PreferencesDialog::findDepthGaugePort()
{
    if (!m_depthGaugePortFinder)
        return;
    const QString port = m_depthGaugePortFinder(this);
    if (!port.isEmpty())
        m_cavitonPort->setCurrentText(port);
}

void PreferencesDialog::pageChanged(int index)
{
    // Every widget is copied into the model, not just the page being left, so the model is current
    // whatever the validation reads.
    toModel();
    // Validates the page being left, which is m_currentPage, not the one clicked. For example,
    // leaving Printing (2) for Caviton (5) with a bad font size: the tab already shows 5,
    // validatePage(Printing) returns the font size field, and goBackTo returns to tab 2 with that
    // edit focused.
    if (const auto bad = m_model.validatePage(Page(m_currentPage), m_prompter)) {
        goBackTo(*bad);
        return;
    }
    // The new page is adopted only after the old one passed.
    m_currentPage = index;
}

void PreferencesDialog::accept()
{
    toModel();
    // The model checks everything and returns whether it accepted, an optional field to return to,
    // and the resulting changes.
    const PreferencesModel::OkResult result = m_model.accept(m_prompter);
    if (!result.accepted) {
        // A refusal may come without a field. In that case only the model's message is shown, and
        // the dialog stays open on its current tab.
        if (result.field)
            goBackTo(*result.field);
        return;
    }
    // The changes are kept for the caller before the dialog closes with Accepted.
    m_changes = result.changes;
    QDialog::accept();
}

} // namespace helixor
