// The hydro bench in the application: `helixor --simulate` brings the
// simulated bench, the Test Scale command talks to it, and display type 7
// shows the document's hydro samples.
#include "../app/AppWindow.h"

#include "app/CHelixorView.h"
#include "app/HydroStationCommands.h"
#include "database/HelixorODBCDatabase.h"
#include "database/InspectionRecords.h"
#include "document/HydroAcqSingleData.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroDataEntryStation.h"
#include "hydro/ui/CHydroAcqDataEntryDlg.h"
#include "hydro/ui/CHydroStationPersonDlg.h"
#include "hydro/ui/CHydroView.h"
#include "hydro/ui/CScaleTestDlg.h"
#include "hydro/ui/HydroChart.h"
#include "reports/InspectionListModel.h"
#include "reports/ui/CInspectionListGridDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace helixor;
using namespace helixor::test;

class TestHydroApp : public QObject
{
    Q_OBJECT
private slots:
    // Starts the application with --simulate and checks that a hydro bench is available, the scale
    // test runs, and the hydro view plots samples.
    void simulatedBenchAndCommands()
    {
        AppWindow w({QStringLiteral("--simulate")});
        QVERIFY2(w.started, qPrintable(w.said()));
        HydroBench *bench = w.app.services().hydroBench;
        QVERIFY(bench);
        double psi = -1;
        QVERIFY(bench->gauge().ReadPressure(psi)); // the first step of the simulated ramp
        QVERIFY(psi > 0);

        QStringList log;
        // The window is up while the scales are zeroed, a second apart.
        QVERIFY(whileModal<CScaleTestDlg>(
            [&] { QVERIFY(w.trigger(CommandId::TestScale)); },
            [](CScaleTestDlg &d) { return d.log()->toPlainText().contains(QStringLiteral("# 4")); },
            [&](CScaleTestDlg &d) { log = d.log()->toPlainText().split('\n'); }));
        // One log line per scale, the last for scale 4.
        QCOMPARE(log.size(), 4);
        QVERIFY(log[3].endsWith(QStringLiteral(", Scale# 4, Tare Completed.")));
        // An empty said() means the application raised no messages during the scale test.
        QCOMPARE(w.said(), QString());

        // Three samples. The chart's first series plots the first field against the third, so the
        // middle sample becomes the point (1, 180.5).
        w.doc().hydroSamples().samples = {{0, 0, 0, 1}, {1, 5000, 180.5, 1}, {2, 0, 9, 1}};
        QVERIFY(w.trigger(CommandId::HydroView));
        auto *view = qobject_cast<CHydroView *>(w.frame()->helixorView()->hydroSurface());
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->chart().series(0)->count(), 3);
        QCOMPARE(view->chart().series(0)->at(1), QPointF(1, 180.5));
    }

    // "Inspect with Helixor" hands the cylinder to the document; the
    // command brings the kept window back, where an eddy-current failure
    // condemns the cylinder.
    void handOffToEddyCurrentAndBack()
    {
        AppWindow w({QStringLiteral("--simulate")});
        QVERIFY2(w.started, qPrintable(w.said()));
        // The test's data folder outlives a run: count this run's records.
        const auto records = [&w] {
            // n starts at -1, so a failed query shows up as -1 rather than a count.
            qint64 n = -1;
            w.app.services().connection->selectInt(
                QStringLiteral("SELECT COUNT(*) FROM InspectionRecords WHERE SerialNumber = ?"),
                {QStringLiteral("HX-2020")}, n);
            return n;
        };
        const qint64 before = records();
        auto *stations = w.frame()->findChild<HydroStationCommands *>();
        QVERIFY(stations);
        int step = 0;
        // The commands block in modal dialogs, so this timer drives them. step moves from 0 to 1
        // at the person dialog and from 1 to 2 when the entry dialog hands off. The test then sets
        // it to 3, and it reaches 4 when the reopened entry dialog is checked and stored.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *who = qobject_cast<CHydroStationPersonDlg *>(modal); who && step == 0) {
                who->nameBox()->setEditText(QStringLiteral("V. Isual"));
                who->accept();
                step = 1;
            } else if (auto *d = qobject_cast<CHydroAcqDataEntryDlg *>(modal); d && step == 1) {
                HydroEntryFields &f = d->station().fields();
                // Typed in lower case; the check on the document's fields below expects HX-2020.
                f.serialNumber = QStringLiteral("hx-2020");
                f.customer = QStringLiteral("Harbour Dive Centre");
                f.manufacturer = QStringLiteral("Luxfer");
                f.specification = QStringLiteral("3AL");
                f.gas = QStringLiteral("Air");
                f.market = QStringLiteral("SCUBA");
                d->showFields();
                // Handing off ends the trigger below with the entry window kept open.
                d->handOffButton()->click();
                step = 2;
            } else if (auto *d = qobject_cast<CHydroAcqDataEntryDlg *>(modal); d && step == 3) {
                // A failed status set on the document must leave Condemn chosen and Pass
                // unavailable.
                QVERIFY(d->resultButton(HydroDataEntryStation::Condemn)->isChecked());
                QVERIFY(!d->resultButton(HydroDataEntryStation::Pass)->isEnabled());
                step = 4; // the store's confirmation runs its own event loop
                d->storeButton()->click();
                // reject closes the entry window after storing, so the trigger can return.
                d->reject();
            }
        });
        poll.start();
        QVERIFY(w.trigger(CommandId::HydroDataEntryAndVisual));
        QCOMPARE(step, 2);
        QVERIFY(stations->keptWindow());
        QCOMPARE(w.doc().fields().serialNumber, QStringLiteral("HX-2020"));
        QCOMPARE(w.doc().fields().inspectorName, QStringLiteral("V. Isual"));
        w.doc().setInspectionStatus(2); // the eddy-current inspection failed it
        step = 3;
        // The visual-only command reopens the kept window. After the store the window is released.
        QVERIFY(w.trigger(CommandId::HydroVisualOnly));
        QCOMPARE(step, 4);
        QVERIFY(!stations->keptWindow());
        // The store adds exactly one inspection record for this serial.
        QCOMPARE(records(), before + 1);
        CInspectionRecords row(*w.app.services().connection);
        QVERIFY(row.OpenHistory(QStringLiteral("HX-2020")) && !row.IsEOF());
        int visual = -1;
        QString maker;
        for (; !row.IsEOF(); row.MoveNext()) { // the newest last
            visual = row.intValue(CInspectionRecords::VisualInspectionResult);
            maker = row.text(CInspectionRecords::Manufacturer);
        }
        // The last row read carries the status 2 set on the document and the manufacturer typed in
        // the entry dialog.
        QCOMPARE(visual, 2);
        QCOMPARE(maker, QStringLiteral("Luxfer"));

        // The test log: the hydro mode of the inspection list.
        QString listed;
        // The report dialog is read only after it has finished loading and has at least one row.
        QVERIFY(whileModal<CInspectionListGridDlg>(
            [&] { QVERIFY(w.trigger(CommandId::HydroTestReport)); },
            [](CInspectionListGridDlg &d) { return !d.isBusy() && d.model()->rowCount() > 0; },
            [&](CInspectionListGridDlg &d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Hydro Test Report"));
                for (int c = 0; c < d.model()->columnCount(); ++c)
                    listed += d.model()->index(0, c).data().toString() + QLatin1Char('|');
                const QImage image = d.grab().toImage();
                if (const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR"); !dir.isEmpty())
                    image.save(QDir(dir).filePath(QStringLiteral("hydro-test-log.png")));
            }));
        QVERIFY2(listed.contains(QStringLiteral("|HX-2020|")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("|V. Isual|")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("|D|")), qPrintable(listed));
    }
};

QTEST_MAIN(TestHydroApp)
#include "tst_hydro_app.moc"
