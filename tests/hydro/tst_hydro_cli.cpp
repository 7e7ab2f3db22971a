// helixor-cli hydro against the simulated bench, in real time as a shop runs it.
#include "../database/DatabaseFixture.h"
#include "BenchProcess.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// exitCode stays -1 and the outputs stay empty when the process does not finish.
struct Result {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs helixor-cli from HELIXOR_BINARY_DIR and waits up to 60 seconds for it to finish.
Result cli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli"), args);
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class TestHydroCli : public QObject
{
    Q_OBJECT
private slots:
    // Creates an inspection record for CLI-1, runs the CLI hydro test against it, then reads the
    // stored hydro record back.
    void testStoresTheResult()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shop.db"));
        qint64 id = 0;
        {
            ScriptedPrompter prompter;
            SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
            CHelixorODBCDatabase db(settings, prompter);
            QVERIFY(db.OpenFile(file, true));
            CHelixorDoc doc(settings, prompter);
            doc.OnNewDocument();
            doc.fields().serialNumber = QStringLiteral("CLI-1");
            doc.fields().customerName = QStringLiteral("Harbour Dive Centre");
            doc.fields().inspectorName = QStringLiteral("J. Smith");
            doc.fields().manufacturer = QStringLiteral("Luxfer");
            doc.inspectionForm().setText(9, QStringLiteral("3000 PSI"));
            doc.inspectionForm().setText(79, QStringLiteral("Pending"));
            doc.workflow.flags = 3;
            doc.workflow.visualInspectionResult = 0;
            InspectionRecordWorkflow wf(doc, prompter);
            wf.setDatabase(&db);
            wf.setShopId(db.currentShopId());
            SaveToDatabaseOptions o;
            o.noTrace = true;
            QVERIFY(wf.SaveToDatabase(o));
            // The record id is kept to find the same row after the CLI run.
            id = doc.recordIds.inspectionRecordID;
        }
        BenchProcess sim;
        // One scale. Jacket 1 reads 180.5 total and 9 permanent.
        QVERIFY(sim.start({"--hydro-scales", "1", "--hydro-peak", "5050", "--hydro-ramp", "1",
                           "--hydro-hold", "3", "--hydro-dump", "1", "--hydro-settle", "0",
                           "--hydro-jacket", "1=180.5,9"},
                          1));
        // --jacket 1:CLI-1 ties jacket 1 to the serial saved above, and --hold 1 sets the hold
        // time.
        const Result r =
            cli({"hydro", "test", "--file", file, "--gauge", sim.gauge(), "--scale",
                 "1=" + sim.scale(0), "--jacket", "1:CLI-1", "--operator", "O. Perator",
                 "--supervisor", "S. Upervisor", "--hold", "1", "--json"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("state").toInt(), 6);
        QCOMPARE(o.value("stored").toBool(), true);
        const QJsonObject j = o.value("jackets").toArray().at(0).toObject();
        QCOMPARE(j.value("code").toString(), QStringLiteral("A"));
        QCOMPARE(j.value("totalExpansionCc").toDouble(), 180.5);
        QCOMPARE(j.value("permanentExpansionCc").toDouble(), 9.0);
        // 9 / 180.5 = 0.04986, reported as the string 4.99 and coded A.
        QCOMPARE(j.value("percentPermanent").toString(), QStringLiteral("4.99"));

        ScriptedPrompter prompter;
        SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
        CHelixorODBCDatabase db(settings, prompter);
        QVERIFY(db.OpenFile(file, false));
        CInspectionRecords row(db);
        QVERIFY(row.FindById(id) && !row.IsEOF());
        CHydroRecords h(db);
        // The inspection row points to its hydro row through HydroRecordID.
        QVERIFY(h.FindById(row.intValue(CInspectionRecords::HydroRecordID)) && !h.IsEOF());
        QCOMPARE(h.text(CHydroRecords::DispositionCode), QStringLiteral("A"));
        QCOMPARE(h.real(CHydroRecords::TotalExpCC), 180.5);
        // The stored duration is the 1 given with --hold, not the simulator's hold of 3.
        QCOMPARE(h.real(CHydroRecords::TestDurationSEC), 1.0);
    }

    // With two scales and one reading each, the output has four lines. The checks expect a tare on
    // the first line and a zero reading on the last.
    void scalesAreZeroedAndRead()
    {
        BenchProcess sim;
        QVERIFY(sim.start({"--hydro-scales", "2"}, 2));
        const Result r = cli({"hydro", "scales", "--scale", "1=" + sim.scale(0), "--scale",
                              "2=" + sim.scale(1), "--readings", "1"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QRegularExpression tare(QStringLiteral(
            R"(^Time: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d, Scale# [12], Tare Completed\.$)"));
        const QRegularExpression reading(QStringLiteral(
            R"(^Time: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d, Scale# [12], Weight: 0\.0, Stability: 0$)"));
        QVERIFY2(tare.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY2(reading.match(lines[3]).hasMatch(), qPrintable(lines[3]));

        // A scale path that cannot be opened fails the zeroing step, which exits with 1 and an
        // error naming the scale.
        const Result silent = cli({"hydro", "scales", "--scale", "1=/nonexistent/scale"});
        QCOMPARE(silent.exitCode, 1);
        QVERIFY(silent.err.contains("Error setting zero on scale 1."));
    }

    // Rows that must be refused as usage errors: a test with no jacket, a test naming jacket 5,
    // and an unknown hydro action.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no jacket")
            << QStringList{"hydro", "test", "--operator", "a", "--supervisor", "b"};
        QTest::newRow("jacket 5") << QStringList{"hydro",      "test",     "--jacket",     "5:X",
                                                 "--operator", "a",        "--supervisor", "b",
                                                 "--file",     "/tmp/x.db"};
        QTest::newRow("unknown action") << QStringList{"hydro", "fill"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        // Usage errors exit with 2, apart from the 1 of a failed run.
        QCOMPARE(cli(args).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestHydroCli)
#include "tst_hydro_cli.moc"
