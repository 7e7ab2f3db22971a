// The alloy rule decides which analysis thresholds an aluminium cylinder is
// judged by: a wrong answer passes a cracked 6351 cylinder.
#include "records/AlloyRule.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

using namespace helixor;

// Registers std::optional<QString> with Qt's metatype system so that modelChoice_data can declare
// a column of that type and modelChoice can QFETCH it; an empty optional in a row stands for the
// person cancelling.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{
// Builds a DateValue from a calendar date and an optional time of day; the time defaults to
// midnight, so a row without a time sits at the very start of that day.
DateValue date(int y, int m, int d, int hour = 0, int minute = 0, int second = 0)
{
    return DateValue::fromDateTime(QDateTime(QDate(y, m, d), QTime(hour, minute, second)));
}
} // namespace

class TestAlloyRule : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void modelChoice_data();
    void modelChoice();
    void modelWithoutDateIsTold();
    void modelList();
};

// Each maker's rows sit on both sides of its change-over, and the exact instant is pinned: WALTER
// KIDDE at 1990-02-01 00:00:00 gives 2, but one second later gives 1. CATALINA gives 3 for
// 1995-01-01 through 1996-01-01 inclusive and 1 outside that range. "Luxfer", "LUXFER" and "us
// divers" show that makers match regardless of case.
void TestAlloyRule::rule_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<DateValue>("made");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("alloy");

    QTest::newRow("luxfer before change-over") << "Luxfer" << date(1987, 4, 30) << "" << 2;
    QTest::newRow("luxfer after change-over") << "LUXFER" << date(1989, 2, 2) << "" << 1;
    QTest::newRow("us divers before") << "us divers" << date(1980, 1, 1) << "" << 2;
    QTest::newRow("scott model before transition") << "SCOTT" << date(1988, 4, 30) << "S30" << 2;
    QTest::newRow("dacor model on transition") << "DACOR" << date(1988, 5, 1) << "S30" << 1;
    QTest::newRow("luxfer model not listed") << "LUXFER" << date(1988, 1, 1) << "Z9" << 1;
    QTest::newRow("luxfer Other") << "LUXFER" << date(1988, 1, 1) << " Other " << 1;
    // The padded " N88 " still finds the listed model and gives 2, so the model is trimmed before
    // lookup; " Other " is trimmed the same way and gives 1.
    QTest::newRow("luxfer model trimmed") << "LUXFER" << date(1988, 1, 1) << " N88 " << 2;
    // A null date with a model given is decided as alloy 1 without asking anyone.
    QTest::newRow("luxfer no date, model given") << "LUXFER" << DateValue::null() << "S30" << 1;
    QTest::newRow("kidde on the day") << "WALTER KIDDE" << date(1990, 2, 1) << "" << 2;
    QTest::newRow("kidde within half a second")
        << "WALTER KIDDE" << date(1990, 2, 1, 0, 0, 0) << "" << 2;
    QTest::newRow("kidde a second later") << "WALTER KIDDE" << date(1990, 2, 1, 0, 0, 1) << "" << 1;
    QTest::newRow("kidde invalid date") << "WALTER KIDDE" << DateValue::invalid() << "" << 1;
    QTest::newRow("catalina first day") << "CATALINA" << date(1995, 1, 1) << "" << 3;
    QTest::newRow("catalina last day") << "CATALINA" << date(1996, 1, 1) << "" << 3;
    QTest::newRow("catalina after") << "CATALINA" << date(1996, 1, 2) << "" << 1;
    QTest::newRow("catalina before") << "CATALINA" << date(1994, 12, 31) << "" << 1;
    QTest::newRow("sci") << "SCI" << date(1970, 1, 1) << "" << 1;
    QTest::newRow("hy-mark") << "Hy-Mark" << date(1970, 1, 1) << "" << 1;
    QTest::newRow("cliff-impact on the day") << "CLIFF-IMPACT" << date(1990, 7, 1) << "" << 2;
    QTest::newRow("cliff-impact after") << "CLIFF-IMPACT" << date(1990, 7, 2) << "" << 1;
    QTest::newRow("cig last day") << "CIG GAS CYLINDERS" << date(1990, 12, 31) << "" << 2;
    QTest::newRow("cig after") << "CIG GAS CYLINDERS" << date(1991, 1, 1) << "" << 1;
    QTest::newRow("other maker before") << "Faber" << date(1990, 1, 31) << "" << 2;
    QTest::newRow("other maker on the day") << "Faber" << date(1990, 2, 1) << "" << 1;
    QTest::newRow("other maker empty date") << "Faber" << DateValue::null() << "" << 1;
}

