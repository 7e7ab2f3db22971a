#pragma once

#include <QAbstractButton>

namespace helixor
{

// The probe's direction dial: a circle with a green line from its centre at
// the probe angle, counter-clockwise from 3 o'clock.
class CAccelerometerButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CAccelerometerButton(QWidget *parent = nullptr);

    // Degrees; repaints.
    void SetAngle(double degrees);
    double angle() const { return m_angle; }
    // The green line's end for the widget's present size.
    QPoint lineEnd() const;
    QSize sizeHint() const override { return QSize(64, 64); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angle = 0.0;
};

} // namespace helixor
