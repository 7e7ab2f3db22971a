#pragma once

#include "views/labels/LabelDocument.h"

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace helixor
{

class CAngularTrace;
class CHelixorDoc;

// The labels the program prints, each as the calls it makes to the label
// service. File names of the shipped templates:
QString calibrationLabelFileName(); // "CalibrationLabel.lbl"
QString serviceLabelFileName();     // "KTTestLabel.lbl"
QString hydroLabelFileName();       // "HelixorHydroLabel.lbl"

// Dates on labels: "March 05, 2024", in English whatever the machine's
// language, like the rest of the label.
QString labelDate(const QDate &date);

// The calibration certificate of the open document. imageFiles holds the
// pictures for images 1, 2 and 3 (the calibration trace, the probe
// position, the frequency sweep); an empty entry is left out.
LabelJob calibrationLabelJob(CHelixorDoc &doc, const QString &templatePath,
                             const QStringList &imageFiles = {});

// The calibration trace as the certificate shows it: every turn laid over
// the others, its 1440 positions across the width, the value less the
// baseline removal times the zoom, the full height 1023 counts.
QImage calibrationTracePicture(const CAngularTrace &trace, double baselineRemoval, double zoom,
                               QSize size);

// Draws the calibration certificate's three pictures into files in folder
// (temporary names); an entry is empty where a picture could not be made.
QStringList renderCalibrationPictures(CHelixorDoc &doc, const QString &folder);

// Prints the calibration certificate of the document through document
// (null: no label printer), with the template beside the program. The
// pictures are drawn into the data folder and removed afterwards.
bool printCalibrationLabel(CHelixorDoc &doc, LabelDocument *document, const QString &dataFolder,
                           QString *why = nullptr);

// The label a preview of a template shows for the open document: the
// calibration certificate filled from it, any other template as designed.
LabelJob previewJobFor(CHelixorDoc &doc, const QString &templatePath,
                       const QStringList &calibrationPictures = {});

// The depth gauge service label.
struct ServiceLabelData {
    QString serialNumber;
    QDate testDate;
    QString inspectorName;
};
LabelJob serviceLabelJob(const ServiceLabelData &data, const QString &templatePath);
// Prints it with the template beside the program (document null: no label
// printer). A failure ends the label silently; why says what it was.
bool printServiceLabel(const ServiceLabelData &data, LabelDocument *document,
                       QString *why = nullptr);

// The hydro cylinder bar-code label.
struct HydroLabelData {
    QString customer;
    QString customerTrackingNumber;
    QString manufacturer;
    QDate manufacturingDate; // month and year are printed
    QString agency;
    QString specification;
    QString valveTrackingNumber;
    QString market;
    QString pressure;
    QString size;
    QString gas;
    double ree = 0;
    QString reeSource;
    QString serialNumber;
};
LabelJob hydroLabelJob(const HydroLabelData &data, const QString &templatePath);
// Prints copies labels (1 to 20), each one a label of its own as a shop
// sticks one on each part; the number printed.
int printHydroLabels(const HydroLabelData &data, int copies, LabelDocument *document,
                     QString *why = nullptr);

} // namespace helixor
