#pragma once

#include "core/DateValue.h"

#include <QString>

#include <array>

namespace helixor
{

// The inspection's own values that the data file stores (besides the traces
// and records). Plain data: the document, the data file reader and writer and
// the command line share it.
struct DocumentFields {
    static constexpr int CurrentFormatVersion = 35;
    // Thread type of a document that has not been calibrated.
    static constexpr int ThreadTypeNotSelected = 10000;

    enum KeltoText {
        PipeManufacturerCode,
        PipeSizeCode,
        WaterCapacityCode,
        ThreadSpecification,
        BatchNumber,
        KeltoTextCount
    };

    int formatVersion = CurrentFormatVersion;

    QString customerName;
    QString inspectorName;
    QString calibratedByName;
    QString serialNumber; // kept trimmed
    QString specification;
    QString manufacturer;
    QString reservedText;
    std::array<QString, KeltoTextCount> keltoTexts;
    QString comment;
    QString instrumentPort; // written for information, ignored when read

    int inspectionStatus = 0; // InspectionStatus: 0 not set, 1 passed, 2 failed
    DateValue inspectionDate;
    DateValue originalManufacturingDate;
    DateValue lastHydroDate;
    DateValue lastEddyCurrentDate;

    // Instrument values at calibration / recording.
    TimeSpan unitOnTime;
    DateValue factoryCalibrationDate;
    int softwareVersion = 0;
    int firmwareVersion = 0;
    QString unitSerialNumber;
    int threadType = ThreadTypeNotSelected;
    int probeModel = 1;
    QString probeSerialNumber;
    QString calibrationStandardSerialNumber;
    std::array<int, 3> calibrationValues{};
    int alloyClass = 0;
    int maximumProbeSpeed = 0;

    // Display state.
    int displayType = 1;
    double zoom = 1.0;
    int calibrationHalfHeight = 0;
    double baselineRemoval = 0.0;
    int displayScrollPosition = 0;
    int dataSource = 0; // 0 inspection trace, 1 calibration trace

    int savedToDatabase = 0;

    // Shop.
    QString shopName;
    QString shopAddress1;
    QString shopAddress2;
    QString shopCityStateZip;
    QString shopState;
    QString shopZip;
    QString shopPhone;
    QString shopEmail;
    QString shopCode;
    QString shopRegistrationNumber;

    // Depth gauge.
    QString depthGaugeSerialNumber;
    int depthGaugeFirmwareVersion = 0;
    TimeSpan depthGaugeOnTime;
    DateValue depthGaugeFactoryCalibrationDate;

    // The date an instrument reports when its calibration date was never
    // programmed: 1 January 2004.
    static DateValue notProgrammedCalibrationDate()
    {
        return DateValue::fromDate(QDate(2004, 1, 1));
    }

    bool operator==(const DocumentFields &) const = default;
};

} // namespace helixor
