/*
 * Implements the label service. The settings choose the output: a file, typed by its extension, or
 * else a printer. Open reads a template and starts a FilledLabel. The setters check each text, bar
 * code and image and store it by object index, and DoPrint renders through LabelRenderer to a PDF,
 * a PNG or a printer. Each failing member records its reason through fail and returns false, so
 * errorText() explains the last failure. fillLabel, runLabelJob and previewLabelJob make these
 * calls in a fixed order and close the template on any failure.
 */
#include "views/labels/LabelDocument.h"

#include "core/AppPaths.h"
#include "settings/SettingsCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace helixor
{

namespace
{
// The largest copy count splitJobText accepts; outside 1 to 99 it yields 0.
constexpr int kMaxCopies = 99;

// The page is the template's paper size in millimetres with zero margins. ExactMatch keeps a
// custom size instead of snapping to a nearby standard one.
QPageLayout pageLayout(const LabelTemplate &t)
{
    // The paper as it leaves the printer; a landscape label turns it.
    const QPageSize size(t.paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

LabelDocument::LabelDocument(LabelOutput output) : m_output(std::move(output)) {}

// A non-blank "Label Output File" setting wins over the printer setting. A name ending in ".png"
// in any case gives PNG, and any other name gives PDF: "out.PNG" is PNG, while "label.pdf" and
// "label" are both PDF. Otherwise the printer name is used, and a blank name means the system's
// default printer.
LabelOutput LabelDocument::chosenOutput(const SettingsStore &settings)
{
    const QString section = SettingsCatalogue::settingsSection();
    LabelOutput out;
    const QString file =
        SettingsCatalogue::readText(settings, section, QStringLiteral("Label Output File"));
    if (!file.trimmed().isEmpty()) {
        out.target = file.trimmed();
        out.kind = out.target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                       ? LabelOutput::Kind::Png
                       : LabelOutput::Kind::Pdf;
        return out;
    }
    out.kind = LabelOutput::Kind::Printer;
    out.target =
        SettingsCatalogue::readText(settings, section, QStringLiteral("Label Printer")).trimmed();
    return out;
}

std::unique_ptr<LabelDocument> LabelDocument::create(const SettingsStore &settings, QString *why)
{
    LabelOutput out = chosenOutput(settings);
    if (out.kind == LabelOutput::Kind::Printer) {
        const QPrinterInfo info = out.target.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                       : QPrinterInfo::printerInfo(out.target);
        if (info.isNull()) {
            if (why)
                *why = out.target.isEmpty()
                           ? QStringLiteral("no label printer is set up")
                           : QStringLiteral("no printer named '%1'").arg(out.target);
            return nullptr;
        }
        // Replaces the configured or empty name with the found printer's own name, so printPrinter
        // later looks up that same printer.
        out.target = info.printerName();
    } else if (!QFileInfo(QFileInfo(out.target).absolutePath()).isDir()) {
        if (why)
            *why = QStringLiteral("no folder for the label file %1").arg(out.target);
        return nullptr;
    }
    return std::make_unique<LabelDocument>(out);
}

bool LabelDocument::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool LabelDocument::Open(const QString &templatePath)
{
    // Any open template is closed first, so a failed Open leaves nothing open. The label is
    // replaced only after both reading the template and starting the label succeed.
    Close();
    m_error.clear();
    LabelTemplate t;
    QString why;
    FilledLabel filled;
    if (!t.read(templatePath, &why) || !filled.start(t, &why))
        return fail(why);
    m_label = filled;
    m_open = true;
    return true;
}

int LabelDocument::GetIndexByName(const QString &name) const
{
    // Returns the first object with that name. Empty names never match, and a closed document
    // finds nothing.
    if (!m_open || name.isEmpty())
        return -1;
    const QList<LabelObject> &objects = m_label.layout.objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].name == name)
            return i;
    return -1;
}

bool LabelDocument::SetText(int index, const QString &text)
{
    if (!m_open)
        return fail(QStringLiteral("no template is open"));
    const QList<LabelObject> &objects = m_label.layout.objects;
    if (index < 0 || index >= objects.size())
        return fail(QStringLiteral("no object %1").arg(index));
    // The limit is four times kMaxValueLength, counted in QString UTF-16 units.
    if (text.size() > LabelTemplate::kMaxValueLength * 4)
        return fail(QStringLiteral("text of object %1 is too long").arg(index));
    const LabelObject &o = objects[index];
    // A bar code object is encoded now, so a value that cannot be encoded fails here rather than
    // at print time. On failure neither its text nor its symbol changes.
    if (o.kind == LabelObject::Kind::Barcode) {
        BarcodeSymbol symbol;
        QString why;
        if (!BarcodeSymbol::encode(o.symbology, text, symbol, &why))
            return fail(why);
        m_label.barcodes[index] = symbol;
        m_label.texts[index] = text;
        return true;
    }
    if (o.kind != LabelObject::Kind::Text)
        return fail(QStringLiteral("object '%1' holds no text").arg(o.name));
    m_label.texts[index] = text;
    return true;
}

// Counts only objects of the given kind; the post-decrement hits zero at the n-th one. With kinds
// [Text, Barcode, Text, Barcode], n = 1 returns index 3.
int LabelDocument::nthOfKind(LabelObject::Kind kind, int n) const
{
    if (n < 0)
        return -1;
    const QList<LabelObject> &objects = m_label.layout.objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].kind == kind && n-- == 0)
            return i;
    return -1;
}

