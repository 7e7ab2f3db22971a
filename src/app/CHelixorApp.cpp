/*
 * Starts and stops the application. InitInstance reads settings, opens the database, then builds
 * the document, instrument session, depth gauge, hydro bench and main window in that order. A
 * simulated run supplies the ports in place of the configured ones. Finally it offers the
 * automation object on the session bus. ExitInstance withdraws that registration, closes the
 * database and syncs the settings.
 */
#include "app/CHelixorApp.h"

#include "app/AppAutomationHost.h"
#include "app/CMainFrame.h"
#include "app/SimulatedProbePanel.h"
#include "automation/HelixorAutomation.h"
#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "core/ThreadPrompter.h"
#include "database/HelixorODBCDatabase.h"
#include "devices/CCavitonDevice.h"
#include "document/HelixorDoc.h"
#include "document/LastCalibration.h"
#include "hydro/HydroBench.h"
#include "records/ShopRecord.h"
#include "session/InstrumentSession.h"
#include "session/SimulatedRun.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "shell/AppVersion.h"
#include "shell/FileTypeRegistration.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDate>
#include <QFile>
#include <QLocale>

#include <cstdio>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope helper.
static void initDesktopResources()
{
    Q_INIT_RESOURCE(desktop);
}

namespace helixor
{

namespace
{

FileTypeRegistration::Files desktopFiles()
{
    initDesktopResources();
    // A missing resource gives an empty array rather than an error.
    auto read = [](const char *path) {
        QFile f(QString::fromLatin1(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    return {read(":/desktop/org.quorlin.Helixor.desktop"),
            read(":/desktop/org.quorlin.Helixor-vis.xml")};
}

} // namespace

CHelixorApp::CHelixorApp(SettingsStore &settings, Prompter &prompter)
    : m_printLog(AppPaths::dataFolder()), m_services(settings, prompter, m_printLog)
{
}

CHelixorApp::~CHelixorApp()
{
    // The window goes first, then the stream, then the simulator it reads.
    m_frame.reset();
    m_instrument.reset();
    m_simulated.reset();
}

// These accessors return null unless the run is simulated.
SimulatedInstrument *CHelixorApp::simulator() const
{
    return m_simulated ? &m_simulated->instrument() : nullptr;
}

ProbeControl *CHelixorApp::probeControl() const
{
    return m_simulated ? &m_simulated->probeControl() : nullptr;
}

ProbeGuide *CHelixorApp::probeGuide() const
{
    return m_simulated ? &m_simulated->probeGuide() : nullptr;
}

bool CHelixorApp::registerFileType(const QString &programPath)
{
    const FileTypeRegistration::Files files = desktopFiles();
    // Nothing is installed when either resource is empty; any result other than Failed counts as
    // success.
    if (files.desktopEntry.isEmpty() || files.mimePackage.isEmpty())
        return false;
    FileTypeRegistration reg(FileTypeRegistration::defaultDataHome(), files);
    return reg.install(programPath) != FileTypeRegistration::Result::Failed;
}

bool CHelixorApp::unregisterFileType()
{
    FileTypeRegistration reg(FileTypeRegistration::defaultDataHome(), desktopFiles());
    return reg.uninstall();
}

bool CHelixorApp::InitInstance(const CommandLine &commandLine, bool show)
{
    SettingsStore &settings = m_services.settings;
    Prompter &prompter = m_services.prompter;

    // Step 3: the settings tree and the recent-file list (16 entries). A
    // settings file that could not be read was kept aside: say so first.
    if (!settings.setAsideMessage().isEmpty())
        prompter.showMessage(settings.setAsideMessage(), Prompter::Icon::Warning);
    m_services.recentFiles.load(settings);

    // Step 4: the application folder.
    m_applicationFolder = AppPaths::applicationFolder();
    // An empty folder is reported but startup goes on, and the default database below is given
    // that empty folder.
    if (m_applicationFolder.isEmpty())
        prompter.showMessage(QStringLiteral("Error getting the application path."),
                             Prompter::Icon::Error);

    // Steps 5 and 6: database values, next backup reminder, shop.
    m_services.database =
        BackupReminder::settingsAtStartup(settings, QDate::currentDate(), QLocale());
    m_services.shopId = ShopInformation::load(settings).shopId;
    m_printLog.setEnabled(PreferenceValues::load(settings).enablePrintLogging);

    // Step 7: the database. Without one the program runs on, its database
    // commands disabled.
    m_database = std::make_unique<CHelixorODBCDatabase>(settings, prompter);
    m_services.connection = m_database.get();
    // The lambda captures this, so it is valid only while this object lives.
    m_services.closeDatabase = [this] { m_database->Close(); };
    // A type outside 0 and 1 is reported and leaves the database unopened. databaseOpen later
    // decides whether shop records are loaded.
    switch (m_services.database.connectionType) {
    case 0:
        m_services.databaseOpen =
            m_database->OpenDefaultDatabase(AppPaths::dataFolder(), m_applicationFolder);
        break;
    case 1:
        m_services.databaseOpen = m_database->OpenDataSource(m_services.database.dsn);
        break;
    default:
        prompter.showMessage(QStringLiteral("Unknown database connection type."),
                             Prompter::Icon::Error);
        m_services.databaseOpen = false;
        break;
    }

    // Step 8.
    const ShopInformation shopLoaded = ShopInformation::load(settings);
    ShopInformation shop = shopLoaded;
    shop.shopId = m_services.shopId;
    shop.save(settings, shopLoaded);

    // Step 10: document type registration with the desktop, when it is missing
    // or points at another program file. An installation has registered the
    // type for every user; --register still makes a per-user entry.
    if (!FileTypeRegistration::providedBySystem(FileTypeRegistration::systemDataDirs()))
        registerFileType(QCoreApplication::applicationFilePath());

    // Steps 12 and 13: the shell command and the main window.
    m_openedByShell = commandLine.openedByShell();
    m_lastCalibration = std::make_unique<LastCalibration>(prompter);
    m_services.lastCalibration = m_lastCalibration.get();
    m_document = std::make_unique<CHelixorDoc>(settings, prompter);
    // The document reaches the last calibration and the shop record only through these callbacks,
    // each of which captures this.
    m_document->setCopyLastCalibration(
        [this](CHelixorDoc &doc) { m_lastCalibration->copyInto(doc); });
    m_document->setKeepPositionCalibration(
        [this](CHelixorDoc &doc) { m_lastCalibration->takePositionFrom(doc); });
    m_document->setLoadShopRecord([this](CHelixorDoc &doc) {
        if (m_services.databaseOpen)
            LoadShopRecord(*m_database, m_services.shopId, doc.fields());
    });
    // The simulated instrument replaces DataPort for this run only; the
    // setting is left as it is.
    QString port = PortSettings::load(settings).dataPort;
    if (commandLine.simulate) {
        m_simulated = std::make_unique<SimulatedRun>();
        // A simulator that fails to start ends startup with false, before any window exists.
        if (!m_simulated->start(prompter))
            return false;
        port = m_simulated->portPath();
    }
    // The version number is the version text with its dots removed: "2.1.3" gives 213. Any other
    // non-digit makes toInt give 0.
    m_instrument = std::make_unique<InstrumentSession>(
        *m_document, settings, prompter, port,
        AppVersion::current().text().remove(QLatin1Char('.')).toInt());
    // The depth gauge reports through a ThreadPrompter wrapping the prompter. Its wait hook calls
    // deliverPending on that wrapper while the gauge waits.
    m_gaugePrompter = std::make_unique<ThreadPrompter>(prompter);
    m_depthGauge = std::make_unique<CCavitonDevice>(*m_gaugePrompter);
    m_depthGauge->SetPortName(m_simulated ? m_simulated->gaugePath()
                                          : PortSettings::load(settings).dataPortCaviton);
    m_depthGauge->setWaitHook([p = m_gaugePrompter.get()] { p->deliverPending(); });
    m_services.depthGauge = m_depthGauge.get();
    m_hydroBench = std::make_unique<HydroBench>(prompter);
    if (m_simulated) {
        // The simulated bench stands in for the ports of the settings this run.
        const SimulatedInstrument &sim = m_simulated->instrument();
        m_hydroBench->gauge().SetDevicePath(sim.hydroGaugePath());
        // Each of the kJackets scales is given the simulator's path for its own index.
        for (int j = 0; j < HydroBench::kJackets; ++j)
            m_hydroBench->scale(j).SetDevicePath(sim.hydroScalePath(j));
    } else {
        m_hydroBench->applySettings(PortSettings::load(settings));
    }
    m_services.hydroBench = m_hydroBench.get();
    m_services.simulated = bool(m_simulated);
    m_services.startedByAutomation = commandLine.automation;
    m_frame = std::make_unique<CMainFrame>(m_services, *m_document);
    m_frame->attachInstrument(m_instrument.get());
    if (m_simulated) {
        m_frame->setExtraPortPaths({port, m_simulated->gaugePath()});
        // For steering the hand from a terminal, or a script, too.
        std::printf("Simulated instrument: %s\nSimulated probe control: %s\n", qPrintable(port),
                    qPrintable(m_simulated->controlPath()));
        std::fflush(stdout);
        // Each workflow step the frame enters is passed to the simulated probe guide.
        m_frame->setStepObserver(
            [guide = &m_simulated->probeGuide()](WorkflowStep step) { guide->stepEntered(step); });
        m_frame->addSimulatedProbePanel(new SimulatedProbePanel(
            m_simulated->probeControl(), m_simulated->probeGuide(), m_frame.get()));
    }
    // This needs both m_frame and m_instrument, so it comes after both exist and before a
    // shell-opened file is loaded.
    startAutomation();
    if (m_openedByShell && !m_frame->openFile(commandLine.file))
        return false; // the document has told the user why

    // Step 14. Started for an automation client, the window waits for its
    // ShowApplication.
    if (show && !commandLine.automation) {
        m_frame->showAtSavedPlace();
        // Pending events are processed right after the window is shown, before finishStartup runs.
        QApplication::processEvents();
    }
    m_frame->finishStartup();

    // Step 15.
    if (m_openedByShell)
        m_frame->refreshViews();
    else
        m_document->OnNewDocument();

    // Step 17.
    m_printLog.append(QStringLiteral("\nHelixor application started."));
    settings.sync();
    return true;
}

void CHelixorApp::startAutomation()
{
    // The host and the automation object are created even without a session bus, so the signals
    // and the lost-communication handler are always wired. Only the bus registration can be
    // skipped.
    m_automationHost = std::make_unique<AppAutomationHost>(*m_frame, *m_instrument);
    m_automation = std::make_unique<HelixorAutomation>(*m_automationHost);
    HelixorAutomation *automation = m_automation.get();
    QObject::connect(m_frame.get(), &CMainFrame::inspectionSaved, automation,
                     &HelixorAutomation::inspectionSaved);
    QObject::connect(m_frame.get(), &CMainFrame::closing, automation,
                     &HelixorAutomation::applicationClosing);
    m_instrument->sink().setCommunicationLostHandler(
        [automation] { automation->connectionLost(); });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_printLog.append(QStringLiteral("No session bus: the automation interface is not "
                                         "served."));
        return;
    }
    // The object first, so that a client the bus started us for finds it as
    // soon as the name is ours.
    if (!bus.registerObject(QString::fromLatin1(HelixorAutomation::kPath), automation,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties)) {
        m_printLog.append(QStringLiteral("The automation interface could not be registered: ") +
                          bus.lastError().message());
        return;
    }
    // If the service name cannot be taken, the object is unregistered again and
    // m_servingAutomation stays false.
    if (!bus.registerService(QString::fromLatin1(HelixorAutomation::kService))) {
        bus.unregisterObject(QString::fromLatin1(HelixorAutomation::kPath));
        m_printLog.append(QStringLiteral("Another Helixor serves the automation interface "
                                         "(org.quorlin.Helixor); this one runs without it."));
        return;
    }
    // This flag makes ExitInstance unregister only what this process registered.
    m_servingAutomation = true;
}

void CHelixorApp::ExitInstance()
{
    // The service name is released before the object, the reverse of the order of registration.
    if (m_servingAutomation) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QString::fromLatin1(HelixorAutomation::kService));
        bus.unregisterObject(QString::fromLatin1(HelixorAutomation::kPath));
        m_servingAutomation = false;
    }
    if (m_database)
        m_database->Close();
    m_printLog.append(QStringLiteral("Helixor application shutdown."));
    m_services.settings.sync();
}

} // namespace helixor
