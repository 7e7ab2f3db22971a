// The hydro bench in the application: `helixor --simulate` brings the
// simulated bench, the Test Scale command talks to it, and display type 7
// shows the document's hydro samples.
#include "../app/AppWindow.h"

#include "app/CHelixorView.h"
#include "document/HydroAcqSingleData.h"
#include "hydro/HydroBench.h"
#include "hydro/ui/CHydroView.h"
#include "hydro/ui/CScaleTestDlg.h"
#include "hydro/ui/HydroChart.h"

#include <QLineSeries>
#include <QPlainTextEdit>

using namespace helixor;
using namespace helixor::test;

class TestHydroApp : public QObject
{
    Q_OBJECT
private slots:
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
        QCOMPARE(log.size(), 4);
        QVERIFY(log[3].endsWith(QStringLiteral(", Scale# 4, Tare Completed.")));
        QCOMPARE(w.said(), QString());

        w.doc().hydroSamples().samples = {{0, 0, 0, 1}, {1, 5000, 180.5, 1}, {2, 0, 9, 1}};
        QVERIFY(w.trigger(CommandId::HydroView));
        auto *view = qobject_cast<CHydroView *>(w.frame()->helixorView()->hydroSurface());
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->chart().series(0)->count(), 3);
        QCOMPARE(view->chart().series(0)->at(1), QPointF(1, 180.5));
    }
};

QTEST_MAIN(TestHydroApp)
#include "tst_hydro_app.moc"
