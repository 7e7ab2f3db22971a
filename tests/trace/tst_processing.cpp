/*
 * Exercises CAngularTrace's smoothing, filtering and CSV export by filling the raw array with
 * short scripts given to runScript and then checking the Smoothed and Filtered arrays through
 * mismatch, which returns an empty string when they agree. Expectation strings such as
 * 72000..72004=-1 name single positions or ranges and the value each must hold, with -1 standing
 * where there is no data. Smoothing is checked on hand-worked rows and also against a sum
 * recomputed for every window over a random trace with gaps. Filtering is checked on flat runs,
 * steps and bumps, and export on the exact bytes written and on what a failed export leaves
 * behind.
 */
#include "TraceTestUtil.h"

#include "trace/AngularTrace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace helixor;
using helixor::test::mismatch;
using helixor::test::runScript;

class TestProcessing : public QObject
{
    Q_OBJECT
private slots:
    void smooth_data();
    void smooth();
    void smoothMatchesWindowSumsEverywhere();
    void filter_data();
    void filter();
    void filterLeavesOutsideTheRecordedRange();
    void exportCsv_data();
    void exportCsv();
    void exportCsvFailsWithoutTouchingTheTarget();
};

void TestProcessing::smooth_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("smoothed");
    QTest::addColumn<QString>("filtered");

    // Two values of the window are summed but divided by three: an odd window
    // uses 2 * (window / 2) values.
    QTest::newRow("odd window") << "set 72000 10 20 30 40" << 3
                                << "72000=-1 72001=10 72002=16 72003=23 72004=-1"
                                << "72000..72004=-1";
    // With window 4, h = 2 and four values are summed: 72002 gives (10 + 20 + 30 + 40) / 4 = 25
    // and 72003 gives (20 + 30 + 40 + 50) / 4 = 35.
    QTest::newRow("even window") << "set 72000 10 20 30 40 50" << 4
                                 << "72001=-1 72002=25 72003=35 72004=-1"
                                 << "";
    // (-5 + -6) / 2 = -5.5 is truncated towards zero to -5, not floored to -6.
    QTest::newRow("truncates towards zero") << "set 72000 -5 -6" << 2 << "72001=-5"
                                            << "";
    // A window of one is not averaged at all: the raw values are copied into the smoothed array
    // and into the filtered array alike.
    QTest::newRow("window of one copies raw into both")
        << "set 72000 10 0 30" << 1 << "71999=-1 72000=10 72001=0 72002=30 72003=-1"
        << "71999=-1 72000=10 72001=0 72002=30 72003=-1";
    // A window of zero also copies, so nothing divides by zero.
    QTest::newRow("window of zero copies too") << "set 5 7" << 0 << "4=-1 5=7"
                                               << "5=7";
    // With window 20 the first and last 10 positions, where the window would reach past the array,
    // stay at -1.
    QTest::newRow("array ends are not written")
        << "fill 0 143999 8" << 20 << "0..9=-1 10..143989=8 143990..143999=-1"
        << "0=-1";
}

void TestProcessing::smooth()
{
    QFETCH(QString, script);
    QFETCH(int, window);
    QFETCH(QString, smoothed);
    QFETCH(QString, filtered);
    CAngularTrace trace;
    runScript(trace, script);
    trace.Smooth(window);
    QString diff = mismatch(trace.Smoothed(), trace.Count(), smoothed);
    QVERIFY2(diff.isEmpty(), qPrintable("smoothed " + diff));
    diff = mismatch(trace.Filtered(), trace.Count(), filtered);
    QVERIFY2(diff.isEmpty(), qPrintable("filtered " + diff));
}

// The running sum must give what summing each window afresh gives, at every
// position, with gaps of no data and values of every sign.
void TestProcessing::smoothMatchesWindowSumsEverywhere()
{
    // The fixed seed gives the same trace on every run, so a failing position can be reproduced.
    std::mt19937 random(7);
    CAngularTrace trace;
    int32_t *raw = trace.Raw();
    // Values run from -30 to 1069, so window sums can be negative and the direction of truncation
    // matters.
    for (int i = 1000; i < trace.Count() - 1000; ++i)
        raw[i] = int(random() % 1100) - 30;
    // Fifty random positions are set to -1; any window that touches one of them must give -1.
    for (int gap = 0; gap < 50; ++gap)
        raw[random() % trace.Count()] = -1;
    for (int window : {2, 5, 20, 41}) {
        trace.Smooth(window);
        const int h = window / 2;
        for (int i = h; i < trace.Count() - h; ++i) {
            int64_t sum = 0;
            bool missing = false;
            // The recomputed window runs from i - h to i + h - 1, which is 2h values divided by
            // the full window, the same rule as the odd-window row.
            for (int j = i - h; j < i + h; ++j) {
                missing |= raw[j] == -1;
                sum += raw[j];
            }
            const int expected = missing ? -1 : int(sum / window);
            if (trace.Smoothed()[i] != expected)
                QFAIL(qPrintable(QStringLiteral("window %1 at %2: %3, expected %4")
                                     .arg(window)
                                     .arg(i)
                                     .arg(trace.Smoothed()[i])
                                     .arg(expected)));
        }
    }
}