bool LabelDocument::SetBarcodeData(int barcodeIndex, const QString &data)
{
    if (!m_open)
        return fail(QStringLiteral("no template is open"));
    const int index = nthOfKind(LabelObject::Kind::Barcode, barcodeIndex);
    if (index < 0)
        return fail(QStringLiteral("the template has no bar code %1").arg(barcodeIndex));
    return SetText(index, data);
}

bool LabelDocument::SetImageData(int imageIndex, const QString &imagePath, int /*options*/)
{
    if (!m_open)
        return fail(QStringLiteral("no template is open"));
    const int index = nthOfKind(LabelObject::Kind::Image, imageIndex);
    if (index < 0)
        return fail(QStringLiteral("the template has no image %1").arg(imageIndex));
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(imagePath, file.errorString()));
    // Reads at most one byte past the limit, so an oversized file is detected without reading all
    // of it. Decoding from memory lets QImageReader tell the format from the content.
    QByteArray bytes = file.read(LabelTemplate::kMaxImageBytes + 1);
    if (bytes.size() > LabelTemplate::kMaxImageBytes)
        return fail(QStringLiteral("%1 is larger than %2 bytes")
                        .arg(imagePath)
                        .arg(LabelTemplate::kMaxImageBytes));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage picture;
    if (!reader.read(&picture))
        return fail(QStringLiteral("%1 is not a picture").arg(imagePath));
    m_label.images[index] = picture;
    return true;
}

// Splits at the last comma, so a name may itself contain commas. "Tag,3" gives ("Tag", 3), "A,B,2"
// gives ("A,B", 2) and "Tag" gives ("Tag", 1). "Tag,x", "Tag,0" and "Tag,100" all give copies 0.
std::pair<QString, int> LabelDocument::splitJobText(const QString &jobText)
{
    const int comma = int(jobText.lastIndexOf(u','));
    if (comma < 0)
        return {jobText, 1};
    bool ok = false;
    const int copies = jobText.mid(comma + 1).trimmed().toInt(&ok);
    return {jobText.left(comma), ok && copies >= 1 && copies <= kMaxCopies ? copies : 0};
}

void LabelDocument::DoPrint(quint32 options, const QString &jobText)
{
    // The printed flag and text fits are reset before any check, so after any failure printed() is
    // false. The options are recorded even then.
    m_printed = false;
    m_lastOptions = options;
    m_fits.clear();
    if (!m_open) {
        fail(QStringLiteral("no template is open"));
        return;
    }
    const auto [name, copies] = splitJobText(jobText);
    if (copies == 0) {
        fail(QStringLiteral("the print job '%1' names no number of copies from 1 to %2")
                 .arg(jobText)
                 .arg(kMaxCopies));
        return;
    }
    switch (m_output.kind) {
    case LabelOutput::Kind::Pdf:
        m_printed = printPdf(name, copies);
        break;
    case LabelOutput::Kind::Png:
        // PNG output takes neither the job name nor the copy count; it writes one picture.
        m_printed = printPng();
        break;
    case LabelOutput::Kind::Printer:
        m_printed = printPrinter(name, copies);
        break;
    }
}

// Writes one page per copy at 1200 dpi. The fits are cleared before each copy, so they describe
// the last page.
bool LabelDocument::printPdf(const QString &name, int copies)
{
    // Written beside the target and renamed over it only when whole.
    QSaveFile file(m_output.target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(m_output.target, file.errorString()));
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(1200);
        pdf.setTitle(name);
        pdf.setCreator(QStringLiteral("Helixor"));
        if (!pdf.setPageLayout(pageLayout(m_label.layout))) {
            // cancelWriting drops the temporary file, so an existing target stays as it was.
            file.cancelWriting();
            return fail(QStringLiteral("the PDF writer refused the label size"));
        }
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            return fail(QStringLiteral("cannot write %1").arg(m_output.target));
        }
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                pdf.newPage();
            m_fits.clear();
            // fullRectPixels(1200) matches the writer's resolution set above, so the whole page is
            // painted in the writer's own pixels.
            LabelRenderer::paint(painter, QRectF(pdf.pageLayout().fullRectPixels(1200)), m_label,
                                 &m_fits);
        }
        painter.end();
    }
    // The inner block has ended, so painter and PDF writer are done with the file before commit
    // renames it over the target.
    if (!file.commit())
        return fail(QStringLiteral("%1: %2").arg(m_output.target, file.errorString()));
    return true;
}

