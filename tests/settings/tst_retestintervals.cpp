// The retest intervals as the shop edits them: rows checked before they are
// kept, and the window that edits them.

#include "settings/RetestIntervalsEdit.h"
#include "settings/SettingsStore.h"
#include "settings/ui/CRetestIntervalsDlg.h"
#include "support/ScriptedPrompter.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

using Rows = QList<RetestIntervalsEdit::Row>;
Q_DECLARE_METATYPE(Rows)

class TestRetestIntervals : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void tooMany();
    void dialogKeepsCheckedRows();
};

// Each row gives the edited table, the one prompt expected (empty means the rows are accepted),
// the index the refusal points at (-1 when none) and how many specifications are kept; rows whose
// three cells are all empty are dropped, so the first case keeps two of three.
void TestRetestIntervals::rows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<int>("badRow");
    QTest::addColumn<int>("kept");
    QTest::newRow("two specifications, a blank row")
        << Rows{{" DOT-3AL ", "60", "12"}, {"", "", ""}, {"TC-3ALM", "120", "0"}} << QString() << -1
        << 2;
    QTest::newRow("no specification")
        << Rows{{"DOT-3AL", "60", "12"}, {"", "60", "12"}}
        << "Please enter the specification the intervals of row 2 are for." << 1 << 0;
    QTest::newRow("not a number") << Rows{{"DOT-3AL", "sixty", "12"}}
                                  << "The intervals of DOT-3AL must be whole months from 0 to 600 "
                                     "(0: never due)."
                                  << 0 << 0;
    QTest::newRow("negative") << Rows{{"DOT-3AA", "60", "-1"}}
                              << "The intervals of DOT-3AA must be whole months from 0 to 600 (0: "
                                 "never due)."
                              << 0 << 0;
    QTest::newRow("too long") << Rows{{"DOT-3AA", "601", "12"}}
                              << "The intervals of DOT-3AA must be whole months from 0 to 600 (0: "
                                 "never due)."
                              << 0 << 0;
    // Names are compared ignoring case, and the second occurrence (index 1) is the one reported.
    QTest::newRow("named twice, other case")
        << Rows{{"DOT-3AL", "60", "12"}, {"dot-3al", "36", "12"}}
        << "dot-3al is listed more than once." << 1 << 0;
    // A comma inside the name is accepted, and the save and load below must give it back
    // unchanged.
    QTest::newRow("a comma in the name")
        << Rows{{"SP 1234, rev 2", "36", "12"}} << QString() << -1 << 1;
}

void TestRetestIntervals::rows()
{
    QFETCH(Rows, rows);
    QFETCH(QString, message);
    QFETCH(int, badRow);
    QFETCH(int, kept);
    ScriptedPrompter prompter;
    int bad = -1;
    // fromRows takes the shop-wide hydro months (48) and the other shop-wide interval (6), returns
    // a false value on refusal and reports the offending row through bad.
    const auto intervals = RetestIntervalsEdit::fromRows(48, 6, rows, prompter, &bad);
    QCOMPARE(bool(intervals), message.isEmpty());
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(bad, badRow);
    if (!intervals)
        return;
    QCOMPARE(intervals->specifications.size(), kept);
    QCOMPARE(intervals->hydroMonths, 48);
    // Lookup ignores case: only the two-specification case lists DOT-3AL (as 60 after trimming),
    // and every other accepted case falls back to the shop-wide 48.
    QCOMPARE(intervals->forSpecification("dot-3al").hydroMonths, kept == 2 ? 60 : 48);

    // What is kept reads back from the settings as typed (trimmed).
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("settings.reg"));
    intervals->save(store);
    const RetestIntervals back = RetestIntervals::load(store);
    QCOMPARE(back.specifications, intervals->specifications);
    QCOMPARE(RetestIntervalsEdit::rowsOf(back).size(), kept);
}

// One row more than kSpecifications is refused, and the row reported is the first past the limit,
// index kSpecifications; the prompt text names 20, so it must change together with that constant.
void TestRetestIntervals::tooMany()
{
    Rows rows;
    for (int i = 0; i <= RetestIntervals::kSpecifications; ++i)
        rows.append({QStringLiteral("SPEC-%1").arg(i), "60", "12"});
    ScriptedPrompter prompter;
    int bad = -1;
    QVERIFY(!RetestIntervalsEdit::fromRows(60, 12, rows, prompter, &bad));
    QCOMPARE(bad, RetestIntervals::kSpecifications);
    QCOMPARE(prompter.texts(),
             QStringList{"At most 20 specifications can have intervals of their own."});
}

void TestRetestIntervals::dialogKeepsCheckedRows()
{
    ScriptedPrompter prompter;
    RetestIntervals start;
    start.specifications = {{QStringLiteral("DOT-3AL"), 60, 12}};
    CRetestIntervalsDlg dlg(start, prompter);
    dlg.show();
    QCOMPARE(dlg.table()->rowCount(), 1);
    QCOMPARE(dlg.table()->item(0, 0)->text(), QStringLiteral("DOT-3AL"));

    // Column 1 holds the hydro months of the row; a non-number there makes accept refuse.
    dlg.table()->item(0, 1)->setText(QStringLiteral("x"));
    dlg.accept();
    // On refusal the dialog shows exactly one prompt and moves the table's current row to the bad
    // row.
    QVERIFY(dlg.isVisible()); // refused: the window stays with the row chosen
    QCOMPARE(dlg.table()->currentRow(), 0);
    QCOMPARE(prompter.count(), 1);

    dlg.table()->item(0, 1)->setText(QStringLiteral("36"));
    // The hydro box is the shop-wide value, read apart from the table: the accepted result has 120
    // shop-wide and 36 for the listed specification.
    dlg.hydroBox()->setValue(120);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.intervals().hydroMonths, 120);
    QCOMPARE(dlg.intervals().forSpecification("DOT-3AL").hydroMonths, 36);
}

QTEST_MAIN(TestRetestIntervals)
#include "tst_retestintervals.moc"
