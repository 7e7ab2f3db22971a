// Report files: the stored layout, older files, and damaged or hostile files,
// which are refused with a message and change nothing.
#include "core/Archive.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportFile.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using namespace helixor;

namespace
{
// Fixed date handed to every filter made here, so the filters' default dates and the expected
// bytes do not depend on the day the tests run.
const QDate kToday(2024, 5, 20);

// The result code follows the mode. In hydro mode it is the letter 'C', used as a disposition
// code. Otherwise it is 2, an inspection result number. Tests compare loaded filters with a fresh
// call, so the values must stay the same from call to call.
InspectionSearchFilter sampleFilter(bool hydro = false)
{
    InspectionSearchFilter f(kToday);
    f.serialNumber = QStringLiteral("AB%");
    f.customerID = 12;
    f.customerName = QStringLiteral("Acme Diving");
    f.hydroMode = hydro;
    f.resultCode = hydro ? 'C' : 2;
    return f;
}

// Five column ids and five widths, paired by position. Id 67 is the highest id that
// cutShortAndScrambledFiles accepts after a decode, since it allows 0 to 67.
const ReportLayout kLayout{{0, 2, 67, 45, 9}, {80, 120, 300, 95, 400}};

// The pieces of a report file, to be put together with a fault.
struct Parts {
    // Only versions above 1 get a widths section from bytes(). Setting this to 1 gives the older
    // layout without widths.
    qint32 version = 2;
    QList<int> columns = kLayout.columns;
    InspectionSearchFilter filter = sampleFilter();
    QList<int> widths = kLayout.widths;
    QByteArray tail;

    // Writes the pieces in file order: version, column count, column ids, filter, then, from
    // version 2, width count and widths, then the raw tail. layoutOnDisk compares Save's output
    // with this byte for byte, so this order has to match what ReportFile writes.
    QByteArray bytes() const
    {
        ArchiveWriter ar;
        ar.writeInt32(version);
        ar.writeCount(quint32(columns.size()));
        for (int c : columns)
            ar.writeInt32(c);
        filter.Serialize(ar);
        if (version > 1) {
            ar.writeCount(quint32(widths.size()));
            for (int w : widths)
                ar.writeInt32(w);
        }
        return ar.data() + tail;
    }
};
using Fault = std::function<void(Parts &)>;
} // namespace

// Every slot writes into one temporary directory. m_prompter collects the messages ReportFile
// shows, and it keeps them between slots, so a test clears it before the call it checks.
class TestReportFile : public QObject
{
    Q_OBJECT
private slots:
    void layoutOnDisk();
    void versionOneKeepsWidths();
    void refusedFiles_data();
    void refusedFiles();
    void cutShortAndScrambledFiles();
    void loadTellsWhatWentWrong();
    void modeMismatchIsLoadedWithWarning_data();
    void modeMismatchIsLoadedWithWarning();
    void failedSaveKeepsEarlierFile();

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
};

// The filter starts from 2000-01-01 rather than kToday, so a field Load failed to set would keep a
// different default and break the comparison with sampleFilter().
void TestReportFile::layoutOnDisk()
{
    const QString path = m_dir.filePath(QStringLiteral("layout.hxr"));
    QVERIFY(ReportFile::Save(path, kLayout, sampleFilter(), m_prompter));
    QCOMPARE(m_prompter.count(), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().toHex(), Parts().bytes().toHex());

    ReportLayout layout;
    InspectionSearchFilter filter(QDate(2000, 1, 1));
    // false is the list's hydro mode. It matches the non-hydro sample filter, so no mode warning
    // is expected and the prompt count stays 0.
    QVERIFY(ReportFile::Load(path, false, layout, filter, m_prompter));
    QCOMPARE(m_prompter.count(), 0);
    QCOMPARE(layout, kLayout);
    QVERIFY(filter == sampleFilter());
}

// A version 1 file has no widths. decode takes columns and filter from the bytes but must leave
// the caller's widths ({111}) as they were, not clear them.
void TestReportFile::versionOneKeepsWidths()
{
    Parts p;
    p.version = 1;
    ReportLayout layout{{1}, {111}};
    InspectionSearchFilter filter(kToday);
    QString error;
    QVERIFY2(ReportFile::decode(p.bytes(), layout, filter, &error), qPrintable(error));
    QCOMPARE(layout.columns, kLayout.columns);
    QCOMPARE(layout.widths, QList<int>{111});
    QVERIFY(filter == sampleFilter());
}

