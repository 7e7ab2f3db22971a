// `helixor-cli db save` and `db open` on SQLite and PostgreSQL, and four
// workstations saving into one PostgreSQL server at the same time.
#include "../database/DatabaseFixture.h"

#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "trace/AngularTrace.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <memory>

using namespace helixor;
using namespace helixor::test;

namespace
{

QString cliPath()
{
    // The CLI is found under HELIXOR_BINARY_DIR; if that variable is unset, the path becomes
    // "/cli/helixor-cli".
    return qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/cli/helixor-cli");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing output file only fails
    // when compared against non-empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray storedBlob(CHelixorODBCDatabase &db, int dataFileId)
{
    CDataFiles files(db);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Loads a DataFiles blob by ID into an in-memory buffer and returns an empty array if the load
    // fails, so a blob that is missing or differs fails the comparison with the file on disk.
    return files.Load(buffer, dataFileId) ? buffer.data() : QByteArray();
}

} // namespace

class TestDbSaveCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveAndOpen_data();
    void saveAndOpen();
    void fourWorkstationsShareOneServer();

private:
    // A small data file of an inspection with these names.
    QString writeDataFile(const QString &name, const QString &serial,
                          const QString &customer = QStringLiteral("Reef & Wreck Divers"));
    QProcess *startCli(const QStringList &args);
    QString databaseArgument(const FreshDatabase &fresh) const;

    // Holds the settings file, every data file written, and the CLI's config directory for the
    // lifetime of the test object.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
    // Owns every process started by startCli; the raw pointers handed out stay valid until the
    // test object is destroyed.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Builds one document shared by every writeDataFile call. The comment mixes a quote, percent,
// underscores and double quotes, and the trace gets two samples, so the saved bytes carry awkward
// text and a non-empty recording.
void TestDbSaveCli::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
    m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    m_doc->OnNewDocument();
    DocumentFields &f = m_doc->fields();
    f.inspectorName = QStringLiteral("Pat O'Neil");
    f.manufacturer = QStringLiteral("Catalina");
    f.comment = QStringLiteral("50% done; _checked_ \"twice\"");
    f.inspectionStatus = 1;
    f.inspectionDate = DateValue::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(8, 9, 10)));
    m_doc->inspectionTrace().AddSample(500, 10);
    m_doc->inspectionTrace().AddSample(505, 20);
}

QString TestDbSaveCli::writeDataFile(const QString &name, const QString &serial,
                                     const QString &customer)
{
    // This changes the shared document, so each file carries only the serial and customer set by
    // its own call; everything else comes from initTestCase. An empty returned path means the open
    // or the write failed.
    m_doc->fields().serialNumber = serial;
    m_doc->fields().customerName = customer;
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_doc->Serialize()) <= 0)
        return {};
    return path;
}

