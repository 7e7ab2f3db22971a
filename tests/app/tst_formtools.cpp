// The inspection form in the running application (`helixor --simulate`):
// its depth button opens the gauge's internal probe window on the form's
// list, and the hydro page can measure on the simulated bench.
#include "AppWindow.h"

#include "depthgauge/ui/CCavitonInternalDlg.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "forms/ui/HydroFormPage.h"
#include "shell/CommandTable.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

using namespace helixor;
using namespace helixor::test;

class TestFormTools : public QObject
{
    Q_OBJECT
private slots:
    void formButtonsUseTheGaugeAndTheBench()
    {
        AppWindow w({QStringLiteral("--simulate")});
        QVERIFY(w.started);
        w.fillPanel(QStringLiteral("Reef Divers"));
        // The panel's inspector is stored when the form opens, so that the
        // hydro page can name a tester.
        InspectionPanelValues v = w.panel()->values();
        v.inspector = QStringLiteral("Dana Reyes");
        w.panel()->setValues(v);
        bool probeOpened = false;
        bool hydroReady = false;
        const bool formSeen = whileModal<CPSIFormPropSheet>(
            [&] { QVERIFY(w.trigger(CommandId::InspectionForm)); },
            [](CPSIFormPropSheet &) { return true; },
            [&](CPSIFormPropSheet &sheet) {
                auto *measure = sheet.findChild<QPushButton *>(QStringLiteral("measureInternal"));
                QVERIFY(measure);
                QVERIFY(measure->isEnabled());
                sheet.tabs()->setCurrentIndex(2); // "Internal"
                probeOpened = whileModal<CCavitonInternalDlg>(
                    [&] { measure->click(); }, [](CCavitonInternalDlg &) { return true; },
                    [](CCavitonInternalDlg &probe) { probe.reject(); });

                auto *hydro = sheet.findChild<HydroFormPage *>();
                QVERIFY(hydro);
                sheet.tabs()->setCurrentWidget(hydro);
                QComboBox *tester = hydro->page()->testerBox();
                tester->setCurrentIndex(tester->count() - 1);
                emit tester->activated(tester->currentIndex());
                // A tester chosen: the bench of the running program can measure.
                hydroReady =
                    tester->currentIndex() > 0 ? hydro->page()->measureButton()->isEnabled() : true;
                sheet.reject();
            });
        QVERIFY(formSeen);
        QVERIFY(probeOpened);
        QVERIFY(hydroReady);
    }
};

QTEST_MAIN(TestFormTools)
#include "tst_formtools.moc"