void TestProcessing::filter_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("smoothed");
    QTest::addColumn<QString>("filtered");

    QTest::newRow("hundred positions of 100") << "fill 72000 72099 100"
                                              << "72009=-1 72010..72090=100 72091=-1"
                                              << "71999=-1 72000..72098=0 72099=-1";
    // The expected values follow smoothed[i + 20] - smoothed[i - 20]: at 72021 that is 105 - 100 =
    // 5, and at 72061 it is 200 - 105 = 95.
    QTest::newRow("step from 100 to 200")
        << "fill 70000 72049 100\nfill 72050 74999 200"
        << "72040=100 72041=105 72045=125 72050=150 72059=195 72060=200"
        << "72019=0 72020=0 72021=5 72025=25 72040=100 72050=100 72060=100 72061=95 72079=5 "
           "72080=0";
    // A bump gives a rise and then a fall of the same size: at 72030 the filtered value is 50 - 90
    // = -40.
    QTest::newRow("bump rises then falls")
        << "fill 70000 74999 50\nfill 72000 72039 90"
        << "71990=50 72000=70 72010..72030=90 72031=88 72040=70 72050=50"
        << "71960=0 71980=20 71990=40 72010=40 72020=0 72030=-40 72050=-40 72060=-20 72070=0";
    // Only 31 positions are recorded, so just 72010..72021 get a full smoothing window; the filter
    // still writes 0 across the run and leaves the last recorded position at -1.
    QTest::newRow("shorter than the filter reach") << "fill 72000 72030 100"
                                                   << "72010..72021=100"
                                                   << "72000..72029=0 72030=-1";
}

void TestProcessing::filter()
{
    QFETCH(QString, script);
    QFETCH(QString, smoothed);
    QFETCH(QString, filtered);
    CAngularTrace trace;
    runScript(trace, script);
    trace.Filter();
    QString diff = mismatch(trace.Smoothed(), trace.Count(), smoothed);
    QVERIFY2(diff.isEmpty(), qPrintable("smoothed " + diff));
    diff = mismatch(trace.Filtered(), trace.Count(), filtered);
    QVERIFY2(diff.isEmpty(), qPrintable("filtered " + diff));
}

void TestProcessing::filterLeavesOutsideTheRecordedRange()
{
    CAngularTrace trace;
    runScript(trace, "fill 72000 72200 100");
    // Markers go just before the recorded run, on its last position and inside it, so the test can
    // tell which ones Filter overwrites.
    trace.Filtered()[71999] = 77;
    trace.Filtered()[72200] = 78;
    trace.Filtered()[72100] = 79;
    trace.Filter();
    QCOMPARE(trace.Filtered()[71999], 77);
    QCOMPARE(trace.Filtered()[72200], 78);
    // Only the marker inside the run is replaced, by the 0 that a flat input filters to.
    QCOMPARE(trace.Filtered()[72100], 0);
}

void TestProcessing::exportCsv_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QByteArray>("expected");
    // The header is followed by one line per recorded position: position, raw, smoothed and
    // filtered.
    const QByteArray header = "Position, Raw Data, Smoothed Data, Filtered Data\n";
    QTest::newRow("empty trace") << "" << false << header;
    // Only position 72001 holds data and it was never smoothed or filtered, so both of its
    // processed columns read -1.
    QTest::newRow("never analysed, zero sample left out")
        << "sample 5 0\nsample 0 2\nset 72001 7" << false << header + "72001, 7,-1,-1\n";
    QTest::newRow("after filtering") << "fill 72000 72039 10" << true << header + [] {
        QByteArray lines;
        for (int p = 72000; p <= 72039; ++p) {
            // Smoothing with window 20 covers only 72010..72030 of this 40-position run; the rest
            // stays -1.
            const int sm = p >= 72010 && p <= 72030 ? 10 : -1;
            lines += QByteArray::number(p) + ", 10," + QByteArray::number(sm) + ",0\n";
        }
        // The last recorded position keeps its unfiltered value.
        lines.replace("72039, 10,-1,0\n", "72039, 10,-1,-1\n");
        return lines;
    }();
}

void TestProcessing::exportCsv()
{
    QFETCH(QString, script);
    QFETCH(bool, filter);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.csv");
    {
        // A 100000-byte file stands at the target first, so the comparison shows the export
        // replaces the whole file rather than writing over its start.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    CAngularTrace trace;
    runScript(trace, script);
    if (filter)
        trace.Filter();
    QVERIFY(trace.ExportCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

void TestProcessing::exportCsvFailsWithoutTouchingTheTarget()
{
    CAngularTrace trace;
    runScript(trace, "fill 72000 72010 5");
    QTemporaryDir dir;
    // The parent folder does not exist, so the export has to report failure.
    QVERIFY(!trace.ExportCsv(dir.filePath("no such folder/trace.csv")));
    // A folder in place of the file cannot be replaced.
    QVERIFY(QDir(dir.path()).mkdir("taken.csv"));
    QVERIFY(!trace.ExportCsv(dir.filePath("taken.csv")));
    // After the failed export the folder is still in place.
    QVERIFY(QFileInfo(dir.filePath("taken.csv")).isDir());
}

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestProcessing)
#include "tst_processing.moc"
