/*
 * Shows a position calibration report as an optional picture on the left and, on the right, the
 * word-wrapped message followed by one label per figure line, with an OK button below. The labels
 * are kept as members so the accessors read back exactly the shown texts.
 */
#include "app/CPositionCalibrationErrorDlg.h"

#include "views/PositionProblemPictures.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace helixor
{

CPositionCalibrationErrorDlg::CPositionCalibrationErrorDlg(const PositionRangeReport &report,
                                                           QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("positionCalibrationErrorDlg"));
    setWindowTitle(QStringLiteral("Helixor"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    const QImage picture = PositionProblemPictures::image(report.picture());
    // When no image comes back for the report's picture, m_picture stays null, which is what
    // hasPicture reports, and the text column fills the row alone.
    if (!picture.isNull()) {
        m_picture = new QLabel(this);
        m_picture->setPixmap(QPixmap::fromImage(picture));
        m_picture->setAlignment(Qt::AlignTop);
        top->addWidget(m_picture);
    }
    auto *texts = new QVBoxLayout;
    // Stretch factor 1 gives the text column all the extra width, so the picture keeps its own
    // size.
    top->addLayout(texts, 1);
    m_message = new QLabel(report.message, this);
    m_message->setWordWrap(true);
    // The minimum width stops word wrap from folding a long message into a narrow, tall column.
    m_message->setMinimumWidth(360);
    texts->addWidget(m_message);
    texts->addSpacing(8);
    for (const QString &line : report.figureLines()) {
        auto *label = new QLabel(line, this);
        m_figures.append(label);
        texts->addWidget(label);
    }
    texts->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString CPositionCalibrationErrorDlg::messageText() const
{
    return m_message->text();
}

QStringList CPositionCalibrationErrorDlg::figureTexts() const
{
    QStringList out;
    for (const QLabel *l : m_figures)
        out << l->text();
    return out;
}

bool CPositionCalibrationErrorDlg::hasPicture() const
{
    return m_picture != nullptr;
}

} // namespace helixor