bool LabelDocument::printPng()
{
    // LabelRenderer::image returns a null image when the label is too large at this dpi.
    const QImage picture = LabelRenderer::image(m_label, m_output.dpi, &m_fits);
    if (picture.isNull())
        return fail(
            QStringLiteral("the label is too large for a picture at %1 dpi").arg(m_output.dpi));
    QSaveFile file(m_output.target);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(m_output.target, file.errorString()));
    return true;
}

bool LabelDocument::printPrinter(const QString &name, int copies)
{
    // The printer is looked up again at print time, so one that has gone since create fails here
    // with a message.
    const QPrinterInfo info = m_output.target.isEmpty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(m_output.target);
    if (info.isNull())
        return fail(m_output.target.isEmpty()
                        ? QStringLiteral("no label printer is set up")
                        : QStringLiteral("no printer named '%1'").arg(m_output.target));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setFullPage(true);
    printer.setDocName(name);
    // Copies are handed to the printer through setCopyCount, so only one page is painted.
    printer.setCopyCount(copies);
    if (!printer.isValid() || !printer.setPageLayout(pageLayout(m_label.layout)))
        return fail(
            QStringLiteral("printer '%1' does not take this label").arg(info.printerName()));
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("printer '%1' cannot be opened").arg(info.printerName()));
    LabelRenderer::paint(painter, printer.paperRect(QPrinter::DevicePixel), m_label, &m_fits);
    // The print's result is whether the painter could finish the job.
    return painter.end();
}

// Returns whether a template was open. m_error and m_fits are kept, so they can still be read
// after closing.
bool LabelDocument::Close()
{
    const bool wasOpen = m_open;
    m_open = false;
    m_label = {};
    return wasOpen;
}

namespace
{
// The calls before the print, in their order; a failure closes the template.
bool fillLabel(LabelDocument *document, const LabelJob &job, QString *why)
{
    // Records the reason and closes the template, so a failed job never leaves a half-filled label
    // open.
    auto stop = [&](const QString &text) {
        if (why)
            *why = text;
        if (document)
            document->Close();
        return false;
    };
    if (!document)
        return stop(QStringLiteral("no label printer"));
    if (!document->Open(job.templatePath))
        return stop(document->errorText());
    // Names the template lacks are skipped and leave that object as designed. Bar codes and images
    // are by number, and a missing one fails.
    for (const auto &[name, text] : job.texts) {
        const int index = document->GetIndexByName(name);
        if (index >= 0 && !document->SetText(index, text))
            return stop(document->errorText());
    }
    for (const auto &[index, data] : job.barcodes)
        if (!document->SetBarcodeData(index, data))
            return stop(document->errorText());
    for (const auto &[index, path] : job.images)
        if (!document->SetImageData(index, path, 0))
            return stop(document->errorText());
    return true;
}
} // namespace

// DoPrint returns nothing, so its result is read from printed() and errorText(). The template is
// closed whether or not it printed.
bool runLabelJob(LabelDocument *document, const LabelJob &job, QString *why)
{
    if (!fillLabel(document, job, why))
        return false;
    document->DoPrint(job.options, job.jobText);
    const bool printed = document->printed();
    const QString error = document->errorText();
    document->Close();
    if (!printed && why)
        *why = error;
    return printed;
}

QImage previewLabelJob(const LabelJob &job, double dpi, QList<LabelTextFit> *fits, QString *why)
{
    // A PNG-kind document with no target is used only to make the same checked calls as a real
    // print; it is drawn directly and never printed.
    LabelDocument document({LabelOutput::Kind::Png, QString(), dpi});
    if (!fillLabel(&document, job, why))
        return {};
    QImage picture = LabelRenderer::image(document.label(), dpi, fits);
    document.Close();
    if (picture.isNull() && why)
        *why = QStringLiteral("the label is too large for a picture at %1 dpi").arg(dpi);
    return picture;
}

QString labelTemplatePath(const QString &fileName)
{
    // Resolves the file under a "labels/" subfolder through AppPaths::sharedFile.
    return AppPaths::sharedFile(QStringLiteral("labels/") + fileName);
}

} // namespace helixor
