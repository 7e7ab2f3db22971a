// The information panel's checks, as a table of typed values and what the
// panel says: both the standard and the steel-pipe panel.
#include "forms/InspectionPanelRules.h"

#include <QTest>

using namespace helixor;
using R = InspectionPanelRules;

namespace
{

// A panel that passes every check.
InspectionPanelValues goodStandard()
{
    // Every field the standard checks read gets a passing value here. Each data row then changes
    // one field (two in the last row), so a refusal can only come from that change.
    InspectionPanelValues v;
    v.customer = QStringLiteral("Reef Divers");
    v.serialNumber = QStringLiteral("ab-12");
    v.specification = QStringLiteral("DOT-3AL");
    v.inspector = QStringLiteral("J. Smith");
    // The month is written without a leading zero; the "month 06" row shows that the zero-padded
    // form is accepted too.
    v.manufacturingMonth = QStringLiteral("6");
    v.manufacturingYear = QStringLiteral("2019");
    v.lastHydroMonth = QStringLiteral("12");
    v.lastHydroYear = QStringLiteral("2023");
    v.manufacturer = QStringLiteral("Luxfer");
    return v;
}

// Every check passes on this steel-pipe panel. The batch number holds '#' and parentheses, which
// are in the special set, yet batch numbers are not checked for them.
SteelPipePanelValues goodSteel()
{
    SteelPipePanelValues v;
    // steelPipe() overwrites these by index: 0 maker code, 1 size code, 2 capacity code, 3 thread
    // specification. This matches the PanelField each row of steelPipe_data expects.
    v.codes = {QStringLiteral("TX"), QStringLiteral("9.625"), QStringLiteral("W50"),
               QStringLiteral("NPT 1")};
    v.batchNumber = QStringLiteral("B#7 (any text)");
    v.serialNumber = QStringLiteral("p-1");
    v.inspector = QStringLiteral("J. Smith");
    return v;
}

// The expected message is read from the rules rather than written out, so the data rows follow any
// change of wording; only messages() pins the exact text.
const QString kSpecial = R::specialCharacterMessage();

} // namespace

// Qt runs each *_data slot first, then runs the matching slot once per row it added.
class TestPanelRules : public QObject
{
    Q_OBJECT
private slots:
    void messages();
    void standard_data();
    void standard();
    void steelPipe_data();
    void steelPipe();
};

// Pins the exact user-visible texts and the refused character set, independent of any panel.
void TestPanelRules::messages()
{
    QCOMPARE(R::specialCharacterMessage(),
             QStringLiteral("Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in "
                            "customer, serial number, and manufacturer fields."));
    // lengthMessage takes the limit first and the current length second: (25, 26) reads "more than
    // 25 ... Current length is 26".
    QCOMPARE(R::lengthMessage(25, 26), QStringLiteral("This field cannot contain more than 25 "
                                                      "characters. Current length is 26 "
                                                      "characters."));
    // Every one of the twenty characters is refused, anywhere in the text.
    for (QChar c : R::specialCharacters())
        QVERIFY2(R::hasSpecialCharacter(QStringLiteral("ab") + c + QStringLiteral("cd")),
                 qPrintable(QString(c)));
    // Combined with the loop above, this fails if a character is added to or dropped from the set
    // of twenty.
    QCOMPARE(R::specialCharacters().size(), 20);
    // Comma, period, semicolon, hyphen, underscore and square, angle and curly brackets are
    // outside the set and pass.
    QVERIFY(!R::hasSpecialCharacter(QStringLiteral("O-Ring, 3.5 cu. ft; [x] <y> _z_ {}")));
    // Surrounding spaces are trimmed and letters upper-cased: " ab-12 " becomes "AB-12".
    QCOMPARE(R::normalSerialNumber(QStringLiteral(" ab-12 ")), QStringLiteral("AB-12"));
}

void TestPanelRules::standard_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("refusedField");
    QTest::addColumn<QString>("message");
    using F = PanelField;
    // A 26-character entry against the 25 limit; rows sit on both sides of the boundary, so 25
    // passes and 26 fails.
    const QString length26 = R::lengthMessage(25, 26);
    const QString month = R::monthRangeMessage();
    // refusedField defaults to Customer and the message to empty. standard() only compares them
    // when the row is refused, so passing rows need not give them.
    auto row = [](const char *name, const char *field, const QString &typed, bool refused,
                  F f = F::Customer, const QString &message = {}) {
        QTest::newRow(name) << QString::fromLatin1(field) << typed << refused << int(f) << message;
    };
    // "none" matches no branch in standard(), so the unchanged good panel is checked.
    row("all good", "none", QString(), false);
    row("customer apostrophe", "customer", QStringLiteral("O'Brien Dive"), true, F::Customer,
        kSpecial);
    row("manufacturer ampersand", "manufacturer", QStringLiteral("Smith & Co"), true,
        F::Manufacturer, kSpecial);
    row("manufacturer 25", "manufacturer", QString(25, u'M'), false);
    row("manufacturer 26", "manufacturer", QString(26, u'M'), true, F::Manufacturer, length26);
    // check does not refuse lower case in a serial number; upper-casing belongs to
    // normalSerialNumber.
    row("serial lower case", "serial", QStringLiteral("ab-12"), false);
    row("serial 26", "serial", QString(26, u's'), true, F::SerialNumber, length26);
    row("serial slash", "serial", QStringLiteral("12/34"), true, F::SerialNumber, kSpecial);
    row("specification hash", "specification", QStringLiteral("DOT#3AL"), true, F::Specification,
        kSpecial);
    row("inspector at", "inspector", QStringLiteral("js@shop"), true, F::Inspector, kSpecial);
    // The customer tracking number has no character check: '#', '/', '&' and quotes all pass.
    row("tracking takes anything", "tracking", QStringLiteral("#1/2 & 'x'"), false);
    // Months must be 1 to 12: 13 and 0 are refused, while "06" and an empty month pass.
    row("month 13", "mfgMonth", QStringLiteral("13"), true, F::ManufacturingMonth, month);
    row("month 0", "hydroMonth", QStringLiteral("0"), true, F::LastHydroMonth, month);
    row("month 06", "mfgMonth", QStringLiteral("06"), false);
    row("month empty", "mfgMonth", QString(), false);
    // A year only has to parse as an integer, so -5 passes and "20x" gets integerMessage.
    row("year any integer", "mfgYear", QStringLiteral("-5"), false);
    row("year not a number", "hydroYear", QStringLiteral("20x"), true, F::LastHydroYear,
        R::integerMessage());
    // The eddy-current month is checked only while lastEddyCurrentChecked is set; the same 13
    // passes when it is not.
    row("eddy month 13 checked", "eddyMonthChecked", QStringLiteral("13"), true,
        F::LastEddyCurrentMonth, month);
    row("eddy month 13 unchecked", "eddyMonthUnchecked", QStringLiteral("13"), false);
    // The first field in reading order wins: the inspector is read first.
    row("inspector before customer", "inspectorAndCustomer", QStringLiteral("a*b"), true,
        F::Inspector, kSpecial);
}

