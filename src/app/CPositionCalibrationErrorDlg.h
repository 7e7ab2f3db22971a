#pragma once

#include "trace/PositionRangeReport.h"

#include <QDialog>

class QLabel;

namespace helixor
{

// Why a position-sensor calibration failed: the message, the ranges the
// sensor covered and, for a pulled cable or a magnetic probe, a picture.
class CPositionCalibrationErrorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPositionCalibrationErrorDlg(const PositionRangeReport &report,
                                          QWidget *parent = nullptr);

    const PositionRangeReport &report() const { return m_report; }
    QString messageText() const;
    QStringList figureTexts() const;
    // False when the report has no picture.
    bool hasPicture() const;

private:
    PositionRangeReport m_report;
    QLabel *m_message = nullptr;
    QList<QLabel *> m_figures;
    QLabel *m_picture = nullptr;
};

} // namespace helixor
