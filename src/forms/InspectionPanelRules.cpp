/*
 * Checks the information panel's typed values before they go into the document. Small checkers
 * each test one field and return a PanelRefusal or nothing. first() runs a list of them in order
 * and stops at the first refusal. The two check() overloads list the fields in panel order, one
 * for the standard panel and one for the steel-pipe panel. The message builders supply every text
 * a refusal carries.
 */
#include "forms/InspectionPanelRules.h"

namespace helixor
{

namespace
{

using Refusal = std::optional<PanelRefusal>;

Refusal noSpecial(PanelField field, const QString &text)
{
    // Only the untrimmed text is searched, but spaces are not in the special set, so surrounding
    // spaces never cause a refusal here.
    if (InspectionPanelRules::hasSpecialCharacter(text))
        return PanelRefusal{field, InspectionPanelRules::specialCharacterMessage()};
    return std::nullopt;
}

Refusal maxLength(PanelField field, const QString &text)
{
    // Counting after trimming means surrounding spaces never push a value over the limit. Two
    // spaces plus 26 letters gives n = 26 > 25, and the message reads "more than 25 characters.
    // Current length is 26 characters."
    const int n = int(text.trimmed().size());
    if (n > InspectionPanelRules::MaxLength)
        return PanelRefusal{
            field, InspectionPanelRules::lengthMessage(InspectionPanelRules::MaxLength, n)};
    return std::nullopt;
}

// A month box: empty leaves the date unset; otherwise a whole number 1 to 12.
Refusal month(PanelField field, const QString &text)
{
    // Trimmed first, so " 7 " passes. "13" parses but fails the range. "7a" or "7.5" fails to
    // parse and gets the integer message instead.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int m = t.toInt(&ok);
    if (!ok)
        return PanelRefusal{field, InspectionPanelRules::integerMessage()};
    if (m < 1 || m > 12)
        return PanelRefusal{field, InspectionPanelRules::monthRangeMessage()};
    return std::nullopt;
}

// A year box takes any whole number, or nothing.
Refusal year(PanelField field, const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The comma expression runs toInt only on non-empty text and then tests ok. A blank year is
    // accepted, "19x9" is refused, and any whole number passes, including 0 or a negative one.
    if (!t.isEmpty() && (t.toInt(&ok), !ok))
        return PanelRefusal{field, InspectionPanelRules::integerMessage()};
    return std::nullopt;
}

template <typename... Checks> Refusal first(Checks &&...checks)
{
    // The conditional calls checks() only while r is still empty, and the comma fold runs left to
    // right. Later checks never run after a refusal, so the earliest listed field is the one
    // reported.
    Refusal r;
    ((r = r ? r : checks()), ...);
    return r;
}

} // namespace

QString InspectionPanelRules::specialCharacters()
{
    return QStringLiteral("~`!@\"#'$%^&*()\\/?+=|");
}

bool InspectionPanelRules::hasSpecialCharacter(const QString &text)
{
    const QString special = specialCharacters();
    // Each character is looked up in the fixed set; an empty text has none to find and passes.
    for (QChar c : text) {
        if (special.contains(c))
            return true;
    }
    return false;
}

QString InspectionPanelRules::specialCharacterMessage()
{
    return QStringLiteral("Please don't use any special characters '") + specialCharacters() +
           QStringLiteral("' in customer, serial number, and manufacturer fields.");
}

QString InspectionPanelRules::lengthMessage(int limit, int length)
{
    return QStringLiteral("This field cannot contain more than %1 characters. Current length is "
                          "%2 characters.")
        .arg(limit)
        .arg(length);
}

QString InspectionPanelRules::monthRangeMessage()
{
    return QStringLiteral("Please enter an integer between 1 and 12.");
}

QString InspectionPanelRules::integerMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString InspectionPanelRules::normalSerialNumber(const QString &typed)
{
    return typed.trimmed().toUpper();
}

std::optional<PanelRefusal> InspectionPanelRules::check(const InspectionPanelValues &v)
{
    using F = PanelField;
    // The serial number is checked in its stored form, trimmed and upper-cased, so lower case or
    // surrounding spaces are not counted against it.
    const QString serial = normalSerialNumber(v.serialNumber);
    return first([&] { return noSpecial(F::Inspector, v.inspector); },
                 [&] { return noSpecial(F::SerialNumber, serial); },
                 [&] { return maxLength(F::SerialNumber, serial); },
                 [&] { return noSpecial(F::Manufacturer, v.manufacturer); },
                 [&] { return maxLength(F::Manufacturer, v.manufacturer); },
                 [&] { return noSpecial(F::Customer, v.customer); },
                 [&] { return noSpecial(F::Specification, v.specification); },
                 [&] { return month(F::ManufacturingMonth, v.manufacturingMonth); },
                 [&] { return year(F::ManufacturingYear, v.manufacturingYear); },
                 [&] { return month(F::LastHydroMonth, v.lastHydroMonth); },
                 [&] { return year(F::LastHydroYear, v.lastHydroYear); },
                 [&] {
                     // The last eddy current month and year are checked only while their box is
                     // ticked; otherwise whatever they hold is ignored.
                     return v.lastEddyCurrentChecked
                                ? month(F::LastEddyCurrentMonth, v.lastEddyCurrentMonth)
                                : std::nullopt;
                 },
                 [&] {
                     return v.lastEddyCurrentChecked
                                ? year(F::LastEddyCurrentYear, v.lastEddyCurrentYear)
                                : std::nullopt;
                 });
}

std::optional<PanelRefusal> InspectionPanelRules::check(const SteelPipePanelValues &v)
{
    using F = PanelField;
    const F codeFields[] = {F::PipeManufacturerCode, F::PipeSizeCode, F::WaterCapacityCode,
                            F::ThreadSpecification};
    // Each code is tested for special characters and then for length before the next code is
    // looked at. A code breaking both rules therefore reports the special character, and all four
    // codes come before the serial number and inspector.
    for (int i = 0; i < 4; ++i) {
        if (auto r = noSpecial(codeFields[i], v.codes[i]))
            return r;
        if (auto r = maxLength(codeFields[i], v.codes[i]))
            return r;
    }
    const QString serial = normalSerialNumber(v.serialNumber);
    return first([&] { return noSpecial(F::SerialNumber, serial); },
                 [&] { return maxLength(F::SerialNumber, serial); },
                 [&] { return noSpecial(F::Inspector, v.inspector); });
}

} // namespace helixor
