// CSV and spreadsheet exports: RFC 4180 quoting, the sheet's cells read back
// from the .xlsx, and failed or cancelled exports that leave no file behind
// and an earlier one whole.
#include "XlsxReader.h"

#include "reports/ReportExport.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace helixor;
using namespace helixor::test;

namespace
{
// Three headings that match the three cells of every sample row.
const QStringList kHeadings{QStringLiteral("Serial #"), QStringLiteral("Customer"),
                            QStringLiteral("Comments")};

// Rows with commas, quotes, CR LF and lone LF breaks, non-ASCII letters, a leading "=", an empty
// cell and SQL-like text, to exercise CSV quoting and XLSX text cells.
QList<QStringList> sampleRows()
{
    return {
        {QStringLiteral("AB1001"), QStringLiteral("Acme, Diving"), QStringLiteral("said \"fine\"")},
        {QStringLiteral("O'BRIEN_1%"), QStringLiteral("Müller Tauchen"),
         QStringLiteral("line one\r\nline two\nthree")},
        {QStringLiteral("=1+2"), QString(), QStringLiteral("; DROP TABLE x; --")},
    };
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows that fail part-way, as a query that loses its connection does.
class FailingSource : public ExportRowSource
{
public:
    QStringList headings() const override { return kHeadings; }
    bool next(QStringList &cells) override
    {
        // The post-increment makes calls 1 to 3 return a row. The fourth call raises m_rows to 4
        // and returns false.
        if (m_rows++ >= 3)
            return false;
        cells = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        return true;
    }
    QString error() const override
    {
        // Reports an error only after that fourth call. The tests expect the exporter to read
        // error() once next() returns false, to tell a failed end from a normal one.
        return m_rows > 3 ? QStringLiteral("server closed the connection") : QString();
    }

private:
    int m_rows = 0;
};

// Lots of rows made on the fly.
class CountingSource : public ExportRowSource
{
public:
    explicit CountingSource(int rows) : m_total(rows) {}
    QStringList headings() const override { return kHeadings; }
    // Rows are numbered from 1, with an empty third cell. With 5000 rows the progress callback can
    // stop the export at 1000.
    bool next(QStringList &cells) override
    {
        if (m_done >= m_total)
            return false;
        ++m_done;
        cells = {QString::number(m_done), QStringLiteral("c"), QString()};
        return true;
    }
    QString error() const override { return {}; }

private:
    int m_total;
    int m_done = 0;
};
} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. Replacing the unique_ptr deletes the previous QTemporaryDir
    // and its folder, so leftovers() sees only the current test's files.
    void init()
    {
        m_prompter.clear();
        m_temp = std::make_unique<QTemporaryDir>();
        m_dir = m_temp->path();
    }
    void csvQuoting_data();
    void csvQuoting();
    void csvFile();
    void xlsxCells();
    void xlsxTwentySevenColumns();
    void columnLetters_data();
    void columnLetters();
    void cancelledOrFailedExportKeepsEarlierFile_data();
    void cancelledOrFailedExportKeepsEarlierFile();
    void unwritableTarget();

private:
    // Hidden files are listed too, so a partial file left behind is seen whatever its name.
    QStringList leftovers() const { return QDir(m_dir).entryList(QDir::Files | QDir::Hidden); }
    // A folder of its own for every test function.
    std::unique_ptr<QTemporaryDir> m_temp;
    QDir m_dir;
    ScriptedPrompter m_prompter;
};

void TestReportExport::csvQuoting_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("line");
    // Every cell is quoted, even a plain one, and each line ends with CR LF.
    QTest::newRow("plain") << QStringList{"a", "b"} << QByteArray("\"a\",\"b\"\r\n");
    QTest::newRow("comma") << QStringList{"Acme, Inc"} << QByteArray("\"Acme, Inc\"\r\n");
    // Quotes are doubled, so a lone quote cell becomes four quote characters.
    QTest::newRow("quotes") << QStringList{"say \"hi\"", "\""}
                            << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\r\n");
    QTest::newRow("line breaks") << QStringList{"one\r\ntwo", "x\ny"}
                                 << QByteArray("\"one\r\ntwo\",\"x\ny\"\r\n");
    QTest::newRow("empty cells") << QStringList{"", "", ""} << QByteArray("\"\",\"\",\"\"\r\n");
    // Non-ASCII text is written as UTF-8 bytes.
    QTest::newRow("accents") << QStringList{"Müller"} << QByteArray("\"M\xc3\xbcller\"\r\n");
}

