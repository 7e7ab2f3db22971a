/*
 * These tests check HydroSimulationTable, the table that supplies recorded hydro tests. parse
 * reads a heading row and numeric rows in which Expansion/Stability column pairs follow Time and
 * Pressure, one pair per jacket. Every accessor returns false for a row or jacket outside the
 * table. A failed parse or load leaves the table loaded before it intact. dumpText and dump write
 * samples as a one-jacket file that load reads back.
 */
#include "hydro/HydroSimulationTable.h"

#include "document/HydroAcqSingleData.h"

#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

class TestHydroSimulation : public QObject
{
    Q_OBJECT
private slots:
    void columnsOfJackets()
    {
        HydroSimulationTable t;
        QString error;
        // The parser accepts CRLF line ends, spaces around a number and a quoted field. The second
        // pair of columns belongs to jacket index 1, whatever its heading says.
        QVERIFY2(t.parse("Time,Pressure,Expansion,Stability,Expansion2,Stability2\r\n"
                         "0.0,10,0.0,1,0.5,0\r\n"
                         "1.5, 5000 ,\"12.5\",1,-3.0,1\r\n",
                         error),
                 qPrintable(error));
        QCOMPARE(t.rowCount(), 2);
        double v = 0;
        bool on = false;
        QVERIFY(t.time(1, v));
        QCOMPARE(v, 1.5);
        QVERIFY(t.pressure(1, v));
        QCOMPARE(v, 5000.0);
        QVERIFY(t.expansion(1, 0, v));
        QCOMPARE(v, 12.5);
        QVERIFY(t.expansion(1, 1, v));
        QCOMPARE(v, -3.0);
        QVERIFY(t.stable(0, 0, on) && on);
        QVERIFY(t.stable(0, 1, on) && !on);
        QVERIFY(!t.expansion(1, 2, v)); // no third jacket in the file
        QVERIFY(!t.pressure(2, v));     // past the last row
        QVERIFY(!t.pressure(-1, v));
    }

    void badFilesFailWhole_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("headings only") << QByteArray("Time,Pressure,Expansion,Stability\n");
        QTest::newRow("open quote") << QByteArray("Time,Pressure\n1,\"2\n");
        // kMaxColumns commas after a value make kMaxColumns + 1 columns, one over the limit.
        QTest::newRow("too many columns")
            << QByteArray("Time\n") + QByteArray(HydroSimulationTable::kMaxColumns, ',') + "\n";
    }
    void badFilesFailWhole()
    {
        QFETCH(QByteArray, text);
        HydroSimulationTable t;
        QString error;
        // A good table is loaded first, so the check can show that a failing parse does not
        // disturb it.
        QVERIFY(t.parse("Time,Pressure\n7,8\n", error));
        QVERIFY(!t.parse(text, error));
        QVERIFY(!error.isEmpty());
        double v = 0;
        QCOMPARE(t.rowCount(), 1); // the table loaded before is untouched
        QVERIFY(t.pressure(0, v));
        QCOMPARE(v, 8.0);
    }

    void dumpReadsBackAsOneJacket()
    {
        // The fields are time, pressure, expansion and stability. Pressure is written as a whole
        // number (12.4 becomes 12 and 5000.5 becomes 5000), while time and expansion keep one
        // decimal (1.05 becomes 1.1 and 181.25 becomes 181.2).
        const QList<CHydroAcqSingleDataNode> samples = {
            {0.0, 12.4, 0.04, 0}, {1.05, 5000.5, 181.25, 1}, {2.0, 1.0, -0.3, 1}};
        QCOMPARE(HydroSimulationTable::dumpText(samples),
                 QByteArray("Time,Pressure,Expansion,Stability\n"
                            "0.0,12,0.0,0\n"
                            "1.1,5000,181.2,1\n"
                            "2.0,1,-0.3,1\n"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.hydrosim"));
        QString error;
        QVERIFY(HydroSimulationTable::dump(path, samples, error));
        HydroSimulationTable t;
        QVERIFY(t.load(path, error));
        double v = 0;
        bool on = false;
        QVERIFY(t.expansion(1, 0, v));
        // The value read back is the written 181.2, not the sample's 181.25.
        QCOMPARE(v, 181.2);
        QVERIFY(t.stable(1, 0, on) && on);
    }
};

QTEST_GUILESS_MAIN(TestHydroSimulation)
#include "tst_hydro_simulation.moc"
