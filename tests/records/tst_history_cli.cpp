// helixor-cli history on SQLite and PostgreSQL: three stored recordings of one crack, each
// started at another probe angle, are listed with the shifts that line them up, a recording
// of another probe model is listed with the reason, and the picture holds three traces with
// their legend.
#include "../cli/CliRun.h"
#include "../database/DatabaseFixture.h"
#include "HistoryFixture.h"

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;
using namespace helixor::testing;

namespace
{
// The serial shared by all four stored inspections; the CLI is asked for the history of this
// cylinder by that serial alone.
const QString kSerial = QStringLiteral("HX-7731");

// Pixels of exactly this colour.
int countColour(const QImage &image, QRgb colour)
{
    // The count is of exact matches only. Masking both sides with 0xFFFFFF drops the alpha byte,
    // so a pixel with the same red, green and blue but another alpha still counts. Anti-aliased
    // edge pixels in blended shades do not count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (row[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return n;
}
} // namespace

class TestHistoryCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void draws_data();
    void draws();
    void refuses();

private:
    QTemporaryDir m_dir;
};

// Each row runs the test on one backend, chosen by the bool in the pg column.
void TestHistoryCli::draws_data()
{
    QTest::addColumn<bool>("pg");
    addBackendRows();
}

void TestHistoryCli::draws()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    SettingsStore settings(m_dir.filePath("settings.reg"));
    ScriptedPrompter prompter;
    // Each run gets a new database, so the CLI lists exactly the four inspections stored below and
    // nothing left over from other tests.
    FreshDatabase fresh(pg);
    QVERIFY(fresh.create());
    {
        CHelixorODBCDatabase db(settings, prompter);
        QVERIFY(fresh.open(db));
        CHelixorDoc doc(settings, prompter);
        QVERIFY(doc.OnNewDocument());
        // The arguments are date, probe start angle, probe model, thread type and whether a data
        // file is stored. The 2024 recording is the newest, so it becomes the reference. The 2021
        // recording uses probe model 2 and so cannot be laid over it.
        storeCrackInspection(db, doc, kSerial, QDate(2024, 3, 1), 200, 1, 3, true);
        storeCrackInspection(db, doc, kSerial, QDate(2023, 3, 1), 70, 1, 3, true);
        storeCrackInspection(db, doc, kSerial, QDate(2022, 3, 1), 0, 1, 3, true);
        storeCrackInspection(db, doc, kSerial, QDate(2021, 3, 1), 10, 2, 3, true);
    }
    const QString png = m_dir.filePath(pg ? "pg.png" : "sqlite.png");
    // --json makes the CLI print one JSON object per visit, one per line. PostgreSQL is reached
    // through --dsn and the SQLite file through --file, with the same target string from the
    // fixture.
    const CliRun r = CliRun::run(
        {"history", kSerial, "--png", png, "--json", pg ? "--dsn" : "--file", fresh.target()});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.lines();
    // There are four lines: the reference and three earlier visits, including the refused one.
    QCOMPARE(lines.size(), 4);
    QList<QJsonObject> visits;
    for (const QByteArray &line : lines)
        visits << QJsonDocument::fromJson(line).object();
    QCOMPARE(visits[0].value("date").toString(), QStringLiteral("2024-03-01"));
    QVERIFY(visits[0].value("reference").toBool());
    const int referenceCrack = visits[0].value("cracks").toArray().at(0).toInt();
    // starts[i] is the probe start angle of visit i, so the expected shift is starts[i] -
    // starts[0]. For visit 1 that is 70 - 200 = -130 degrees, and for visit 2 it is 0 - 200 = -200
    // degrees, each to within one degree.
    const int starts[] = {200, 70, 0};
    for (int i = 1; i < 3; ++i) {
        QVERIFY(visits[i].value("overlaid").toBool());
        const double shift = visits[i].value("shiftDegrees").toDouble();
        QVERIFY2(degreesApart(shift, starts[i] - starts[0]) <= 1.0,
                 qPrintable(QString::number(shift)));
        // Once shifted, each earlier crack must land within a degree of the reference crack.
        QVERIFY(degreesApart(visits[i].value("cracks").toArray().at(0).toInt(), referenceCrack) <=
                1.0);
    }
    // The probe-model-2 visit is listed but not overlaid, and the reason names both models.
    QCOMPARE(visits[3].value("overlaid").toBool(), false);
    QCOMPARE(visits[3].value("reason").toString(),
             QStringLiteral("recorded with probe model 2, not 1"));

    // Three traces and three legend swatches in the first three colours, none in the fourth.
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1200, 800));
    // At least 48 pixels of each of the first three colours must be present, which is enough to
    // cover a trace plus a legend swatch.
    for (QRgb colour : {qRgb(230, 40, 40), qRgb(30, 150, 255), qRgb(0, 190, 80)})
        QVERIFY2(countColour(image, colour) >= 48, qPrintable(QString::number(colour, 16)));
    QCOMPARE(countColour(image, qRgb(230, 150, 0)), 0);
}

void TestHistoryCli::refuses()
{
    // These refusal checks run on SQLite only.
    FreshDatabase fresh(false);
    QVERIFY(fresh.create());
    {
        SettingsStore settings(m_dir.filePath("settings.reg"));
        ScriptedPrompter prompter;
        CHelixorODBCDatabase db(settings, prompter);
        QVERIFY(fresh.open(db));
    }
    const CliRun none = CliRun::run({"history", "NEVER-SEEN", "--file", fresh.target()});
    // Exit code 1 means the command line was understood but nothing is stored for the serial; the
    // message names the serial.
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains("no inspection of NEVER-SEEN is stored"), none.err.constData());
    // Exit code 2 marks a command line the CLI rejects: here no serial, and below a width of 5.
    QCOMPARE(CliRun::run({"history"}).exitCode, 2);
    QCOMPARE(CliRun::run({"history", "A", "--width", "5"}).exitCode, 2);
}

QTEST_GUILESS_MAIN(TestHistoryCli)
#include "tst_history_cli.moc"
