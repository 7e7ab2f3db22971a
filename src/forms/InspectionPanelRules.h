#pragma once

#include "shell/PanelFields.h"

#include <QString>

#include <array>
#include <optional>

namespace helixor
{

// The fields of the information panel in both variants, as the rules name
// them when they refuse one.
enum class PanelField {
    Customer,
    SerialNumber,
    Specification,
    Inspector,
    ManufacturingMonth,
    ManufacturingYear,
    LastHydroMonth,
    LastHydroYear,
    LastEddyCurrentMonth,
    LastEddyCurrentYear,
    Manufacturer,
    CustomerTrackingNumber,
    PipeManufacturerCode,
    PipeSizeCode,
    WaterCapacityCode,
    ThreadSpecification,
    BatchNumber
};

// What the steel-pipe panel holds, as typed.
struct SteelPipePanelValues {
    std::array<QString, 4> codes; // pipe manufacturer, pipe size, water capacity, thread spec
    QString batchNumber;
    QString serialNumber;
    QString inspector;
};

// The first field the panel refuses, with the message the user sees.
struct PanelRefusal {
    PanelField field;
    QString message;
    friend bool operator==(const PanelRefusal &, const PanelRefusal &) = default;
};

// The checks the information panel runs before its values go into the
// document: names and codes without the special characters that file
// names, labels and the old exports cannot carry, at most 25 characters
// for the serial number, manufacturer and codes, and months from 1 to 12.
// Fields are checked in the panel's reading order; the first refusal wins.
class InspectionPanelRules
{
public:
    static constexpr int MaxLength = 25;
    static QString specialCharacters();
    static bool hasSpecialCharacter(const QString &text);
    static QString specialCharacterMessage();
    static QString lengthMessage(int limit, int length);
    static QString monthRangeMessage();
    static QString integerMessage();

    static std::optional<PanelRefusal> check(const InspectionPanelValues &values);
    static std::optional<PanelRefusal> check(const SteelPipePanelValues &values);

    // The serial number as shown and stored.
    static QString normalSerialNumber(const QString &typed);
};

} // namespace helixor