void TestReportFile::refusedFiles_data()
{
    QTest::addColumn<Fault>("fault");
    // 68 is one past the highest id the scrambled-file check accepts.
    QTest::newRow("unknown column") << Fault([](Parts &p) { p.columns << 68; });
    QTest::newRow("negative column") << Fault([](Parts &p) { p.columns[1] = -1; });
    // 2 is already the second column, so this row appends a duplicate id.
    QTest::newRow("column twice") << Fault([](Parts &p) { p.columns << 2; });
    QTest::newRow("no columns") << Fault([](Parts &p) { p.columns.clear(); });
    QTest::newRow("negative width") << Fault([](Parts &p) { p.widths[0] = -5; });
    // 1 << 30 is 1073741824, a positive value that is still expected to be refused.
    QTest::newRow("huge width") << Fault([](Parts &p) { p.widths[0] = 1 << 30; });
    // The writer uses version 2, so 3 stands for a file from a newer program. Version 0 is below
    // the oldest version, which is 1.
    QTest::newRow("newer version") << Fault([](Parts &p) { p.version = 3; });
    QTest::newRow("version 0") << Fault([](Parts &p) { p.version = 0; });
    QTest::newRow("bytes after the end") << Fault([](Parts &p) { p.tail = "junk"; });
    // 9 is neither 0 nor 1 for an on/off switch inside the stored filter.
    QTest::newRow("filter switch 9") << Fault([](Parts &p) { p.filter.mfgToEnabled = 9; });
    QTest::newRow("filter disposition quote") << Fault([](Parts &p) {
        p.filter.hydroMode = true;
        p.filter.resultCode = '\'';
    });
}

// Goes through Load rather than decode so that the message is checked too: exactly one prompt,
// naming the path and ending with the sentence that nothing changed. Layout and filter start
// unlike the file's contents, so a partial write would show.
void TestReportFile::refusedFiles()
{
    QFETCH(Fault, fault);
    Parts p;
    fault(p);
    const QString path = m_dir.filePath(QStringLiteral("refused.hxr"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(p.bytes());
    }
    const ReportLayout before{{3, 4}, {50, 60}};
    const InspectionSearchFilter filterBefore(kToday);
    ReportLayout layout = before;
    InspectionSearchFilter filter = filterBefore;
    m_prompter.clear();
    QVERIFY(!ReportFile::Load(path, false, layout, filter, m_prompter));
    QCOMPARE(m_prompter.count(), 1);
    QVERIFY2(m_prompter.lastText().startsWith(QStringLiteral("Could not load report file '") +
                                              path + QStringLiteral("': ")),
             qPrintable(m_prompter.lastText()));
    QVERIFY(m_prompter.lastText().endsWith(QLatin1String(". The report was left as it was.")));
    QCOMPARE(layout, before);
    QVERIFY(filter == filterBefore);
}

void TestReportFile::cutShortAndScrambledFiles()
{
    // Every proper prefix is tried, from 0 bytes to size - 1. This makes decode fail at each field
    // boundary and in the middle of each field. The outputs must stay untouched every time.
    const QByteArray good = Parts().bytes();
    const ReportLayout before{{3}, {}};
    const InspectionSearchFilter filterBefore(kToday);
    for (qsizetype n = 0; n < good.size(); ++n) {
        ReportLayout layout = before;
        InspectionSearchFilter filter = filterBefore;
        QVERIFY2(!ReportFile::decode(QByteArrayView(good).first(n), layout, filter),
                 qPrintable(QString::number(n)));
        QCOMPARE(layout, before);
        QVERIFY(filter == filterBefore);
    }
    // Scrambled bytes: whatever is accepted is a sound report; nothing crashes.
    QRandomGenerator random(15);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // bounded(4) yields 0 to 3, so each round changes 1 to 4 bytes. The same position may be
        // hit twice.
        const int changes = 1 + random.bounded(4);
        for (int i = 0; i < changes; ++i)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        ReportLayout layout = before;
        InspectionSearchFilter filter = filterBefore;
        // A scrambled file may still decode. If it does, it must have at least one column and ids
        // in 0 to 67. If it does not, both outputs must be unchanged.
        if (ReportFile::decode(bytes, layout, filter)) {
            QVERIFY(!layout.columns.isEmpty());
            for (int id : std::as_const(layout.columns))
                QVERIFY(id >= 0 && id < 68);
        } else {
            QCOMPARE(layout, before);
            QVERIFY(filter == filterBefore);
        }
    }
}