void TestReportExport::csvQuoting()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, line);
    QCOMPARE(ReportExport::csvLine(cells), line);
}

void TestReportExport::csvFile()
{
    const QString path = m_dir.filePath(QStringLiteral("list.csv"));
    ListRowSource rows(kHeadings, sampleRows());
    QList<qint64> progress;
    // The progress callback returns true to let the export go on.
    QCOMPARE(ReportExport::writeCsv(path, rows, m_prompter,
                                    [&](qint64 n) {
                                        progress << n;
                                        return true;
                                    }),
             ReportExport::Result::Written);
    QCOMPARE(m_prompter.count(), 0);
    // The last progress count is 3, the number of data rows, without the heading.
    QCOMPARE(progress.last(), 3);
    // The file starts with a UTF-8 byte-order mark.
    QByteArray expected("\xEF\xBB\xBF");
    expected += "\"Serial #\",\"Customer\",\"Comments\"\r\n"
                "\"AB1001\",\"Acme, Diving\",\"said \"\"fine\"\"\"\r\n"
                "\"O'BRIEN_1%\",\"M\xc3\xbcller Tauchen\",\"line one\r\nline two\nthree\"\r\n"
                "\"=1+2\",\"\",\"; DROP TABLE x; --\"\r\n";
    QCOMPARE(readAll(path), expected);
    // Only the target file is left in the folder.
    QCOMPARE(leftovers(), QStringList{QStringLiteral("list.csv")});
}

void TestReportExport::xlsxCells()
{
    const QString path = m_dir.filePath(QStringLiteral("list.xlsx"));
    QList<QStringList> data = sampleRows();
    // An extra row adds a control character, a 40000-character text and a tab.
    data << QStringList{QStringLiteral("bell\x07here"), QString(40000, u'x'),
                        QStringLiteral("tab\tkept")};
    ListRowSource rows(kHeadings, data);
    QCOMPARE(ReportExport::writeXlsx(path, rows, m_prompter), ReportExport::Result::Written);
    QCOMPARE(m_prompter.count(), 0);
    QCOMPARE(leftovers(), QStringList{QStringLiteral("list.xlsx")});

    bool ok = false;
    const QMap<QString, QString> cells = readXlsxCells(path, &ok);
    QVERIFY(ok);
    QCOMPARE(cells.value("A1"), QStringLiteral("Serial #"));
    QCOMPARE(cells.value("B1"), QStringLiteral("Customer"));
    QCOMPARE(cells.value("C1"), QStringLiteral("Comments"));
    QCOMPARE(cells.value("A2"), QStringLiteral("AB1001"));
    QCOMPARE(cells.value("B2"), QStringLiteral("Acme, Diving"));
    QCOMPARE(cells.value("C2"), QStringLiteral("said \"fine\""));
    QCOMPARE(cells.value("B3"), QStringLiteral("Müller Tauchen"));
    QCOMPARE(cells.value("C3"), QStringLiteral("line one\r\nline two\nthree"));
    // A formula typed into a field stays text.
    QCOMPARE(cells.value("A4"), QStringLiteral("=1+2"));
    // An empty cell is not written at all.
    QVERIFY(!cells.contains("B4"));
    // The BEL character is dropped, since XML 1.0 does not allow it.
    QCOMPARE(cells.value("A5"), QStringLiteral("bellhere"));
    // Over-long text is cut to MaxCellLength.
    QCOMPARE(cells.value("B5").size(), ReportExport::MaxCellLength);
    QCOMPARE(cells.value("C5"), QStringLiteral("tab\tkept"));
    QVERIFY(!cells.contains("A6"));
}