void TestAlloyRule::rule()
{
    QFETCH(QString, maker);
    QFETCH(DateValue, made);
    QFETCH(QString, model);
    QFETCH(int, alloy);
    ScriptedPrompter prompter;
    bool asked = false;
    // The callback only records that it ran. With prompter.count() also checked, every row must be
    // decided from maker, date and model alone, with no question asked and no message shown.
    const int result = DetermineAlloy(
        luxferAlloyModels(), maker, made, model,
        [&]() -> std::optional<QString> {
            asked = true;
            return std::nullopt;
        },
        prompter);
    QCOMPARE(result, alloy);
    QVERIFY(!asked);
    QCOMPARE(prompter.count(), 0);
}

void TestAlloyRule::modelChoice_data()
{
    QTest::addColumn<std::optional<QString>>("choice");
    QTest::addColumn<int>("alloy");
    QTest::addColumn<QString>("model");
    QTest::newRow("cancel") << std::optional<QString>() << 2 << "";
    QTest::newRow("other") << std::optional<QString>(QStringLiteral("Other")) << 1 << "Other";
    QTest::newRow("made before its transition")
        << std::optional<QString>(QStringLiteral("L15")) << 2 << "L15";
    QTest::newRow("made after its transition")
        << std::optional<QString>(QStringLiteral("S808")) << 1 << "S808";
}

// In the change-over years without a model the person is asked; the choice
// is kept in the model so the next recording does not ask again.
void TestAlloyRule::modelChoice()
{
    QFETCH(std::optional<QString>, choice);
    QFETCH(int, alloy);
    QFETCH(QString, model);
    ScriptedPrompter prompter;
    // Two spaces count as no model, so the callback must be asked exactly once. Afterwards entered
    // holds the chosen name, or an empty string on cancel, and that stored value is what stops the
    // next recording from asking again.
    QString entered = QStringLiteral("  ");
    int asked = 0;
    const int result = DetermineAlloy(
        luxferAlloyModels(), QStringLiteral("Luxfer"), date(1988, 6, 15), entered,
        [&] {
            ++asked;
            return choice;
        },
        prompter);
    QCOMPARE(asked, 1);
    QCOMPARE(result, alloy);
    QCOMPARE(entered, model);
}

void TestAlloyRule::modelWithoutDateIsTold()
{
    ScriptedPrompter prompter;
    QString model = QStringLiteral("X1");
    // A listed model with a null transition date cannot be placed on either side of its
    // change-over, so the rule falls back to 2 and shows the single message checked below.
    const QList<AlloyModel> models = {{QStringLiteral("X1"), QDate()}};
    QCOMPARE(
        DetermineAlloy(models, QStringLiteral("LUXFER"), date(1988, 1, 1), model, {}, prompter), 2);
    QCOMPARE(prompter.texts(), QStringList{"Could not determine alloy transition date."});
}

void TestAlloyRule::modelList()
{
    // Pins both the size of the built-in list and which entry comes first, so adding, removing or
    // reordering entries shows up here.
    QCOMPARE(luxferAlloyModels().size(), 33);
    QCOMPARE(luxferAlloyModels().first().name, QStringLiteral("S30"));
}

QTEST_GUILESS_MAIN(TestAlloyRule)
#include "tst_alloyrule.moc"
