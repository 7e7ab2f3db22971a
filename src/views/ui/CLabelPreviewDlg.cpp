/*
 * A dialog that previews a label template filled from the open document and prints it to the
 * chosen label output. The template list holds the three shipped templates plus any the user
 * opens, each with its full path as item data. refresh builds the job through previewJobFor,
 * renders it with previewLabelJob, and reports texts that do not fit their boxes. The printer list
 * mirrors the output stored in the settings, and choosing an item writes the settings back and
 * rebuilds the list. The calibration pictures are drawn once, when first needed, into the data
 * folder and are deleted when the dialog is destroyed.
 */
#include "views/ui/CLabelPreviewDlg.h"

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "views/labels/Labels.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Labels are rendered at this resolution and then scaled down to kPreviewArea for display.
constexpr double kPreviewDpi = 300;
const QSize kPreviewArea(640, 420);
} // namespace

CLabelPreviewDlg::CLabelPreviewDlg(CHelixorDoc &doc, SettingsStore &settings,
                                   const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_settings(settings), m_dataFolder(dataFolder)
{
    setWindowTitle(QStringLiteral("Print Label Preview"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Label template:"), this));
    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("templates"));
    for (const QString &name :
         {calibrationLabelFileName(), serviceLabelFileName(), hydroLabelFileName()})
        m_templates->addItem(name, labelTemplatePath(name));
    row->addWidget(m_templates, 1);
    auto *open = new QPushButton(QStringLiteral("Open Template..."), this);
    row->addWidget(open);
    layout->addLayout(row);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(kPreviewArea);
    m_picture->setStyleSheet(QStringLiteral("background: #808080;"));
    layout->addWidget(m_picture, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Label printer:"), this));
    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("printers"));
    printerRow->addWidget(m_printers, 1);
    layout->addLayout(printerRow);
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("printer"));
    m_printer->setWordWrap(true);
    layout->addWidget(m_printer);
    // Filled before the list's activated signal is connected below.
    fillPrinters();

    auto *buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(m_templates, &QComboBox::currentIndexChanged, this, &CLabelPreviewDlg::refresh);
    connect(m_printers, &QComboBox::activated, this, &CLabelPreviewDlg::choosePrinter);
    connect(open, &QPushButton::clicked, this, &CLabelPreviewDlg::openTemplate);
    connect(m_print, &QPushButton::clicked, this, &CLabelPreviewDlg::print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first preview is built by hand because the template items were added before
    // currentIndexChanged was connected, so adding them triggered nothing.
    refresh();
}

CLabelPreviewDlg::~CLabelPreviewDlg()
{
    // The list holds only the files rendered by calibrationPictures, where empty entries stand for
    // pictures that failed.
    for (const QString &file : m_pictures)
        if (!file.isEmpty())
            QFile::remove(file);
}

QStringList CLabelPreviewDlg::calibrationPictures()
{
    // Rendered at most once per dialog. Later refreshes and prints reuse these files, so they show
    // the document as it was at first use.
    if (!m_picturesDrawn) {
        QDir().mkpath(m_dataFolder);
        m_pictures = renderCalibrationPictures(m_doc, m_dataFolder);
        m_picturesDrawn = true;
    }
    return m_pictures;
}

void CLabelPreviewDlg::showTemplate(const QString &path)
{
    // A path already in the list is reused instead of being added twice.
    int index = m_templates->findData(path);
    if (index < 0) {
        m_templates->addItem(QFileInfo(path).fileName(), path);
        index = m_templates->count() - 1;
    }
    // setCurrentIndex emits no signal when the index does not change, so refresh is called
    // directly in that case.
    if (index == m_templates->currentIndex())
        refresh();
    else
        m_templates->setCurrentIndex(index);
}

QString CLabelPreviewDlg::statusText() const
{
    return m_status->text();
}

namespace
{
// Item data of the printer list: a printer name ("" the system default), or
// one of these.
const QString kFileItem = QStringLiteral("\x1f"
                                         "file");
const QString kChooseFileItem = QStringLiteral("\x1f"
                                               "choose");
} // namespace

void CLabelPreviewDlg::fillPrinters()
{
    // Blocks the list's signals while it is cleared and refilled.
    const QSignalBlocker quiet(m_printers);
    m_printers->clear();
    const LabelOutput chosen = LabelDocument::chosenOutput(m_settings);
    m_printers->addItem(QStringLiteral("System default printer"), QString());
    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const QString &name : names)
        m_printers->addItem(name, name);
    // A stored printer that is not installed stays in the list with a mark, so the stored choice
    // is still shown.
    if (chosen.kind == LabelOutput::Kind::Printer && !chosen.target.isEmpty() &&
        !names.contains(chosen.target))
        m_printers->addItem(chosen.target + QStringLiteral(" (not found)"), chosen.target);
    // When the stored output is a file, an item names that file and carries kFileItem as its data.
    if (chosen.kind != LabelOutput::Kind::Printer)
        m_printers->addItem(QStringLiteral("File ") + chosen.target, kFileItem);
    // Always the last item; choosing it opens a save dialog.
    m_printers->addItem(QStringLiteral("Write labels to a file..."), kChooseFileItem);
    const QVariant current =
        chosen.kind == LabelOutput::Kind::Printer ? QVariant(chosen.target) : QVariant(kFileItem);
    // findData returns -1 when no item matches, and max turns that into 0, the system default
    // entry. An empty stored printer name matches that entry directly.
    m_printers->setCurrentIndex(std::max(0, m_printers->findData(current)));
}

void CLabelPreviewDlg::choosePrinter(int index)
{
    const QString section = QStringLiteral("Settings");
    const QString data = m_printers->itemData(index).toString();
    // Cancelling the save dialog writes nothing, so the previous output stays. Picking the
    // existing file item also writes nothing.
    if (data == kChooseFileItem) {
        const QString file =
            QFileDialog::getSaveFileName(this, QStringLiteral("Write Labels To"), QString(),
                                         QStringLiteral("PDF files (*.pdf);;PNG pictures (*.png)"));
        if (!file.isEmpty())
            m_settings.writeString(section, QStringLiteral("Label Output File"), file);
    } else if (data != kFileItem) {
        // The output file is cleared before the printer is written, so the stored choice no longer
        // names a file.
        m_settings.writeString(section, QStringLiteral("Label Output File"), QString());
        m_settings.writeString(section, QStringLiteral("Label Printer"), data);
    }
    // The list is rebuilt from the settings just written, which also moves the selection off the
    // choose-file item. Then the printer line is refreshed.
    fillPrinters();
    refresh();
}

void CLabelPreviewDlg::openTemplate()
{
    // The file dialog opens in the folder of the current template.
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Label Template"),
        QFileInfo(m_templates->currentData().toString()).absolutePath(),
        QStringLiteral("Label templates (*.lbl)"));
    if (!path.isEmpty())
        showTemplate(path);
}