void TestReportFile::loadTellsWhatWentWrong()
{
    ReportLayout layout = kLayout;
    InspectionSearchFilter filter(kToday);
    const QString missing = m_dir.filePath(QStringLiteral("missing.hxr"));
    m_prompter.clear();
    // A missing file gets its own "Could not open" text, the path in quotes and nothing more,
    // unlike the "Could not load" text for unreadable contents.
    QVERIFY(!ReportFile::Load(missing, false, layout, filter, m_prompter));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Could not open report file '") + missing + u'\''});

    // A folder or a pipe is not a report file; reading one must not wait or loop.
    const QString folder = m_dir.filePath(QStringLiteral("folder.hxr"));
    QVERIFY(QDir().mkpath(folder));
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.hxr"));
    // The FIFO has no writer, so a plain blocking open for reading would wait forever. mkfifo
    // returns 0 on success, and mode 0600 limits it to the owner.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {folder, fifo}) {
        m_prompter.clear();
        QVERIFY(!ReportFile::Load(path, false, layout, filter, m_prompter));
        QCOMPARE(m_prompter.count(), 1);
        QVERIFY(m_prompter.lastText().startsWith(QStringLiteral("Could not load report file '")));
    }
    // Three failed loads in a row must leave the layout exactly as kLayout.
    QCOMPARE(layout, kLayout);
}

// listHydro is the mode of the list doing the load, and fileHydro the mode the file was saved in.
// When they differ, the warning names the module the file came from. When they match, there is no
// prompt.
void TestReportFile::modeMismatchIsLoadedWithWarning_data()
{
    QTest::addColumn<bool>("listHydro");
    QTest::addColumn<bool>("fileHydro");
    QTest::addColumn<QString>("warning");
    QTest::newRow("inspection file in hydro list")
        << true << false
        << QStringLiteral("The loaded report file has been saved from Inspection List. Please "
                          "check the Hydro By, Hydro Dates, and Hydro Disposition fields. Those "
                          "fields will be incorrect. This file should be loaded through Open "
                          "option in Inspection List(Open From Database).");
    QTest::newRow("hydro file in inspection list")
        << false << true
        << QStringLiteral("The loaded report file has been saved from Hydro Test Report module. "
                          "Please check the Inspected By, Inspection Dates, and Inspection "
                          "Results fields. Those fields will be incorrect. This file should be "
                          "loaded through Open option in Hydro Test Report.");
    QTest::newRow("same mode") << true << true << QString();
}

// Load returns true in every row. The filter takes the file's hydroMode, not the list's, so the
// warning is the only effect of a mismatch.
void TestReportFile::modeMismatchIsLoadedWithWarning()
{
    QFETCH(bool, listHydro);
    QFETCH(bool, fileHydro);
    QFETCH(QString, warning);
    const QString path = m_dir.filePath(QStringLiteral("mode.hxr"));
    QVERIFY(ReportFile::Save(path, kLayout, sampleFilter(fileHydro), m_prompter));
    ReportLayout layout;
    InspectionSearchFilter filter(kToday);
    m_prompter.clear();
    QVERIFY(ReportFile::Load(path, listHydro, layout, filter, m_prompter));
    QCOMPARE(m_prompter.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(filter.hydroMode, fileHydro);
    QCOMPARE(layout, kLayout);
}

// The name has 249 + 4 = 253 characters. That is within the common 255-byte limit for a name, so
// the earlier file can be created. A temporary name beside it is expected to be too long. Save
// must then fail with one message and leave the old bytes unchanged.
void TestReportFile::failedSaveKeepsEarlierFile()
{
    // A name so long that no temporary file can be made beside it (and no
    // permission trick, which root would ignore).
    const QString path = m_dir.filePath(QString(249, u'k') + QStringLiteral(".hxr"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Parts().bytes());
    }
    m_prompter.clear();
    // Layout and filter differ from Parts(), so any bytes written over the old file would change
    // its contents and break the check below.
    QVERIFY(!ReportFile::Save(path, ReportLayout{{1}, {}}, sampleFilter(true), m_prompter));
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Could not save the report.")});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), Parts().bytes());
}

// The tests use no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestReportFile)
#include "tst_reportfile.moc"