void TestReportExport::xlsxTwentySevenColumns()
{
    QStringList headings;
    QStringList row;
    for (int c = 0; c < 27; ++c) {
        headings << QStringLiteral("H%1").arg(c);
        row << QStringLiteral("v%1").arg(c);
    }
    const QString path = m_dir.filePath(QStringLiteral("wide.xlsx"));
    ListRowSource rows(headings, {row, row});
    QCOMPARE(ReportExport::writeXlsx(path, rows, m_prompter), ReportExport::Result::Written);
    const QMap<QString, QString> cells = readXlsxCells(path);
    QCOMPARE(cells.value("Z1"), QStringLiteral("H25"));
    QCOMPARE(cells.value("AA1"), QStringLiteral("H26"));
    QCOMPARE(cells.value("AA3"), QStringLiteral("v26"));
    // Every one of the 27 columns is written in all three rows: the heading and two data rows.
    QCOMPARE(cells.size(), 27 * 3);
    // rangeAddress takes a column count and a row count.
    QCOMPARE(ReportExport::rangeAddress(27, 3), QStringLiteral("A1:AA3"));
}

void TestReportExport::columnLetters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    // Columns are counted from zero in bijective base 26: 26 is AA, 701 is ZZ and 702 is AAA.
    QTest::newRow("first") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("AA") << 26 << "AA";
    QTest::newRow("AZ") << 51 << "AZ";
    QTest::newRow("BA") << 52 << "BA";
    QTest::newRow("ZZ") << 701 << "ZZ";
    QTest::newRow("AAA") << 702 << "AAA";
}

void TestReportExport::columnLetters()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(ReportExport::columnLetters(column), letters);
}

void TestReportExport::cancelledOrFailedExportKeepsEarlierFile_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<bool>("failing");
    QTest::newRow("csv cancelled") << false << false;
    QTest::newRow("csv source fails") << false << true;
    QTest::newRow("xlsx cancelled") << true << false;
    QTest::newRow("xlsx source fails") << true << true;
}

void TestReportExport::cancelledOrFailedExportKeepsEarlierFile()
{
    QFETCH(bool, xlsx);
    QFETCH(bool, failing);
    const QString path =
        m_dir.filePath(xlsx ? QStringLiteral("kept.xlsx") : QStringLiteral("kept.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An earlier export that a failed or cancelled one must leave untouched.
        f.write("earlier export");
    }
    FailingSource broken;
    CountingSource many(5000);
    ExportRowSource &rows = failing ? static_cast<ExportRowSource &>(broken) : many;
    qint64 seen = 0;
    // Returns false once the count reaches 1000, which cancels the export, and keeps the last
    // count in seen.
    const auto cancelAt1000 = [&](qint64 n) {
        seen = n;
        return n < 1000;
    };
    const ReportExport::Result result =
        xlsx ? ReportExport::writeXlsx(path, rows, m_prompter, cancelAt1000)
             : ReportExport::writeCsv(path, rows, m_prompter, cancelAt1000);
    // A source failure gives one message that holds the source's error. A cancel gives no message
    // and stops at exactly 1000 rows.
    if (failing) {
        QCOMPARE(result, ReportExport::Result::Failed);
        QCOMPARE(m_prompter.count(), 1);
        QVERIFY(m_prompter.lastText().contains(QLatin1String("server closed the connection")));
    } else {
        QCOMPARE(result, ReportExport::Result::Cancelled);
        QCOMPARE(seen, 1000);
        QCOMPARE(m_prompter.count(), 0);
    }
    QCOMPARE(readAll(path), QByteArray("earlier export"));
    // No temporary or partial file remains next to the kept one.
    QCOMPARE(leftovers(), QStringList{QFileInfo(path).fileName()});
}

void TestReportExport::unwritableTarget()
{
    // The folder does not exist, so the file cannot be opened.
    const QString path = m_dir.filePath(QStringLiteral("no-such-folder/list.csv"));
    for (bool xlsx : {false, true}) {
        // Cleared for each format, so texts() holds only that format's message.
        m_prompter.clear();
        ListRowSource rows(kHeadings, sampleRows());
        const auto result = xlsx ? ReportExport::writeXlsx(path, rows, m_prompter)
                                 : ReportExport::writeCsv(path, rows, m_prompter);
        QCOMPARE(result, ReportExport::Result::Failed);
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("Could not open file for export: ") + path});
    }
}

QTEST_GUILESS_MAIN(TestReportExport)
#include "tst_reportexport.moc"
