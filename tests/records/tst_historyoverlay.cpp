// A cylinder's earlier inspections laid over one another, on SQLite and on PostgreSQL: three
// recordings of one crack whose probes started at different angles line up within a degree,
// and recordings that cannot be compared are listed with the reason.
#include "../database/DatabaseFixture.h"
#include "HistoryFixture.h"

#include "document/HelixorDoc.h"
#include "records/HistoryLoader.h"
#include "records/HistoryOverlay.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;

namespace
{
// The serial under which every inspection in this test is stored and looked up.
const QString kSerial = QStringLiteral("HX-7731");
} // namespace

class TestHistoryOverlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aligns_data();
    void aligns();

private:
    // This forwards to the fixture with the shared document and serial, and returns the new
    // inspection's id.
    qint64 store(CHelixorODBCDatabase &db, const QDate &date, int startAngle, int probeModel,
                 int threadType, bool withFile)
    {
        return storeCrackInspection(db, *m_doc, kSerial, date, startAngle, probeModel, threadType,
                                    withFile);
    }

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    // The settings and document are built in initTestCase because the settings file lives in
    // m_dir. Every data row reuses the one document.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
};

void TestHistoryOverlay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.reg"));
    m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    QVERIFY(m_doc->OnNewDocument());
}

void TestHistoryOverlay::aligns_data()
{
    QTest::addColumn<bool>("pg");
    addBackendRows();
}

void TestHistoryOverlay::aligns()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(fresh.create());
    // The connection is opened on the fresh database, so only the six inspections stored below
    // exist for the serial.
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));

    // Newest first: the probe started at 200, 70 and 0 degrees.
    const qint64 newest = store(db, QDate(2024, 3, 1), 200, 1, 3, true);
    store(db, QDate(2023, 3, 1), 70, 1, 3, true);
    store(db, QDate(2022, 3, 1), 0, 1, 3, true);
    // Each of these three differs from the reference in one way: probe model 2, thread type 5, or
    // no stored data file. Each must be refused with its own reason.
    store(db, QDate(2021, 3, 1), 10, 2, 3, true);
    store(db, QDate(2020, 3, 1), 20, 1, 5, true);
    store(db, QDate(2019, 3, 1), 30, 1, 3, false);
    // A positive id shows the newest insert really returned its row id, which the reference is
    // compared against.
    QVERIFY(newest > 0);

    QString error;
    const auto stored = LoadStoredHistory(db, kSerial, &error);
    QVERIFY2(stored, qPrintable(error));
    // With no open inspection given, the newest stored visit (2024) becomes the reference.
    QCOMPARE(stored->reference.inspectionId, newest);
    QCOMPARE(stored->reference.crackAngles.size(), std::size_t(1));
    const int referenceCrack = stored->reference.crackAngles.front();
    // The crack sits at kHistoryCrackAngle on the cylinder. A recording whose probe started at 200
    // sees it at kHistoryCrackAngle - 200.
    QVERIFY2(degreesApart(referenceCrack, kHistoryCrackAngle - 200) <= 1.0,
             qPrintable(QString::number(referenceCrack)));
    // Five earlier visits remain, 2023 down to 2019, in the order the checks below rely on.
    QCOMPARE(stored->earlier.size(), 5);

    const int starts[] = {70, 0};
    for (int i = 0; i < 2; ++i) {
        const HistoryVisit &v = stored->earlier.at(i);
        QVERIFY2(v.overlaid, qPrintable(v.reason));
        // Angle a of the visit is angle a + start - 200 of the reference.
        QVERIFY2(degreesApart(v.alignment.shiftDegrees(), starts[i] - 200) <= 1.0,
                 qPrintable(QString::number(v.alignment.shiftDegrees())));
        QCOMPARE(v.crackAngles.size(), std::size_t(1));
        // alignedCrackAngle carries a visit's crack angle into reference angles, so each visit's
        // single crack must meet the reference crack.
        QVERIFY(degreesApart(v.alignedCrackAngle(v.crackAngles.front()), referenceCrack) <= 1.0);
        // A correlation above 0.5 is required, so a shift that merely happens to land near the
        // crack is not enough.
        QVERIFY(v.alignment.correlation > 0.5);
    }
    // The reasons follow date order: 2021 for the probe model, 2020 for the thread type, and 2019
    // for the missing file.
    const QStringList reasons{stored->earlier.at(2).reason, stored->earlier.at(3).reason,
                              stored->earlier.at(4).reason};
    QCOMPARE(reasons,
             (QStringList{"recorded with probe model 2, not 1", "recorded on thread type 5, not 3",
                          "no data file in the database"}));
    for (int i = 2; i < 5; ++i)
        QVERIFY(!stored->earlier.at(i).overlaid);

    // The open inspection, probe started at 300 degrees, against all stored ones.
    CAngularTrace open;
    // The open, unsaved inspection records the same crack with the probe started at 300 degrees.
    recordCrack(open, 300, 0);
    const HistoryVisit reference =
        ReferenceVisit(open, 1, 3, QDateTime(QDate(2025, 3, 1), QTime(9, 0)), 0);
    const auto overlay = LoadHistoryOverlay(db, kSerial, reference, &error);
    QVERIFY2(overlay, qPrintable(error));
    // With the open inspection as reference, all six stored visits are earlier, including the 2024
    // one.
    QCOMPARE(overlay->earlier.size(), 6);
    const int openStarts[] = {200, 70, 0};
    for (int i = 0; i < 3; ++i) {
        const HistoryVisit &v = overlay->earlier.at(i);
        QVERIFY2(v.overlaid, qPrintable(v.reason));
        // The shifts are now measured from 300: 200 - 300 = -100, 70 - 300 = -230, and 0 - 300 =
        // -300 degrees.
        QVERIFY2(degreesApart(v.alignment.shiftDegrees(), openStarts[i] - 300) <= 1.0,
                 qPrintable(QString::number(v.alignment.shiftDegrees())));
    }

    // Off the caller's thread, over a connection of its own: the same answer; a cancelled
    // read answers nothing.
    HistoryLoader loader(db);
    // The spy records every finished signal, so a stray signal from the cancelled run would show
    // up as a second entry.
    QSignalSpy finished(&loader, &HistoryLoader::finished);
    loader.start(kSerial, reference);
    // The cancel comes straight after start, and the loader must report not running before the
    // stored read begins.
    loader.cancel();
    QVERIFY(!loader.isRunning());
    loader.startStored(kSerial);
    // The test waits up to 20 s for the stored read, then 300 ms more to catch any late signal
    // from the cancelled start.
    QVERIFY(finished.wait(20000));
    QVERIFY(!finished.wait(300));
    QCOMPARE(finished.size(), 1);
    // The second signal argument is the error text, which must be empty on success.
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    // The first argument carries the HistoryOverlay inside a QVariant.
    const auto threaded = finished.at(0).at(0).value<HistoryOverlay>();
    QCOMPARE(threaded.reference.inspectionId, newest);
    QCOMPARE(threaded.earlier.size(), stored->earlier.size());
    for (qsizetype i = 0; i < threaded.earlier.size(); ++i) {
        // The threaded result must match the synchronous one visit by visit, in shift and in
        // reason.
        QCOMPARE(threaded.earlier.at(i).alignment.shift, stored->earlier.at(i).alignment.shift);
        QCOMPARE(threaded.earlier.at(i).reason, stored->earlier.at(i).reason);
    }
}

QTEST_GUILESS_MAIN(TestHistoryOverlay)
#include "tst_historyoverlay.moc"
