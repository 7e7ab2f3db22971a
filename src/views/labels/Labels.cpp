/*
 * Builds the label jobs the program prints. Each job is a template path plus named texts, indexed
 * barcodes, indexed images, an options value and a job text, and it goes to runLabelJob for
 * printing or to the preview. The calibration certificate takes its fields from the document and
 * three pictures drawn into temporary PNG files by renderCalibrationPictures: the thread overlay
 * comes from calibrationTracePicture and the others from GraphPainter. printCalibrationLabel
 * renders those files, runs the job and then deletes them, so they last for one job only. The
 * service and hydro labels are filled from plain data structs and carry no pictures.
 */
#include "views/labels/Labels.h"

#include "core/DisplayTypes.h"
#include "core/ThreadTypes.h"
#include "document/HelixorDoc.h"
#include "trace/AngularTrace.h"
#include "trace/CalibrationResult.h"
#include "views/DocumentGraphData.h"
#include "views/GraphPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>

namespace helixor
{

QString calibrationLabelFileName()
{
    return QStringLiteral("CalibrationLabel.lbl");
}
QString serviceLabelFileName()
{
    return QStringLiteral("KTTestLabel.lbl");
}
QString hydroLabelFileName()
{
    return QStringLiteral("HelixorHydroLabel.lbl");
}

QString labelDate(const QDate &date)
{
    // QLocale::c() keeps the month name in English whatever the system locale. The format gives
    // the full month name, a two-digit day and a four-digit year.
    return QLocale::c().toString(date, QStringLiteral("MMMM dd, yyyy"));
}

LabelJob calibrationLabelJob(CHelixorDoc &doc, const QString &templatePath,
                             const QStringList &imageFiles)
{
    const DocumentFields &f = doc.fields();
    const QString thread = threadTypeName(f.threadType);
    LabelJob job;
    job.templatePath = templatePath;
    // The keys name text objects in the template, and each value replaces that object's text.
    // Baseline removal prints with no decimals and zoom with one, so a zoom of 2 becomes "2.0X".
    job.texts = {
        {QStringLiteral("CalDate"), labelDate(f.inspectionDate.date())},
        {QStringLiteral("HXSerNo"), f.unitSerialNumber},
        {QStringLiteral("ProbeSerNo"), QStringLiteral("%1 [%2]").arg(f.probeSerialNumber, thread)},
        {QStringLiteral("CalStdSerNo"), f.calibrationStandardSerialNumber},
        {QStringLiteral("CalibrationData"),
         QStringLiteral("Baseline: %1, Zoom: %2X, Probe: %3; %4; Calibrated By: %5")
             .arg(QString::number(f.baselineRemoval, 'f', 0), QString::number(f.zoom, 'f', 1),
                  thread, doc.calibrationResult().Text(true), f.calibratedByName)},
    };
    // Barcode indexes start at 0, while image indexes below start at 1. The probe and standard
    // serial numbers are cut to their first seven characters and are kept whole when shorter.
    job.barcodes = {{0, f.unitSerialNumber},
                    {1, f.probeSerialNumber.left(7)},
                    {2, f.calibrationStandardSerialNumber.left(7)}};
    // Only the first three files are used, with entry i feeding image i + 1. An empty entry, which
    // renderCalibrationPictures leaves for a failed picture, adds no image.
    for (int i = 0; i < imageFiles.size() && i < 3; ++i)
        if (!imageFiles[i].isEmpty())
            job.images.append({i + 1, imageFiles[i]});
    job.options = 0x10000000;
    job.jobText = QStringLiteral("Helixor,1");
    return job;
}

QImage calibrationTracePicture(const CAngularTrace &trace, double baselineRemoval, double zoom,
                               QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int first = trace.First();
    const int last = trace.Last();
    // When last is not after first there is nothing to join, and the picture stays plain white.
    if (last <= first)
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.5));
    // One pixel less than the size, so the last angle and the full scale land on the last column
    // and row instead of just outside them.
    const double w = size.width() - 1;
    const double h = size.height() - 1;
    constexpr double kFullScale = 1023.0;
    QPolygonF turn;
    int turnNumber = 0;
    for (int position = first; position <= last; ++position) {
        int number = 0;
        int angle = 0;
        trace.TurnAndAngle(position, number, angle);
        // A change of turn number ends the current polyline. Each turn therefore starts again from
        // the left and lies over the others instead of joining them with a line drawn back across
        // the picture.
        if (number != turnNumber && !turn.isEmpty()) {
            painter.drawPolyline(turn);
            turn.clear();
        }
        turnNumber = number;
        const int value = trace.ValueAt(position);
        // A negative value is not plotted and ends the line there, which leaves a gap.
        if (value < 0) {
            if (!turn.isEmpty())
                painter.drawPolyline(turn);
            turn.clear();
            continue;
        }
        // Example on 600 x 300, where h is 299: value 355 with baseline 100 and zoom 2 gives 510
        // counts, so y = 299 - 510 * 299 / 1023 ≈ 149.9. Value 612 gives 1024, which is clamped to
        // 1023, so y = 0 at the top. Values below the baseline clamp to the bottom row.
        const double counts = std::clamp((value - baselineRemoval) * zoom, 0.0, kFullScale);
        // Angle 0 maps to x = 0 and angle kPositionsPerTurn - 1 maps to x = w.
        turn.append(QPointF(angle * w / (CAngularTrace::kPositionsPerTurn - 1),
                            h - counts * h / kFullScale));
    }
    if (!turn.isEmpty())
        painter.drawPolyline(turn);
    return picture;
}

