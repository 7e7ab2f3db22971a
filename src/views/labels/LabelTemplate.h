#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace helixor
{

// One object of a label: a named text, a bar code, an image or a drawn
// frame. Positions and sizes are millimetres in the label as it is read
// (after its orientation), measured from the top left corner.
struct LabelObject {
    enum class Kind { Text, Barcode, Image, Frame };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Kind kind = Kind::Text;
    QString name; // empty only for frames
    QRectF rect;

    // Texts (also the human-readable line under a bar code).
    QString value;
    QString fontFamily;
    double fontSize = 8.0; // points
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;

    // Bar codes.
    QString symbology; // one of LabelTemplate::symbologies()
    bool humanReadable = false;

    // Images: the picture as designed (null when the template names none).
    QImage image;
    bool keepAspect = true;

    // Frames.
    double lineWidth = 0.3; // millimetres
};

// A label template of our own text format (docs/label-templates.md): the
// label stock's size and orientation and the objects printed on it. The
// reader checks every value and fails whole: on a failure the template it
// was given is left as it was.
class LabelTemplate
{
public:
    static constexpr qint64 kMaxFileBytes = 64 * 1024;
    static constexpr int kMaxLineBytes = 2048;
    static constexpr int kMaxObjects = 200;
    static constexpr int kMaxNameLength = 32;
    static constexpr int kMaxValueLength = 500;
    static constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
    static constexpr double kMinLabelMm = 5.0;
    static constexpr double kMaxLabelMm = 1000.0;
    static constexpr double kMinFontPt = 2.0;
    static constexpr double kMaxFontPt = 144.0;

    // Width and height of the stock as it leaves the printer, in millimetres.
    QSizeF paper;
    // A landscape label is the paper turned a quarter: its design is
    // paper.height() wide and paper.width() high.
    bool landscape = false;
    QList<LabelObject> objects;
    QString fileName; // the file it was read from

    QSizeF designSize() const;

    // Reads a template file. Image files the template names are read from
    // the template's own folder.
    bool read(const QString &path, QString *error = nullptr);
    // Reads template text; imageFolder is where named image files are.
    bool parse(const QByteArray &bytes, const QString &imageFolder, QString *error = nullptr);

    // Symbology names a template may use, the default first.
    static const QStringList &symbologies();
    static QString defaultSymbology() { return QStringLiteral("code128"); }
};

} // namespace helixor
