// The hydro commands of the main window: the stations, the hydro test, the scale
// test, the recorded test that stands in for the bench and its dump.
#include "app/CMainFrame.h"
#include "app/HydroStationCommands.h"
#include "app/ShellServices.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroSimulationTable.h"
#include "hydro/HydroTestSession.h"
#include "hydro/ui/CHydroAcqTestPrepAndResultDlg.h"
#include "hydro/ui/CHydroSelectPeopleDlg.h"
#include "hydro/ui/CScaleTestDlg.h"

#include <QFileDialog>
#include <QTimer>

namespace helixor
{

namespace
{
const QString kSimulationFilter =
    QStringLiteral("Hydro Simulation Data (*.hydrosim);;CSV Files (*.csv);;Text Files "
                   "(*.txt);;All Files (*)");
} // namespace

void CMainFrame::bindHydroHandlers()
{
    m_router.bind(Handler::DumpHydroData, [this](const CommandSpec &) {
        QString path = QFileDialog::getSaveFileName(this, QString(), QString(), kSimulationFilter);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".hydrosim");
        QString error;
        if (!HydroSimulationTable::dump(path, m_doc.hydroSamples().samples, error))
            m_services.prompter.showMessage(error, Prompter::Icon::Error);
    });
    // The stations around the test (a child of the window).
    (new HydroStationCommands(*this, m_services, m_doc))->bind(m_router);
    // The bench's own commands exist only with a bench (the application
    // always has one).
    if (!m_services.hydroBench)
        return;
    m_router.bind(Handler::HydroTesting, [this](const CommandSpec &) {
        HydroBench *bench = m_services.hydroBench;
        CHelixorODBCDatabase *db = m_services.connection;
        if (!db || !db->isOpen()) {
            m_services.prompter.showMessage(
                QStringLiteral("The database connection is not available. Please restore database "
                               "connection before entering any more information."),
                Prompter::Icon::Error);
            return;
        }
        CHydroSelectPeopleDlg select(*db, m_services.prompter, this);
        if (select.exec() != QDialog::Accepted)
            return;
        HydroTestSession session(db, m_services.settings, *bench, m_services.prompter,
                                 select.people());
        CHydroAcqTestPrepAndResultDlg dialog(session, *bench, m_services.prompter, select.people(),
                                             this);
        dialog.exec();
    });
    m_router.bind(Handler::TestScale, [this](const CommandSpec &) {
        CScaleTestDlg dialog(*m_services.hydroBench, m_services.prompter, this);
        // The scales are zeroed with the window up (and modal), so that the
        // lines come in as they are done.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.begin(); });
        dialog.exec();
    });
    m_router.bind(Handler::EnableHydroSimulation, [this](const CommandSpec &) {
        HydroBench *bench = m_services.hydroBench;
        if (bench->simulationOn()) {
            bench->stopSimulation();
            return;
        }
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), QString(), kSimulationFilter);
        if (path.isEmpty())
            return;
        QString error;
        if (!bench->startSimulation(path, error))
            m_services.prompter.showMessage(error, Prompter::Icon::Error);
    });
}

void CMainFrame::applyHydroSettings()
{
    // A simulated run keeps its bench on the simulator's terminals.
    if (m_services.hydroBench && !m_services.simulated)
        m_services.hydroBench->applySettings(PortSettings::load(m_services.settings));
}

} // namespace helixor
