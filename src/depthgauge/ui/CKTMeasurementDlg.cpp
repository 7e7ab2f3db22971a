/*
 * Shows one CKTMeasurement's picture and lets the operator describe it, writing the description,
 * condition and location back into the measurement on OK. For a VideoPosition measurement the
 * value shows as whole degrees and the condition and location rows are hidden; otherwise the depth
 * shows with mm or in. The depth field is read-only unless allowEdit is set. Save Image As writes
 * the stored JPEG bytes through QSaveFile and reports any failure through the prompter.
 */
#include "depthgauge/ui/CKTMeasurementDlg.h"

#include "core/Prompter.h"
#include "depthgauge/ProbeWindowModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace helixor
{

CKTMeasurementDlg::CKTMeasurementDlg(CKTMeasurement &measurement, Prompter &prompter,
                                     bool allowEdit, QWidget *parent)
    : QDialog(parent), m_measurement(measurement), m_prompter(prompter),
      m_depth(new QLineEdit(this)), m_condition(new QComboBox(this)),
      m_location(new QComboBox(this)), m_description(new QLineEdit(this))
{
    setObjectName(QStringLiteral("measurementDlg"));
    setWindowTitle(QStringLiteral("Measurement Description"));
    const bool video = measurement.type == CKTMeasurement::VideoPosition;

    auto *pictureBox = new QGroupBox(QStringLiteral("Measurement Image"), this);
    auto *picture = new QLabel(pictureBox);
    picture->setObjectName(QStringLiteral("measurementImage"));
    picture->setFixedSize(640, 480);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: black"));
    const QImage image = pictureImage(measurement);
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(
            image.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    auto *pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->addWidget(picture);

    m_depth->setObjectName(QStringLiteral("depth"));
    // A video position shows as whole degrees: a value of 12.6 reads 13.
    m_depth->setText(video ? QString::asprintf("%.0f", measurement.value)
                           : measurement.numberText());
    m_depth->setReadOnly(!allowEdit);
    for (int c = 0; c < CKTMeasurement::kConditions; ++c)
        m_condition->addItem(CKTMeasurement::conditionName(c));
    for (int l = 0; l < CKTMeasurement::kLocations; ++l)
        m_location->addItem(CKTMeasurement::locationName(l));
    // A stored index at or past the end of its list shows as no selection, and accept() then
    // leaves that stored value unchanged.
    m_condition->setCurrentIndex(
        measurement.condition < CKTMeasurement::kConditions ? measurement.condition : -1);
    m_location->setCurrentIndex(
        measurement.location < CKTMeasurement::kLocations ? measurement.location : -1);
    m_condition->setObjectName(QStringLiteral("condition"));
    m_location->setObjectName(QStringLiteral("location"));
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setText(measurement.description);

    auto *fields = new QGridLayout;
    auto *depthLabel = new QLabel(video ? QStringLiteral("Position") : QStringLiteral("Depth"));
    // Units 1 shows mm and any other value shows in; a video position shows a degree sign.
    auto *unit = new QLabel(video                    ? QString(QChar(0x00B0))
                            : measurement.units == 1 ? QStringLiteral("mm")
                                                     : QStringLiteral("in"));
    unit->setObjectName(QStringLiteral("unit"));
    auto *conditionLabel = new QLabel(QStringLiteral("Condition"));
    auto *locationLabel = new QLabel(QStringLiteral("Location"));
    fields->addWidget(depthLabel, 0, 0);
    fields->addWidget(m_depth, 0, 1);
    fields->addWidget(unit, 0, 2);
    fields->addWidget(conditionLabel, 1, 0);
    fields->addWidget(m_condition, 1, 1, 1, 2);
    fields->addWidget(locationLabel, 2, 0);
    fields->addWidget(m_location, 2, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Description (optional)")), 3, 0);
    fields->addWidget(m_description, 3, 1, 1, 2);
    // Video positions have no condition or location, so those rows are hidden.
    for (QWidget *w : {static_cast<QWidget *>(conditionLabel), static_cast<QWidget *>(m_condition),
                       static_cast<QWidget *>(locationLabel), static_cast<QWidget *>(m_location)})
        w->setVisible(!video);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *save = buttons->addButton(QStringLiteral("Save Image As"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveImageAs"));
    // Keeps Enter on OK rather than on Save Image As when that button has focus.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &CKTMeasurementDlg::chooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKTMeasurementDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKTMeasurementDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pictureBox);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    if (allowEdit)
        m_description->setFocus();
}

void CKTMeasurementDlg::chooseFile()
{
    if (!m_measurement.hasPicture())
        return;
    QFileDialog dialog(this, QStringLiteral("Save Image As"), QString(),
                       QStringLiteral("JPEG (*.jpg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // A cancelled dialog or an empty selection saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePicture(dialog.selectedFiles().first());
}

bool CKTMeasurementDlg::savePicture(const QString &path)
{
    // No picture counts as success, with nothing written.
    if (!m_measurement.hasPicture())
        return true;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file as it was and shows the
    // error.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(m_measurement.jpegPicture) != m_measurement.jpegPicture.size() ||
        !file.commit()) {
        m_prompter.showMessage(QStringLiteral("The picture could not be saved to %1: %2")
                                   .arg(path, file.errorString()),
                               Prompter::Icon::Error);
        return false;
    }
    return true;
}

void CKTMeasurementDlg::accept()
{
    m_measurement.description = m_description->text();
    // Index -1 means nothing selected and keeps the stored condition; location below is handled
    // the same way.
    if (m_condition->currentIndex() >= 0)
        m_measurement.condition = m_condition->currentIndex();
    if (m_location->currentIndex() >= 0)
        m_measurement.location = m_location->currentIndex();
    QDialog::accept();
}

} // namespace helixor
