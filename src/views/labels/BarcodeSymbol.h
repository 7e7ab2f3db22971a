#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace helixor
{

// A bar code encoded with libzint, kept as its bars so that it can be drawn
// on any painter at any size. Quiet zones are part of the symbol: a label's
// bar-code box holds everything a scanner needs.
class BarcodeSymbol
{
public:
    // The symbology names accepted, the default (Code 128) first.
    static const QStringList &names();
    static bool isKnown(const QString &name);

    // Encodes data; false, with libzint's reason, when the symbology cannot
    // hold it. Empty data gives an empty symbol that draws nothing.
    static bool encode(const QString &symbology, const QString &data, BarcodeSymbol &out,
                       QString *error = nullptr);

    bool isEmpty() const { return m_bars.isEmpty(); }
    QString data() const { return m_data; }

    // Draws the symbol into box (painter coordinates). Linear symbols fill
    // the box's height; matrix symbols keep their squares. The narrowest bar
    // is made a whole number of device dots where the box allows it, so that
    // a thermal printer's bars keep their proportions.
    void paint(QPainter &painter, const QRectF &box) const;

private:
    QString m_data;
    QList<QRectF> m_bars; // libzint vector units
    QSizeF m_size;
    double m_module = 1.0; // width of the narrowest bar
    bool m_matrix = false;
};

} // namespace helixor