QStringList renderCalibrationPictures(CHelixorDoc &doc, const QString &folder)
{
    // The graph data starts from the document's settings and points at the calibration trace.
    // displayType is set for each picture in the loop.
    GraphData data = fromDocument(doc);
    data.dataSource = 1;
    data.trace = &doc.calibrationTrace();
    // This order is the order of the returned list, and so of images 1, 2 and 3 in
    // calibrationLabelJob.
    const int types[] = {DisplayType::ThreadOverlay, DisplayType::AccelerometerCalibration,
                         DisplayType::FrequencySweep};
    QStringList files;
    for (const int type : types) {
        data.displayType = type;
        const QImage picture =
            type == DisplayType::ThreadOverlay
                ? calibrationTracePicture(doc.calibrationTrace(), doc.baselineRemoval(), doc.zoom(),
                                          QSize(600, 300))
                : GraphPainter::renderImage(data, 600, 300, true);
        // QTemporaryFile replaces XXXXXX with a unique part. Auto-remove is off so the file
        // outlives this object, and the caller must delete it.
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral("tmp-XXXXXX.png")));
        file.setAutoRemove(false);
        // Any failure puts an empty entry in its place, so the list always holds three entries in
        // this order.
        if (picture.isNull() || !file.open() || !picture.save(&file, "PNG")) {
            file.remove();
            files.append(QString());
            continue;
        }
        files.append(file.fileName());
    }
    return files;
}

bool printCalibrationLabel(CHelixorDoc &doc, LabelDocument *document, const QString &dataFolder,
                           QString *why)
{
    // Without a label document nothing is rendered; why, when given, receives the reason.
    if (!document) {
        if (why)
            *why = QStringLiteral("no label printer");
        return false;
    }
    // The folder is created first because the temporary files cannot be opened in a folder that
    // does not exist.
    QDir().mkpath(dataFolder);
    const QStringList pictures = renderCalibrationPictures(doc, dataFolder);
    const bool printed = runLabelJob(
        document, calibrationLabelJob(doc, labelTemplatePath(calibrationLabelFileName()), pictures),
        why);
    // The pictures are deleted whether or not the job printed.
    for (const QString &file : pictures)
        if (!file.isEmpty())
            QFile::remove(file);
    return printed;
}

LabelJob previewJobFor(CHelixorDoc &doc, const QString &templatePath,
                       const QStringList &calibrationPictures)
{
    // The calibration template is recognised by file name alone, ignoring case and folder. Any
    // other template gets a job holding only its path, so it shows as designed.
    if (QFileInfo(templatePath)
            .fileName()
            .compare(calibrationLabelFileName(), Qt::CaseInsensitive) == 0)
        return calibrationLabelJob(doc, templatePath, calibrationPictures);
    LabelJob job;
    job.templatePath = templatePath;
    return job;
}

LabelJob serviceLabelJob(const ServiceLabelData &data, const QString &templatePath)
{
    LabelJob job;
    job.templatePath = templatePath;
    job.texts = {
        {QStringLiteral("ServiceInfo"), QStringLiteral("Serviced by: %1, Date: %2, QC: Pass")
                                            .arg(data.inspectorName, labelDate(data.testDate))},
        {QStringLiteral("SerialNumber"),
         QStringLiteral("Caviton, Serial# %1").arg(data.serialNumber)},
    };
    job.barcodes = {{0, data.serialNumber}};
    job.options = 0x10000000;
    job.jobText = QStringLiteral("Helixor,1");
    return job;
}

bool printServiceLabel(const ServiceLabelData &data, LabelDocument *document, QString *why)
{
    return runLabelJob(document, serviceLabelJob(data, labelTemplatePath(serviceLabelFileName())),
                       why);
}

int printHydroLabels(const HydroLabelData &data, int copies, LabelDocument *document, QString *why)
{
    const LabelJob job = hydroLabelJob(data, labelTemplatePath(hydroLabelFileName()));
    int printed = 0;
    // copies is clamped to 1..20, so 0 prints one label and 50 prints twenty. Each copy is a
    // separate runLabelJob call with the same job, and the result counts only the calls that
    // succeeded.
    for (int i = 0; i < std::clamp(copies, 1, 20); ++i)
        if (runLabelJob(document, job, why))
            ++printed;
    return printed;
}

LabelJob hydroLabelJob(const HydroLabelData &data, const QString &templatePath)
{
    LabelJob job;
    job.templatePath = templatePath;
    // REE and its source are added only when ree is above zero, printed with two decimals (1.5
    // prints as "1.50"). Otherwise the line ends at the gas.
    const QString line3 =
        data.ree > 0
            ? QStringLiteral("Service: Pressure: %1, Size: %2, Gas: %3, REE: %4, REE Source: %5")
                  .arg(data.pressure, data.size, data.gas, QString::number(data.ree, 'f', 2),
                       data.reeSource)
            : QStringLiteral("Service: Pressure: %1, Size: %2, Gas: %3")
                  .arg(data.pressure, data.size, data.gas);
    // TextLine2 shows the manufacturing date as a two-digit month, a slash and a four-digit year,
    // formatted in the C locale.
    job.texts = {
        {QStringLiteral("TextLine1"),
         QStringLiteral("Owner: %1, ID: %2").arg(data.customer, data.customerTrackingNumber)},
        {QStringLiteral("TextLine2"),
         QStringLiteral("Mfg: %1 (%2), Agency: %3 %4, Valve Tracking No: %5, Market: %6")
             .arg(data.manufacturer,
                  QLocale::c().toString(data.manufacturingDate, QStringLiteral("MM/yyyy")),
                  data.agency, data.specification, data.valveTrackingNumber, data.market)},
        {QStringLiteral("TextLine3"), line3},
    };
    job.barcodes = {{0, data.serialNumber}};
    job.options = 0x10010000;
    job.jobText = QStringLiteral("Helixor Hydro Label,1");
    return job;
}

} // namespace helixor