void CLabelPreviewDlg::refresh()
{
    const QString path = m_templates->currentData().toString();
    // Pictures are drawn only for the calibration template, and here the file name must match
    // exactly, case included.
    const bool calibration = QFileInfo(path).fileName() == calibrationLabelFileName();
    const LabelJob job =
        previewJobFor(m_doc, path, calibration ? calibrationPictures() : QStringList());
    QList<LabelTextFit> fits;
    QString why;
    // A null image means the job would not print, and why then holds the reason shown in the
    // status line.
    m_image = previewLabelJob(job, kPreviewDpi, &fits, &why);
    if (m_image.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("No label"));
        m_status->setText(QStringLiteral("This label would not be printed: ") + why);
    } else {
        m_picture->setPixmap(QPixmap::fromImage(m_image).scaled(kPreviewArea, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
        QStringList notes;
        // A box whose text does not fit at all is reported as such. Otherwise, a point size
        // smaller than designed is noted with both sizes, for example "printed at 8 pt instead of
        // 10 pt".
        for (const LabelTextFit &fit : fits) {
            if (!fit.fits)
                notes << QStringLiteral("\"%1\" does not fit its box.").arg(fit.name);
            else if (fit.pointSize < fit.designedSize)
                notes << QStringLiteral(
                             "\"%1\" is printed at %2 pt instead of %3 pt to fit its box.")
                             .arg(fit.name)
                             .arg(fit.pointSize)
                             .arg(fit.designedSize);
        }
        m_status->setText(notes.isEmpty() ? QStringLiteral("Every text fits its box.")
                                          : notes.join(u'\n'));
    }
    QString noPrinter;
    // A label document is created on every refresh just to describe the output. Its text is kept
    // in m_printerText for print() to reuse.
    const std::unique_ptr<LabelDocument> printer = LabelDocument::create(m_settings, &noPrinter);
    if (!printer) {
        m_printerText = QStringLiteral("Labels cannot be printed: ") + noPrinter + u'.';
    } else {
        const LabelOutput &out = printer->output();
        m_printerText = out.kind == LabelOutput::Kind::Printer
                            ? QStringLiteral("Printer: ") + out.target
                            : QStringLiteral("Labels are written to ") + out.target;
    }
    m_printer->setText(m_printerText);
    // Print is enabled only when there is an output and a rendered preview.
    m_print->setEnabled(printer && !m_image.isNull());
}

void CLabelPreviewDlg::print()
{
    const QString path = m_templates->currentData().toString();
    const bool calibration = QFileInfo(path).fileName() == calibrationLabelFileName();
    // print() makes its own label document from the current settings and runs the same job the
    // preview showed.
    const std::unique_ptr<LabelDocument> printer = LabelDocument::create(m_settings);
    QString why;
    const bool printed = runLabelJob(
        printer.get(),
        previewJobFor(m_doc, path, calibration ? calibrationPictures() : QStringList()), &why);
    // On success, "(printed)" is appended to the printer line from the last refresh; on failure,
    // the line is replaced by the reason.
    m_printer->setText(printed ? m_printerText + QStringLiteral(" (printed)")
                               : QStringLiteral("Not printed: ") + why);
}

} // namespace helixor