// Starts from the good panel, overwrites the field(s) the row names, runs check and compares the
// first refusal.
void TestPanelRules::standard()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    InspectionPanelValues v = goodStandard();
    if (field == "customer")
        v.customer = typed;
    else if (field == "manufacturer")
        v.manufacturer = typed;
    else if (field == "serial")
        v.serialNumber = typed;
    else if (field == "specification")
        v.specification = typed;
    else if (field == "inspector")
        v.inspector = typed;
    else if (field == "tracking")
        v.customerTrackingNumber = typed;
    else if (field == "mfgMonth")
        v.manufacturingMonth = typed;
    else if (field == "hydroMonth")
        v.lastHydroMonth = typed;
    else if (field == "mfgYear")
        v.manufacturingYear = typed;
    else if (field == "hydroYear")
        v.lastHydroYear = typed;
    else if (field.startsWith("eddyMonth")) {
        // "eddyMonthUnchecked" also ends with "Checked", so the second test is what keeps the flag
        // false for it.
        v.lastEddyCurrentChecked = field.endsWith("Checked") && !field.endsWith("Unchecked");
        v.lastEddyCurrentMonth = typed;
        // A valid year is set so the month alone decides the outcome.
        v.lastEddyCurrentYear = QStringLiteral("2020");
    } else if (field == "inspectorAndCustomer") {
        v.inspector = typed;
        v.customer = typed;
    }
    // check yields an optional: empty when every check passes, otherwise the first failing field
    // with its message.
    const auto r = R::check(v);
    QCOMPARE(r.has_value(), refused);
    if (refused) {
        // The field is compared as an int because the column was declared int.
        QTEST(int(r->field), "refusedField");
        QTEST(r->message, "message");
    }
}

// The code column selects which member steelPipe() overwrites; -1 overwrites nothing.
void TestPanelRules::steelPipe_data()
{
    QTest::addColumn<int>("code"); // 0-3 a code, 4 batch, 5 serial, 6 inspector, -1 nothing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("refusedField");
    QTest::addColumn<QString>("message");
    using F = PanelField;
    const QString length26 = R::lengthMessage(25, 26);
    // For passing rows the field 0 and empty message are not compared, since steelPipe() reads
    // them only on refusal.
    QTest::newRow("all good") << -1 << QString() << false << 0 << QString();
    QTest::newRow("maker code quote")
        << 0 << QStringLiteral("T\"X") << true << int(F::PipeManufacturerCode) << kSpecial;
    QTest::newRow("size code 26") << 1 << QString(26, u'9') << true << int(F::PipeSizeCode)
                                  << length26;
    // Codes share the 25 limit: 25 characters pass here, and 26 in the size code is refused.
    QTest::newRow("capacity code 25") << 2 << QString(25, u'W') << false << 0 << QString();
    QTest::newRow("thread spec plus")
        << 3 << QStringLiteral("NPT+") << true << int(F::ThreadSpecification) << kSpecial;
    // Forty '#' characters pass: batch numbers get neither the length nor the special-character
    // check.
    QTest::newRow("batch takes anything") << 4 << QString(40, u'#') << false << 0 << QString();
    QTest::newRow("serial 26") << 5 << QString(26, u'k') << true << int(F::SerialNumber)
                               << length26;
    QTest::newRow("serial equals")
        << 5 << QStringLiteral("a=b") << true << int(F::SerialNumber) << kSpecial;
    QTest::newRow("inspector pipe")
        << 6 << QStringLiteral("a|b") << true << int(F::Inspector) << kSpecial;
}

void TestPanelRules::steelPipe()
{
    QFETCH(int, code);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    SteelPipePanelValues v = goodSteel();
    // Indices 0-3 go straight into codes; the -1 row matches no branch and keeps the good panel.
    if (code >= 0 && code < 4)
        v.codes[code] = typed;
    else if (code == 4)
        v.batchNumber = typed;
    else if (code == 5)
        v.serialNumber = typed;
    else if (code == 6)
        v.inspector = typed;
    // Same comparison as the standard panel: refusal must match the row, then field and message.
    const auto r = R::check(v);
    QCOMPARE(r.has_value(), refused);
    if (refused) {
        QTEST(int(r->field), "refusedField");
        QTEST(r->message, "message");
    }
}

// Only the pure rules are exercised, so no widget application is created.
QTEST_GUILESS_MAIN(TestPanelRules)
#include "tst_panelrules.moc"
