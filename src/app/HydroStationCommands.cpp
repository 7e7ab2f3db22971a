/*
 * Binds the hydro station commands to the router: data entry in three modes, calibration data
 * entry, the test report and specifications. Data entry asks for a person and builds a
 * HydroDataEntryStation whose hooks reach back into the main window, document and settings, then
 * runs its window. Station and window survive a hand-off result so a later entry command can
 * reenter them, and are dropped otherwise. Commands that need the database check the connection
 * first and show an error without it.
 */
#include "app/HydroStationCommands.h"

#include "app/CMainFrame.h"
#include "app/InspectionRecordCommands.h"
#include "app/ShellServices.h"
#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "hydro/HydroCalibrationEntry.h"
#include "hydro/HydroDataEntryStation.h"
#include "hydro/HydroStationData.h"
#include "hydro/SpecificationTable.h"
#include "hydro/ui/CHydroAcqCalibrationDataEntryDlg.h"
#include "hydro/ui/CHydroAcqDataEntryDlg.h"
#include "hydro/ui/CHydroSelectPeopleDlg.h"
#include "hydro/ui/CHydroSpecDataDlg.h"
#include "hydro/ui/CHydroStationPersonDlg.h"
#include "hydro/ui/HydroLabelPrint.h"
#include "records/ui/CLuxferAlloyDlg.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "settings/SettingsValues.h"
#include "shell/CommandRouter.h"
#include "views/labels/LabelDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace helixor
{

namespace
{

// "Inspection Saved": closes by itself after a second, with the program's sound.
void showSaved(QWidget *parent, const QString &title, const QString &text)
{
    // The single shot has the box as its context, so it is dropped if the box is closed first;
    // otherwise after 1000 ms it accepts the box and exec returns.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    QTimer::singleShot(1000, &box, &QMessageBox::accept);
    QApplication::beep();
    box.exec();
}

// The test log's columns when the shop has no report file of its own.
const QList<int> kTestLogColumns = {45, 2, 1, 3, 7, 12, 48, 49, 55, 56, 61, 62, 4, 46, 57};

} // namespace

HydroStationCommands::HydroStationCommands(CMainFrame &frame, ShellServices &services,
                                           CHelixorDoc &doc)
    : QObject(&frame), m_frame(frame), m_services(services), m_doc(doc),
      m_logFilter(std::make_unique<InspectionSearchFilter>())
{
    // One hydro-marked filter lives as long as this object and is handed to every test report.
    m_logFilter->hydroMode = true;
}

HydroStationCommands::~HydroStationCommands() = default;

void HydroStationCommands::bind(CommandRouter &router)
{
    // The int is cast straight to HydroDataEntryStation::Mode, so these values must follow that
    // enum's order.
    router.bind(Handler::HydroDataEntryOnly, [this](const CommandSpec &) { dataEntry(0); });
    router.bind(Handler::HydroDataEntryAndVisual, [this](const CommandSpec &) { dataEntry(1); });
    router.bind(Handler::HydroVisualOnly, [this](const CommandSpec &) { dataEntry(2); });
    router.bind(Handler::HydroCalibrationDataEntry,
                [this](const CommandSpec &) { calibrationDataEntry(); });
    router.bind(Handler::HydroTestReport, [this](const CommandSpec &) { testReport(); });
    router.bind(Handler::HydroSpecifications, [this](const CommandSpec &) { specifications(); });
}

bool HydroStationCommands::connected()
{
    // The open flag, the pointer and the connection's own state are checked in that order, so a
    // null pointer is never dereferenced.
    if (m_services.databaseOpen && m_services.connection && m_services.connection->isOpen())
        return true;
    m_services.prompter.showMessage(
        QStringLiteral("The database connection is not available. Please restore database "
                       "connection before entering any more information."),
        Prompter::Icon::Error);
    return false;
}

void HydroStationCommands::discard()
{
    // The window was constructed from *m_station, so it is destroyed first.
    m_window.reset();
    m_station.reset();
}

void HydroStationCommands::dataEntry(int mode)
{
    // The window that went to the eddy-current inspection comes back.
    if (mode != 0 && m_window) {
        m_window->reenter();
        runDataEntry();
        return;
    }
    // Any earlier station is dropped before the database check, so a failed check leaves none
    // behind.
    discard();
    if (!connected())
        return;
    CHelixorODBCDatabase &db = *m_services.connection;
    const auto stationMode = HydroDataEntryStation::Mode(mode);
    CHydroStationPersonDlg select(db, m_services.prompter,
                                  HydroDataEntryStation::selectPrompt(stationMode), &m_frame);
    if (select.exec() != QDialog::Accepted)
        return;
    m_station = std::make_unique<HydroDataEntryStation>(
        stationMode, HydroDataEntryStation::Person{select.name(), select.id()}, m_doc,
        m_services.prompter);
    m_station->setDatabase(&db);
    // The copy count is read from the stored preferences each time a station is made.
    m_station->setLabelCopies(
        PreferenceValues::load(m_services.settings).hydroBarcodeLabelsToPrint);
    HydroDataEntryStation::Hooks hooks;
    hooks.newInspection = [this] {
        m_doc.OnNewDocument();
        m_frame.refreshViews();
    };
    hooks.openRecord = [this](qint64 id) {
        InspectionRecordCommands *records = m_frame.recordCommands();
        return records && records->openRecord(id);
    };
    hooks.printLabels = [this](CHelixorDoc &doc, int copies) {
        // The label document lives only for this print and is passed as a raw pointer, so
        // printStationLabels must not keep it.
        const std::unique_ptr<LabelDocument> labels = LabelDocument::create(m_services.settings);
        printStationLabels(doc, copies, labels.get());
    };
    hooks.chooseModel = [this] { return CLuxferAlloyDlg::choose(m_services.prompter, &m_frame); };
    hooks.confirmSaved = [this](const QString &title, const QString &text) {
        // The saved notice is parented to the data entry window while it exists, else to the main
        // window.
        showSaved(m_window ? static_cast<QWidget *>(m_window.get()) : &m_frame, title, text);
    };
    m_station->setHooks(std::move(hooks));
    m_window =
        std::make_unique<CHydroAcqDataEntryDlg>(*m_station, &db, m_services.prompter, &m_frame);
    runDataEntry();
}

void HydroStationCommands::runDataEntry()
{
    // exec blocks until the window closes; views are refreshed on every result because the
    // station's hooks can replace the document.
    const int result = m_window->exec();
    m_frame.refreshViews();
    // Only the hand-off keeps the window (and its log) for the way back.
    if (result != CHydroAcqDataEntryDlg::HandOff)
        discard();
}

void HydroStationCommands::calibrationDataEntry()
{
    if (!connected())
        return;
    CHelixorODBCDatabase &db = *m_services.connection;
    CHydroSelectPeopleDlg select(db, m_services.prompter, &m_frame);
    if (select.exec() != QDialog::Accepted)
        return;
    const HydroTestPeople people = select.people();
    HydroCalibrationEntry entry({people.operatorName, people.operatorId},
                                {people.supervisorName, people.supervisorId}, m_doc,
                                m_services.prompter);
    entry.setDatabase(&db);
    entry.setNewInspection([this] {
        m_doc.OnNewDocument();
        m_frame.refreshViews();
    });
    CHydroAcqCalibrationDataEntryDlg dialog(entry, &m_frame);
    // The hook holds the dialog on the stack by reference; entry and dialog both end with this
    // function, after exec has returned.
    entry.setConfirmSaved(
        [&dialog](const QString &title, const QString &text) { showSaved(&dialog, title, text); });
    QStringList names;
    // Customer names are read from the database at each opening.
    for (const HydroStationData::Customer &c : HydroStationData::customers(&db))
        names << c.name;
    dialog.setCustomers(names);
    dialog.exec();
    m_frame.refreshViews();
}

void HydroStationCommands::testReport()
{
    if (!connected())
        return;
    InspectionListReport::Options options;
    options.hydroMode = true;
    const QString layout =
        QDir(AppPaths::dataFolder()).filePath(QStringLiteral("Hydro Test Report.hxr"));
    // A shop's own layout file in the data folder decides the report; without it the default
    // kTestLogColumns are used.
    const bool hasLayout = QFileInfo::exists(layout);
    if (hasLayout)
        options.hydroReportPath = layout;
    InspectionListReport report(*m_services.connection, m_services.settings, m_services.prompter,
                                *m_logFilter, options);
    if (!hasLayout)
        report.setColumns(kTestLogColumns);
    CInspectionListGridDlg dialog(report, m_services.prompter, 0, &m_frame);
    // Nothing opens when the list is cancelled or the chosen id is zero or less.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenRecordId() <= 0)
        return;
    // Opening asks to save the open inspection first.
    if (InspectionRecordCommands *records = m_frame.recordCommands())
        records->openRecord(dialog.chosenRecordId());
}

void HydroStationCommands::specifications()
{
    // Specifications also run with the database closed: the table then gets a null pointer instead
    // of the command refusing.
    CHelixorODBCDatabase *db = m_services.databaseOpen ? m_services.connection : nullptr;
    SpecificationTable table(db, m_services.prompter);
    CHydroSpecDataDlg dialog(table, m_services.prompter, &m_frame);
    dialog.exec();
}

} // namespace helixor
