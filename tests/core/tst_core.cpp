#include "core/DateValue.h"
#include "core/ScriptedPrompter.h"

#include <QtTest>

using namespace helixor;

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void dateValueRoundTrip_data();
    void dateValueRoundTrip();
    void dateValueStatus();
    void scriptedPrompterAnswersInOrder();
};

void TestCore::dateValueRoundTrip_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("days");
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon after epoch") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    QTest::newRow("before epoch counts time forward") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("y2k") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
    QTest::newRow("evening") << QDateTime(QDate(2026, 12, 13), QTime(18, 0)) << 46369.75;
}

void TestCore::dateValueRoundTrip()
{
    QFETCH(QDateTime, when);
    QFETCH(double, days);
    const DateValue v = DateValue::fromDateTime(when);
    QCOMPARE(v.days(), days);
    QCOMPARE(DateValue::fromDays(days).toDateTime(), when);
}

void TestCore::dateValueStatus()
{
    QVERIFY(!DateValue::null().isValid());
    QVERIFY(DateValue::null().isNull());
    QVERIFY(!DateValue::fromDays(1e12).isValid());
    QVERIFY(!DateValue::fromDays(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!DateValue::invalid().toDateTime().isValid());
    QCOMPARE(DateValue::fromDays(46369.75).datePart().days(), 46369.0);
}

void TestCore::scriptedPrompterAnswersInOrder()
{
    ScriptedPrompter p;
    p.script({Prompter::Answer::No, Prompter::Answer::Cancel});
    p.setDefaultAnswer(Prompter::Answer::Yes);
    p.showMessage(QStringLiteral("one"));
    QVERIFY(!p.askYesNo(QStringLiteral("two")));
    QVERIFY(!p.askOkCancel(QStringLiteral("three")));
    QVERIFY(p.askYesNo(QStringLiteral("four")));
    QCOMPARE(p.texts(), (QStringList{"one", "two", "three", "four"}));
    QCOMPARE(p.entries().at(1).kind, ScriptedPrompter::Kind::YesNo);
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
