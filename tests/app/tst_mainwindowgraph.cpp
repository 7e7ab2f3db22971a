// The trace display of the main window: the graph view draws the open
// document, follows the display commands and prints the report with the
// print log's lines.
#include "../views/ViewsFixture.h"

#include "app/CHelixorView.h"
#include "app/CInspectionInfoViewBase.h"
#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "shell/CommandIds.h"
#include "support/ScriptedPrompter.h"
#include "views/GraphSource.h"
#include "views/ui/CGraphView.h"

#include <QAction>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

namespace
{

// A main window over a document holding the synthetic inspection with a crack.
struct Fixture {
    explicit Fixture(bool autoprint = false)
        : settings(dir.filePath(QStringLiteral("settings.ini"))),
          printLog(dir.path() + QStringLiteral("/data/")), services(settings, prompter, printLog)
    {
        settings.writeInt(QStringLiteral("Preferences"),
                          QStringLiteral("Autoprint File On First Save"), autoprint ? 1 : 0);
        services.database =
            BackupReminder::settingsAtStartup(settings, QDate::currentDate(), QLocale());
        doc = std::make_unique<CHelixorDoc>(settings, prompter);
        frame = std::make_unique<CMainFrame>(services, *doc);
        frame->resize(1400, 900);
        frame->show();
        // On failure QVERIFY records the failure and returns from this constructor, so the rest of
        // the setup is skipped and the test body then runs on a half-built fixture.
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        doc->OnNewDocument();
        InspectionContent &content = doc->content();
        content.fields.serialNumber = QStringLiteral("SN42");
        content.fields.customerName = QStringLiteral("Robin Lee");
        content.inspectionTrace.CopyFrom(traces.trace, prompter);
        content.calibrationResult = traces.calibration;
        // Zoom 1.0 and baseline removal 200 are the starting points the graph test steps from: one
        // Zoom In gives 1.2, and one Subtract More gives 210.
        doc->setZoom(1.0);
        doc->setBaselineRemoval(200);
        frame->finishStartup();
        frame->refreshViews();
        pdf = dir.filePath(QStringLiteral("report.pdf"));
        // Every print from the graph view goes to a PDF file in the temporary directory instead of
        // a real printer, so pdfWritten can tell whether a print happened.
        graph()->setPrinterSetup([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
    }
    // The main window was built over *doc, so it is destroyed first and never outlives the
    // document it shows.
    ~Fixture()
    {
        frame.reset();
        doc.reset();
    }
    CGraphView *graph() const { return frame->helixorView()->graphView(); }
    // Pending paint events are processed first, so the grab shows the picture after the latest
    // command rather than an older one.
    QImage shown()
    {
        QApplication::processEvents();
        return graph()->grab().toImage();
    }
    // The print log's messages without their time stamps.
    QStringList logMessages() const
    {
        QFile file(printLog.filePath());
        // A log that was never created gives an empty list, so any ordered search over it fails.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList out;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const int at = line.indexOf(QStringLiteral(": "));
            // Only the text after the first ": " is kept. Lines without it, such as the empty
            // piece after a trailing newline, are dropped.
            if (at >= 0)
                out << line.mid(at + 2);
        }
        return out;
    }
    bool pdfWritten() const
    {
        QFile file(pdf);
        // True only if the file opens and begins with the five-byte PDF header. A missing or
        // shorter file gives false.
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    }

    QTemporaryDir dir;
    SettingsStore settings;
    ScriptedPrompter prompter;
    PrintLog printLog;
    ShellServices services;
    testing::ViewsFixture traces;
    std::unique_ptr<CHelixorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    QString pdf;
};

const QString kStarting =
    QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!  PRINTING STARTING !!!!!!!!!!!!!!!!!!!!!!!!!!!!");

} // namespace

class TestMainWindowGraph : public QObject
{
    Q_OBJECT

private slots:
    void graphDrawsTheDocumentAndFollowsCommands();
    void printWritesTheLogLinesInOrder_data();
    void printWritesTheLogLinesInOrder();
    void firstSaveAutoprints_data();
    void firstSaveAutoprints();
    void captureInMetafileSavesTheDisplay();
};

void TestMainWindowGraph::graphDrawsTheDocumentAndFollowsCommands()
{
    Fixture f;
    CGraphView *graph = f.graph();
    QVERIFY(graph->isVisible());
    // A fresh document starts on display type 1. The OverlayThreads command at the end returns to
    // this same type.
    QCOMPARE(graph->source()->graphData().displayType, 1);
    QCOMPARE(graph->source()->graphData().trace, &f.doc->inspectionTrace());

    // A display command: the document, the tab and the picture follow.
    const QImage overlay = f.shown();
    f.frame->action(CommandId::LinearGraph)->trigger(); // Linear Graph
    QCOMPARE(f.doc->displayType(), 3);
    QCOMPARE(graph->source()->graphData().displayType, 3);
    QCOMPARE(f.frame->helixorView()->currentDisplayType(), 3);
    // The image grabbed before the command was taken with display type 1, so a differing grab
    // shows that the view redrew for type 3.
    QVERIFY(f.shown() != overlay);

    // Zoom In repaints with the new factor, without any other event.
    const QImage before = f.shown();
    // The paint counter is read before the command. QTRY_VERIFY then keeps processing events until
    // the count rises or its timeout ends, which proves the zoom triggered a repaint by itself.
    const int paints = graph->paintCount();
    f.frame->action(CommandId::ZoomIn)->trigger();
    QCOMPARE(f.doc->zoom(), 1.2);
    QTRY_VERIFY(graph->paintCount() > paints);
    QVERIFY(f.shown() != before);

    // Subtract More from the menu and Home on the graph take the same step.
    f.frame->action(CommandId::SubtractMore)->trigger();
    // Each step moves the baseline by 10: the menu command takes 200 to 210, and Home takes 210 to
    // 220.
    QCOMPARE(f.doc->baselineRemoval(), 210.0);
    graph->setFocus();
    QTest::keyClick(graph, Qt::Key_Home);
    QCOMPARE(f.doc->baselineRemoval(), 220.0);
    f.doc->setBaselineRemoval(5);
    // End steps down from 5, and the result is 0.0 rather than -5, so the removal is held at zero.
    QTest::keyClick(graph, Qt::Key_End);
    QCOMPARE(f.doc->baselineRemoval(), 0.0);

    // Type 7 shows the hydro surface instead of the graph.
    f.frame->action(CommandId::HydroView)->trigger();
    QCOMPARE(f.doc->displayType(), 7);
    QVERIFY(f.frame->helixorView()->hydroSurfaceShown());
    // While the hydro surface is shown, the graph widget is hidden rather than merely covered.
    QVERIFY(!graph->isVisible());
    f.frame->action(CommandId::OverlayThreads)->trigger();
    QVERIFY(graph->isVisible());
    QCOMPARE(graph->source()->graphData().displayType, 1);
}

void TestMainWindowGraph::printWritesTheLogLinesInOrder_data()
{
    QTest::addColumn<bool>("stopFails");
    QTest::newRow("acquisition stops") << false;
    QTest::newRow("acquisition will not stop") << true;
}

void TestMainWindowGraph::printWritesTheLogLinesInOrder()
{
    QFETCH(bool, stopFails);
    Fixture f;
    QVERIFY(f.frame->action(CommandId::FilePrint)->isEnabled());
    QVERIFY(f.frame->action(CommandId::PrintPreview)->isEnabled());
    QVERIFY(f.frame->action(CommandId::CaptureInMetafile)->isEnabled());
    f.frame->action(CommandId::EnablePrintLogging)->trigger(); // Enable Print Logging
    int restarts = 0;
    // The stop callback reports success unless the row sets stopFails. The restart callback counts
    // calls, and both rows expect exactly one restart, so acquisition is restarted even when
    // stopping it failed.
    f.frame->setAcquisitionControl([&] { return !stopFails; }, [&] { ++restarts; });
    // Typed but not yet taken: printing takes the panel's contents first.
    f.frame->inspectionInfoView()
        ->findChild<QLineEdit *>(QStringLiteral("serialNumber"))
        ->setText(QStringLiteral("SN77"));

    QVERIFY(f.frame->printReport(false));
    QCOMPARE(f.doc->fields().serialNumber, QStringLiteral("SN77"));
    QVERIFY(f.pdfWritten());
    QCOMPARE(restarts, 1);
    // The prompter shows a message only when the stop fails. On success, its last text stays
    // empty.
    QCOMPARE(f.prompter.lastText(),
             stopFails ? QStringLiteral("Unable to stop acqusition before printing. Please "
                                        "contact tech support.")
                       : QString());

    const QStringList log = f.logMessages();
    const QStringList frameLines{
        kStarting,
        QStringLiteral("Stopping acquisition before printing."),
        QStringLiteral("Calling pGraphView->FilePrint(). CMainFrame::OnFilePrint"),
        QStringLiteral("Calling CView::OnFilePrint(). CGraphView::FilePrint"),
        QStringLiteral("Returned from CView::OnFilePrint(). CGraphView::FilePrint"),
        QStringLiteral("Returned from pGraphView->FilePrint(). CMainFrame::OnFilePrint"),
        QStringLiteral("Restarting acquisition. CMainFrame::OnFilePrint"),
        QStringLiteral("Restarted acquisition. CMainFrame::OnFilePrint")};
    // The log must contain the expected lines as an ordered subsequence. Each one is searched for
    // after the previous match, starting from index 0. On failure, the message shows the whole
    // log.
    qsizetype at = -1;
    for (const QString &line : frameLines) {
        const qsizetype next = log.indexOf(line, at + 1);
        QVERIFY2(next > at, qPrintable(line + QStringLiteral("\n--- log:\n") + log.join('\n')));
        at = next;
    }
    // The banner must open the log and the final restart line must close it, so nothing is logged
    // outside the print command.
    QCOMPARE(log.first(), kStarting);
    QCOMPARE(log.last(), frameLines.last());
    // The report's own steps sit between the window's call and return.
    QVERIFY(log.indexOf(frameLines[4]) - log.indexOf(frameLines[3]) > 1);
}

void TestMainWindowGraph::firstSaveAutoprints_data()
{
    QTest::addColumn<bool>("autoprint");
    QTest::addColumn<bool>("loadedInspection");
    QTest::addColumn<bool>("printed");
    QTest::newRow("on") << true << false << true;
    QTest::newRow("off") << false << false << false;
    // A loaded inspection suppresses autoprint even with the preference on, so only the "on" row
    // expects a PDF.
    QTest::newRow("loaded inspection") << true << true << false;
}

void TestMainWindowGraph::firstSaveAutoprints()
{
    QFETCH(bool, autoprint);
    QFETCH(bool, loadedInspection);
    QFETCH(bool, printed);
    Fixture f(autoprint);
    f.frame->action(CommandId::EnablePrintLogging)->trigger();
    f.doc->setInspectionStatus(1);
    // A file save records the inspection, which needs these filled in.
    DocumentFields &fields = f.doc->fields();
    fields.serialNumber = QStringLiteral("SN42");
    fields.customerName = QStringLiteral("Dive Shop");
    fields.inspectorName = QStringLiteral("Inspector");
    fields.manufacturer = QStringLiteral("Luxfer");
    f.frame->refreshViews();
    f.doc->setLoadedInspection(loadedInspection);
    const QString vis = f.dir.filePath(QStringLiteral("SN42.vis"));
    // The save prompt is replaced by one that always returns the temporary .vis path, so
    // saveAsFile runs without a dialog.
    f.frame->setSavePathAsker([&](const QString &) { return vis; });
    QVERIFY(f.frame->saveAsFile());
    QVERIFY(QFile::exists(vis));
    // With autoprint, the graph view's print runs directly. Its own log line appears only when
    // printing happened, and the Print command's banner never appears.
    QCOMPARE(f.pdfWritten(), printed);
    // Without the dialog and outside the Print command's own lines.
    QCOMPARE(f.logMessages().contains(
                 QStringLiteral("Calling CView::OnFilePrint(). CGraphView::FilePrint")),
             printed);
    QVERIFY(!f.logMessages().contains(kStarting));
}

void TestMainWindowGraph::captureInMetafileSavesTheDisplay()
{
    Fixture f;
    const QString path = CGraphView::defaultCapturePath();
    // Any capture left from an earlier run is removed first, so the image read below can only come
    // from this command.
    QFile::remove(path);
    f.frame->action(CommandId::CaptureInMetafile)->trigger();
    const QImage picture(path);
    // The capture has a fixed 1024 by 768 size, independent of the 1400 by 900 window. Its corner
    // pixel at (2, 2) is black, and no message is prompted.
    QCOMPARE(picture.size(), QSize(1024, 768));
    QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::black));
    QVERIFY(f.prompter.lastText().isEmpty());
    QFile::remove(path);
}

QTEST_MAIN(TestMainWindowGraph)
#include "tst_mainwindowgraph.moc"
