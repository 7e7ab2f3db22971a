/*
 * Pure calculations for hydro tests. They parse a service pressure text, convert between PSI, BAR
 * and KPA, and derive the target test pressure. They also grade each loaded jacket of a finished
 * run with a letter code and a remark. TargetTestPressure chains parseServicePressure,
 * hydroUnitsName and convertPressure, then rounds up with upToTen. EvaluateHydroTest first decides
 * whether the run is graded at all, then tries each jacket against a fixed order of cases, and the
 * first case that matches sets its code.
 */
#include "hydro/HydroResults.h"

#include "devices/HydroReplies.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace helixor
{

namespace
{

// The integer at the start of text, as the C library's atoi reads it (0 when
// there is none), held to the range of an int.
int leadingInt(const QString &text)
{
    // Digits stop at the first non-digit: "  -42abc" gives -42, and "abc" gives 0.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
        v = v * 10 + (t[i].unicode() - '0');
        // Capping at INT_MAX + 1 prevents overflow on long digit runs and still lets "-2147483648"
        // reach INT_MIN; the clamp turns a positive INT_MAX + 1 into INT_MAX.
        if (v > qint64(INT_MAX) + 1)
            v = qint64(INT_MAX) + 1;
    }
    v = negative ? -v : v;
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

int truncated(double v)
{
    // NaN and infinities give 0; other values lose their fraction toward zero, so 5003.8 gives
    // 5003 and -2.7 gives -2.
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

int upToTen(int n)
{
    // r is n mod 10 made non-negative: 5003 gives r = 3 and then 5010, and -7 gives r = 3 and then
    // 0. Multiples of 10 and values within 10 of INT_MAX are returned unchanged, so the addition
    // cannot overflow.
    const int r = ((n % 10) + 10) % 10;
    if (r == 0 || n > INT_MAX - 10)
        return n;
    return n + (10 - r);
}

QString remark(const QString &format1, const QString &format2, const QString &name,
               const QString &remarks)
{
    return remarks.isEmpty() ? format2.arg(name) : format1.arg(name, remarks);
}

double number(const QString &text)
{
    double v = 0.0;
    return leadingNumber(text.trimmed().toLatin1(), v) ? v : 0.0;
}

} // namespace

QString formatFixed(double value, int decimals)
{
    char buf[400];
    // to_chars ignores the locale and writes no terminator, so the length comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString hydroCodeText(const QString &letter)
{
    if (letter == QLatin1String("A"))
        return QStringLiteral("A - Pass");
    if (letter == QLatin1String("B"))
        return QStringLiteral("B - Fail, Permanent Expansion Exceeds");
    if (letter == QLatin1String("C"))
        return QStringLiteral("C - Fail, Excessive Elastic Expansion");
    if (letter == QLatin1String("D"))
        return QStringLiteral("D - Fail, Visible Defects");
    if (letter == QLatin1String("E"))
        return QStringLiteral("E - Fail, Equipment Failure");
    return QString();
}

QString hydroOverrideQuestion(int jacketNumber)
{
    return QStringLiteral("Are you sure you want to override the test result code for jacket %1 to "
                          "'E - Equipment Failure'? If you select Yes, please make sure that you "
                          "specify the reason for override in the remarks section for this jacket.")
        .arg(jacketNumber);
}

ServicePressure parseServicePressure(const QString &text)
{
    const QString t = text.toUpper().trimmed();
    // The text is upper-cased first, so "207 bar" gives 207 BAR. Text with no unit is read whole
    // as PSI.
    for (const char *unit : {"PSI", "BAR", "KPA"}) {
        const qsizetype at = t.indexOf(QLatin1String(unit));
        if (at >= 0)
            return {leadingInt(t.left(at)), QLatin1String(unit)};
    }
    return {leadingInt(t), QStringLiteral("PSI")};
}

QString hydroUnitsName(int units)
{
    switch (units) {
    case 1:
        return QStringLiteral("BAR");
    case 2:
        return QStringLiteral("KPA");
    default:
        return QStringLiteral("PSI");
    }
}

double convertPressure(double value, const QString &from, const QString &to)
{
    if (from == to)
        return value;
    if (to == QLatin1String("PSI"))
        return from == QLatin1String("BAR") ? value * 14.5037738 : value * 0.1450377377968587;
    if (to == QLatin1String("BAR"))
        return from == QLatin1String("PSI") ? value * 0.06894757280343135 : value * 0.01;
    return from == QLatin1String("PSI") ? value * 6.89475729 : value * 100;
}

int TargetTestPressure(const TargetPressureInputs &in)
{
    const ServicePressure sp = parseServicePressure(in.servicePressure);
    const double pressure =
        convertPressure(sp.value, sp.unit, hydroUnitsName(in.hydroDefaultUnits));
    int target = 0;
    // A row with no usable fraction (denominator 0) cannot give a target: the
    // country's rule stands in for it.
    if (in.specificationFound && in.denominator != 0) {
        // For example, 207 BAR with the PSI setting is about 3002.28 psi. With no specification
        // and USA rules, x 5 / 3 gives 5003.8, which truncates to 5003 and is raised to 5010.
        target = truncated(pressure * in.numerator / in.denominator);
    } else if (in.regulationsCountry == 0) {
        target = truncated(pressure * 5 / 3);
    } else if (in.regulationsCountry == 1) {
        const QDate made = in.manufactured.date();
        // A missing or pre-1993 manufacture date falls back to 5/3, while a later one gets 1.5 x.
        // Any other country value leaves the target at 0.
        if (!in.manufactured.isValid() || !made.isValid() || made.year() < 1993)
            target = truncated(pressure * 5 / 3);
        else
            target = truncated(pressure * 3 * 0.5);
    }
    return upToTen(target);
}

double elasticExpansion(double total, double permanent)
{
    return total - permanent;
}

double percentPermanent(double total, double permanent)
{
    return total == 0.0 ? 0.0 : permanent * 100 / total;
}

HydroEvaluation EvaluateHydroTest(HydroTestEnd end, double maximumPressure, double target,
                                  double rejectPercentage, const QString &failureReason,
                                  const QVector<HydroJacketInput> &jackets)
{
    HydroEvaluation ev;
    // A zero target gives 0 % instead of dividing; a maximum of 4600 against a target of 5000
    // gives 92 %.
    ev.reachedPercent = target == 0.0 ? 0.0 : maximumPressure * 100 / target;
    ev.jackets.resize(jackets.size());
    // A completed run is graded whatever it reached. Only an incomplete run under 90 % stops here,
    // with every jacket unmarked and saving refused.
    if (end != HydroTestEnd::Completed && ev.reachedPercent < 90) {
        ev.belowNinety = true;
        ev.retestAllowed = true;
        ev.saveAllowed = false;
        return ev;
    }
    for (qsizetype j = 0; j < jackets.size(); ++j) {
        const HydroJacketInput &in = jackets[j];
        HydroJacketOutcome &out = ev.jackets[j];
        if (!in.loaded)
            continue;
        auto mark = [&](const char *code, const QString &remarks) {
            out.marked = true;
            out.code = QLatin1String(code);
            out.remarks = remarks;
        };
        if (end == HydroTestEnd::Cancelled) {
            mark("E", remark(QStringLiteral("%1 - Test Aborted - %2"),
                             QStringLiteral("%1 - Test Aborted"), in.name, in.remarks));
            continue;
        }
        if (end == HydroTestEnd::Failed) {
            // The one multi-argument arg call builds "%1 - <reason> - %2" without re-expanding the
            // inserted placeholders, so remark can then fill in the name and remarks.
            mark("E", remark(QStringLiteral("%1 - %2 - %3")
                                 .arg(QStringLiteral("%1"), failureReason, QStringLiteral("%2")),
                             QStringLiteral("%1 - ") + failureReason, in.name, in.remarks));
            continue;
        }
        const CHydroAcqResult &r = in.result;
        if (r.notStable) {
            mark("E", remark(QStringLiteral("%1 - Not Stable - %2"),
                             QStringLiteral("%1 - Not Stable"), in.name, in.remarks));
            continue;
        }
        out.figures = true;
        out.testPressure = r.testPressure;
        out.totalExpansion = r.totalExpansion;
        out.permanentExpansion = r.permanentExpansion;
        out.elasticExpansion = elasticExpansion(r.totalExpansion, r.permanentExpansion);
        // A zero total would divide by zero, so it is graded E and text is stored in place of the
        // percentage.
        if (r.totalExpansion == 0.0) {
            out.percentPermanent = QStringLiteral("Div by Zero");
            mark("E", remark(QStringLiteral("%1 - % Permanent Is Zero - %2"),
                             QStringLiteral("%1 - % Permanent Is Zero"), in.name, in.remarks));
            continue;
        }
        const double percent = percentPermanent(r.totalExpansion, r.permanentExpansion);
        out.percentPermanent = formatFixed(percent, 2);
        const QString plain =
            remark(QStringLiteral("%1 - %2"), QStringLiteral("%1"), in.name, in.remarks);
        // Negative expansion is the only graded case that allows a retest.
        if (r.totalExpansion < 0 || r.permanentExpansion < 0) {
            mark("E", remark(QStringLiteral("%1 - Equipment Failure - %2"),
                             QStringLiteral("%1 - Equipment Failure"), in.name, in.remarks));
            out.allowsRetest = true;
            ev.retestAllowed = true;
            continue;
        }
        // The test uses >=, so a total of 100 cc with a permanent of 10 cc and a reject of 10
        // gives B.
        if (percent >= rejectPercentage) {
            mark("B", plain);
            continue;
        }
        const QString ree = in.ree.trimmed();
        const double reeValue = number(ree);
        // Applies only when the typed REE is positive: elastic at or above it gives C.
        if (!ree.isEmpty() && reeValue > 0 && out.elasticExpansion >= reeValue) {
            mark("C", plain);
            continue;
        }
        mark("A", plain);
    }
    // Set for every run the 90 % check let through, even when every jacket got E.
    ev.saveAllowed = true;
    return ev;
}

} // namespace helixor
