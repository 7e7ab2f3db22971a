#pragma once

#include <QJsonObject>
#include <QString>

namespace helixor
{

class CAngularTrace;
class CCalibrationResult;
class CHelixorDoc;
class DateValue;

// The document described for other programs (helixor-cli --json): keys are the
// fields' names in lower camel case, dates ISO 8601 (null when not valid).
namespace DocumentJson
{

QJsonObject document(CHelixorDoc &doc);
QJsonObject trace(const CAngularTrace &trace, int calibrationHeight);
QJsonObject calibrationResult(const CCalibrationResult &result);
// "yyyy-MM-dd" or, with the time, "yyyy-MM-ddTHH:mm:ss"; empty when not valid.
QString isoDate(const DateValue &date, bool withTime);

// The same content as readable "Label: value" lines.
QString text(const QJsonObject &object, int indent = 0);

} // namespace DocumentJson
} // namespace helixor