QProcess *TestDbSaveCli::startCli(const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the CLI at a config directory inside m_dir. The process is started without waiting,
    // so callers must call waitForFinished before reading its output.
    env.insert(QStringLiteral("HELIXOR_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
    process->setProcessEnvironment(env);
    process->start(cliPath(), args);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QString TestDbSaveCli::databaseArgument(const FreshDatabase &fresh) const
{
    // PostgreSQL targets are passed as a DSN and SQLite targets as a file; callers always follow
    // this flag with fresh.target().
    return fresh.postgres() ? QStringLiteral("--dsn") : QStringLiteral("--file");
}

void TestDbSaveCli::saveAndOpen_data()
{
    QTest::addColumn<bool>("pg");
    addBackendRows();
}

void TestDbSaveCli::saveAndOpen()
{
    QFETCH(bool, pg);
    HELIXOR_SKIP_WITHOUT_PG(pg);
    FreshDatabase fresh(pg);
    QVERIFY(fresh.create());
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    const QString where = databaseArgument(fresh);

    // The serial carries a quote, a statement separator, a comment marker and the LIKE wildcards %
    // and _; the test later checks that it comes back from the row unchanged.
    const QString hostile = QStringLiteral("SN'; DROP TABLE DataFiles; --%_");
    const QString good = writeDataFile(QStringLiteral("good-%1.vis").arg(pg), hostile);
    const QString noCustomer =
        writeDataFile(QStringLiteral("nocustomer-%1.vis").arg(pg), QStringLiteral("SN-2"), "");
    // The content is not a serialized document, so saving it must fail.
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.vis"));
    QFile bad(damaged);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("HELIXOR? no");
    bad.close();

    // One run takes all three files. Exit code 1 reports the two failures, while the first file is
    // still saved, and the counts of 1 in each table show that failed files leave no rows.
    QProcess *save = startCli({"db", "save", good, noCustomer, damaged, where, fresh.target()});
    QVERIFY(save->waitForFinished(60000));
    const QString out = QString::fromUtf8(save->readAllStandardOutput());
    const QString err = QString::fromUtf8(save->readAllStandardError());
    QCOMPARE(save->exitCode(), 1);
    // Captures the inspection ID as group 1 and the data file ID as group 2; escaping keeps
    // characters in the temporary path from acting as regex syntax.
    const QRegularExpression saved(
        QRegularExpression::escape(good) +
        QStringLiteral(": saved as inspection (\\d+), data file (\\d+)"));
    const QRegularExpressionMatch m = saved.match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out + err));
    QVERIFY(out.contains(noCustomer + QStringLiteral(": not saved")));
    QVERIFY(out.contains(damaged + QStringLiteral(": not saved")));
    QVERIFY(err.contains(QStringLiteral("Please make sure that you specify a non blank customer "
                                        "name, this field is required.")));
    QCOMPARE(count(db, QStringLiteral("InspectionRecords")), 1);
    QCOMPARE(count(db, QStringLiteral("DataFiles")), 1);

    const int id = m.captured(1).toInt();
    CInspectionRecords row(db);
    QVERIFY(row.FindById(id) && !row.IsEOF());
    QCOMPARE(row.text(CInspectionRecords::SerialNumber), hostile);
    QCOMPARE(row.intValue(CInspectionRecords::DataFileID), m.captured(2).toInt());
    // The result matches inspectionStatus = 1 set in initTestCase, and the shop ID comes from the
    // connection, not from the file.
    QCOMPARE(row.intValue(CInspectionRecords::InspectionResult), 1);
    QCOMPARE(row.intValue(CInspectionRecords::ShopID), db.currentShopId());
    QCOMPARE(storedBlob(db, m.captured(2).toInt()), readAll(good));

    const QString back = m_dir.filePath(QStringLiteral("back-%1.vis").arg(pg));
    QProcess *open =
        startCli({"db", "open", QString::number(id), "--out", back, where, fresh.target()});
    QVERIFY(open->waitForFinished(60000));
    QCOMPARE(open->exitCode(), 0);
    QCOMPARE(readAll(back), readAll(good));

    QProcess *missing =
        startCli({"db", "open", QString::number(id + 50), "--out",
                  m_dir.filePath(QStringLiteral("none.vis")), where, fresh.target()});
    QVERIFY(missing->waitForFinished(60000));
    QCOMPARE(missing->exitCode(), 1);
    QVERIFY(QString::fromUtf8(missing->readAllStandardError())
                .contains(QStringLiteral("Could not locate selected record in the database.")));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.vis"))));
}

void TestDbSaveCli::fourWorkstationsShareOneServer()
{
    // PostgreSQL only: four CLI processes save into one server at the same time.
    HELIXOR_SKIP_WITHOUT_PG(true);
    FreshDatabase fresh(true);
    QVERIFY(fresh.create());
    CHelixorODBCDatabase db(*m_settings, m_prompter);
    QVERIFY(fresh.open(db));
    constexpr int kStations = 4;
    constexpr int kFiles = 250;
    std::map<QString, QString> serialOf; // file -> serial number
    std::vector<QStringList> files(kStations);
    for (int s = 0; s < kStations; ++s) {
        for (int i = 0; i < kFiles; ++i) {
            // Serials are unique across stations, for example station 2 and file 7 give "WS2-007".
            const QString serial = QStringLiteral("WS%1-%2").arg(s).arg(i, 3, 10, QLatin1Char('0'));
            // The stations share customers: each name is met by all four.
            const QString path = writeDataFile(serial + QStringLiteral(".vis"), serial,
                                               QStringLiteral("Customer %1").arg(i % 10));
            QVERIFY(!path.isEmpty());
            serialOf[path] = serial;
            files[s] << path;
        }
    }
    std::vector<QProcess *> stations;
    // All four processes are started before any is waited on, so their saves overlap on the
    // server.
    for (int s = 0; s < kStations; ++s)
        stations.push_back(
            startCli(QStringList{"db", "save"} + files[s] + QStringList{"--dsn", fresh.target()}));
    std::map<QString, std::pair<int, int>> reported; // file -> (inspection, data file)
    // Anchored to a whole line; the greedy first group takes the path, which is everything before
    // the last ": saved as inspection".
    const QRegularExpression line(QStringLiteral("^(.*): saved as inspection (\\d+), data file "
                                                 "(\\d+)$"));
    for (QProcess *p : stations) {
        // Each station gets three minutes to save its 250 files.
        QVERIFY(p->waitForFinished(180000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err));
        const QStringList lines =
            QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kFiles);
        for (const QString &l : lines) {
            const QRegularExpressionMatch m = line.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            // emplace fails when a path is already in the map, so a file reported twice, by one
            // station or by two, fails the test.
            QVERIFY2(
                reported
                    .emplace(m.captured(1), std::pair(m.captured(2).toInt(), m.captured(3).toInt()))
                    .second,
                qPrintable(l));
        }
    }
    // 4 stations × 250 files = 1000 reported files, and exactly 1000 rows in each table, so no
    // save was lost or duplicated.
    QCOMPARE(int(reported.size()), kStations * kFiles);
    QCOMPARE(count(db, QStringLiteral("InspectionRecords")), qint64(kStations * kFiles));
    QCOMPARE(count(db, QStringLiteral("DataFiles")), qint64(kStations * kFiles));
    for (const auto &[path, ids] : reported) {
        const QString serial = serialOf.at(path);
        // Each serial must appear in exactly one inspection row, and the row and blob at the
        // reported IDs must belong to that file.
        QCOMPARE(count(db, QStringLiteral("InspectionRecords WHERE SerialNumber = ?"), {serial}),
                 qint64(1));
        CInspectionRecords row(db);
        QVERIFY(row.FindById(ids.first) && !row.IsEOF());
        QCOMPARE(row.text(CInspectionRecords::SerialNumber), serial);
        QCOMPARE(row.intValue(CInspectionRecords::DataFileID), ids.second);
        QCOMPARE(storedBlob(db, ids.second), readAll(path));
    }
}

QTEST_GUILESS_MAIN(TestDbSaveCli)
#include "tst_db_save_cli.moc"
