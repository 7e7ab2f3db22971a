/*
 * Reads the line-based label template text into a LabelTemplate and checks every value.
 * Parser::parse decodes UTF-8 and walks the lines, skipping blank and # lines. It splits each line
 * into a keyword and name=value attributes. The header line must come first, then one label line
 * before any object line. takeLabel sets the paper and orientation, and takeObject checks one
 * object against the design size and appends it. Each error goes through fail, which adds the
 * current line number; LabelTemplate::parse fills a fresh template and assigns it only on success.
 */
#include "views/labels/LabelTemplate.h"

#include "views/labels/BarcodeSymbol.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

namespace helixor
{

namespace
{

// The keyword of the first meaningful line, which must carry version=kVersion and nothing else.
constexpr auto kMagic = "helixor-label";
constexpr int kVersion = 1;

// One line split into its keyword and its name=value attributes.
struct Line {
    QString keyword;
    QList<std::pair<QString, QString>> attributes;
};

// Used once per parse: it holds the image folder, the first error and the line being read. Every
// check returns false through fail, so each caller stops at the first error.
class Parser
{
public:
    Parser(const QString &imageFolder) : m_imageFolder(imageFolder) {}

    bool parse(const QByteArray &bytes, LabelTemplate &out);
    QString error() const { return m_error; }

private:
    // m_lineNumber is zero outside the line loop, so errors found after the last line carry no
    // prefix.
    bool fail(const QString &text)
    {
        m_error =
            m_lineNumber > 0 ? QStringLiteral("line %1: %2").arg(m_lineNumber).arg(text) : text;
        return false;
    }
    bool split(const QString &text, Line &line);
    bool takeLabel(const Line &line, LabelTemplate &out);
    bool takeObject(const Line &line, LabelTemplate &out);

    // Attribute access: every attribute of a line must be used exactly once.
    bool checkKnown(const Line &line, const QStringList &allowed);
    const QString *find(const Line &line, const QString &key) const;
    bool number(const Line &line, const QString &key, double min, double max, bool required,
                double &value);
    bool yesNo(const Line &line, const QString &key, bool &value);
    bool text(const Line &line, const QString &key, QString &value);

    QString m_imageFolder;
    QString m_error;
    int m_lineNumber = 0;
};

// Keyword up to the first blank, then attributes separated by spaces or tabs. A value is bare (no
// blanks or quotes) or double-quoted with the escapes \n, \" and \\. Example: text name=a value="x
// \"y\"" gives keyword text with name=a and value=x "y".
bool Parser::split(const QString &text, Line &line)
{
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    // A line holding only a keyword yields no attributes; the callers decide which ones are
    // required.
    while (i < n && text[i] != u' ' && text[i] != u'\t')
        line.keyword += text[i++];
    QSet<QString> seen;
    for (;;) {
        skipBlanks();
        if (i >= n)
            return true;
        QString key;
        while (i < n && text[i] != u'=' && text[i] != u' ' && text[i] != u'\t')
            key += text[i++];
        // Rejects a key with no equals sign, an empty key as in =v, and a blank before the equals
        // sign as in x =1.
        if (i >= n || text[i] != u'=' || key.isEmpty())
            return fail(QStringLiteral("expected name=value, found '%1'").arg(key));
        ++i;
        QString value;
        if (i < n && text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i++];
                if (c == u'"') {
                    closed = true;
                    break;
                }
                if (c != u'\\') {
                    value += c;
                    continue;
                }
                // A backslash at the very end leaves closed false, which is reported as
                // unterminated below.
                if (i >= n)
                    break;
                const QChar e = text[i++];
                if (e == u'n')
                    value += u'\n';
                else if (e == u'"' || e == u'\\')
                    value += e;
                else
                    return fail(QStringLiteral("unknown escape '\\%1' in %2").arg(e).arg(key));
            }
            if (!closed)
                return fail(QStringLiteral("unterminated quoted value of %1").arg(key));
            // A closing quote must be followed by a blank or the line end, so value="a"b fails.
            if (i < n && text[i] != u' ' && text[i] != u'\t')
                return fail(QStringLiteral("blank expected after the value of %1").arg(key));
        } else {
            while (i < n && text[i] != u' ' && text[i] != u'\t') {
                if (text[i] == u'"')
                    return fail(QStringLiteral("stray quote in the value of %1").arg(key));
                value += text[i++];
            }
        }
        // The limit counts decoded characters, after escapes are resolved.
        if (value.size() > LabelTemplate::kMaxValueLength)
            return fail(QStringLiteral("value of %1 longer than %2 characters")
                            .arg(key)
                            .arg(LabelTemplate::kMaxValueLength));
        // Duplicate keys fail here, so the first match find returns is the only one.
        if (seen.contains(key))
            return fail(QStringLiteral("%1 given twice").arg(key));
        seen.insert(key);
        line.attributes.append({key, value});
    }
}

// Fails on any attribute not in allowed; allowed attributes that are absent are not an error here.
bool Parser::checkKnown(const Line &line, const QStringList &allowed)
{
    for (const auto &[key, value] : line.attributes)
        if (!allowed.contains(key))
            return fail(QStringLiteral("%1 has no attribute '%2'").arg(line.keyword, key));
    return true;
}

// The pointer refers into line.attributes and is valid only while line lives.
const QString *Parser::find(const Line &line, const QString &key) const
{
    for (const auto &a : line.attributes)
        if (a.first == key)
            return &a.second;
    return nullptr;
}

// A missing optional number leaves value untouched, so the caller's default stays.
bool Parser::number(const Line &line, const QString &key, double min, double max, bool required,
                    double &value)
{
    const QString *text = find(line, key);
    if (!text)
        return required ? fail(QStringLiteral("%1 needs %2").arg(line.keyword, key)) : true;
    // Digits with at most one decimal point: no exponents, signs or
    // locale-dependent separators.
    static const auto valid = [](const QString &t) {
        if (t.isEmpty() || t.size() > 12)
            return false;
        int points = 0;
        int digits = 0;
        for (const QChar c : t) {
            if (c == u'.')
                ++points;
            else if (c >= u'0' && c <= u'9')
                ++digits;
            else
                return false;
        }
        return points <= 1 && digits > 0;
    };
    bool ok = valid(*text);
    const double v = ok ? text->toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v))
        return fail(QStringLiteral("%1 is not a number: '%2'").arg(key, *text));
    // Both bounds are inclusive: with min 5 and max 1000, both 5 and 1000 pass.
    if (v < min || v > max)
        return fail(
            QStringLiteral("%1 = %2 is outside %3 to %4").arg(key, *text).arg(min).arg(max));
    value = v;
    return true;
}

// Only the exact lowercase words are accepted, so "Yes" or "1" fail; an absent key keeps the
// default.
bool Parser::yesNo(const Line &line, const QString &key, bool &value)
{
    const QString *text = find(line, key);
    if (!text)
        return true;
    if (*text == QLatin1String("yes"))
        value = true;
    else if (*text == QLatin1String("no"))
        value = false;
    else
        return fail(QStringLiteral("%1 must be yes or no, not '%2'").arg(key, *text));
    return true;
}

// Never fails; an absent key leaves value as the caller set it, which is how defaults such as
// portrait survive.
bool Parser::text(const Line &line, const QString &key, QString &value)
{
    if (const QString *t = find(line, key))
        value = *t;
    return true;
}

// width and height are required, each from kMinLabelMm to kMaxLabelMm; orientation defaults to
// portrait.
bool Parser::takeLabel(const Line &line, LabelTemplate &out)
{
    if (!checkKnown(line, {QStringLiteral("width"), QStringLiteral("height"),
                           QStringLiteral("orientation")}))
        return false;
    double w = 0;
    double h = 0;
    if (!number(line, QStringLiteral("width"), LabelTemplate::kMinLabelMm,
                LabelTemplate::kMaxLabelMm, true, w) ||
        !number(line, QStringLiteral("height"), LabelTemplate::kMinLabelMm,
                LabelTemplate::kMaxLabelMm, true, h))
        return false;
    QString orientation = QStringLiteral("portrait");
    text(line, QStringLiteral("orientation"), orientation);
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        return fail(
            QStringLiteral("orientation must be portrait or landscape, not '%1'").arg(orientation));
    // paper is stored as written; designSize swaps the sides for landscape.
    out.paper = QSizeF(w, h);
    out.landscape = orientation == QLatin1String("landscape");
    return true;
}

bool Parser::takeObject(const Line &line, LabelTemplate &out)
{
    // takeObject is reached only for these four keywords, because parse checks the keyword before
    // calling it.
    static const QHash<QString, LabelObject::Kind> kinds = {
        {QStringLiteral("text"), LabelObject::Kind::Text},
        {QStringLiteral("barcode"), LabelObject::Kind::Barcode},
        {QStringLiteral("image"), LabelObject::Kind::Image},
        {QStringLiteral("frame"), LabelObject::Kind::Frame},
    };
    LabelObject o;
    o.kind = kinds.value(line.keyword);
    // Every kind takes a position and size, and the switch adds the kind's own keys, so for
    // example a frame with name= fails checkKnown.
    QStringList allowed = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                           QStringLiteral("height")};
    const QStringList textKeys = {QStringLiteral("font"),  QStringLiteral("size"),
                                  QStringLiteral("bold"),  QStringLiteral("italic"),
                                  QStringLiteral("align"), QStringLiteral("valign")};
    switch (o.kind) {
    case LabelObject::Kind::Text:
        allowed << QStringLiteral("name") << QStringLiteral("value") << QStringLiteral("wrap")
                << textKeys;
        break;
    case LabelObject::Kind::Barcode:
        allowed << QStringLiteral("name") << QStringLiteral("value") << QStringLiteral("symbology")
                << QStringLiteral("readable") << textKeys;
        break;
    case LabelObject::Kind::Image:
        allowed << QStringLiteral("name") << QStringLiteral("file")
                << QStringLiteral("keep-aspect");
        break;
    case LabelObject::Kind::Frame:
        allowed << QStringLiteral("line");
        break;
    }
    if (!checkKnown(line, allowed))
        return false;

    // Positions are checked against the design size, which is why the label line must come before
    // the objects.
    const QSizeF design = out.designSize();
    double x = 0, y = 0, w = 0, h = 0;
    // Worked: on a 50 × 30 mm design, x=45 with width=10 passes each range check but fails the
    // reach check below, since 45 + 10 = 55.
    if (!number(line, QStringLiteral("x"), 0, design.width(), true, x) ||
        !number(line, QStringLiteral("y"), 0, design.height(), true, y) ||
        !number(line, QStringLiteral("width"), 0.1, design.width(), true, w) ||
        !number(line, QStringLiteral("height"), 0.1, design.height(), true, h))
        return false;
    // A thousandth of a millimetre of slack for decimal rounding.
    if (x + w > design.width() + 0.001 || y + h > design.height() + 0.001)
        return fail(QStringLiteral("%1 reaches beyond the %2 x %3 mm label")
                        .arg(line.keyword)
                        .arg(design.width())
                        .arg(design.height()));
    o.rect = QRectF(x, y, w, h);

    // Frames have no name; every other kind needs a name that is unique in the template.
    if (o.kind != LabelObject::Kind::Frame) {
        const QString *name = find(line, QStringLiteral("name"));
        if (!name)
            return fail(QStringLiteral("%1 needs a name").arg(line.keyword));
        if (name->isEmpty() || name->size() > LabelTemplate::kMaxNameLength)
            return fail(
                QStringLiteral("a name has 1 to %1 characters").arg(LabelTemplate::kMaxNameLength));
        for (const QChar c : *name)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
                return fail(
                    QStringLiteral("name '%1' may hold only letters, digits, _ and -").arg(*name));
        // Only objects already read are compared, so the second of two lines with the same name is
        // the one that fails.
        for (const LabelObject &other : out.objects)
            if (other.name == *name)
                return fail(QStringLiteral("name '%1' is used twice").arg(*name));
        o.name = *name;
    }

    if (o.kind == LabelObject::Kind::Text || o.kind == LabelObject::Kind::Barcode) {
        text(line, QStringLiteral("value"), o.value);
        text(line, QStringLiteral("font"), o.fontFamily);
        if (o.fontFamily.size() > 64)
            return fail(QStringLiteral("font name longer than 64 characters"));
        // size is optional; without it fontSize keeps its default of 8 points.
        if (!number(line, QStringLiteral("size"), LabelTemplate::kMinFontPt,
                    LabelTemplate::kMaxFontPt, false, o.fontSize) ||
            !yesNo(line, QStringLiteral("bold"), o.bold) ||
            !yesNo(line, QStringLiteral("italic"), o.italic))
            return false;
        if (const QString *a = find(line, QStringLiteral("align"))) {
            if (*a == QLatin1String("left"))
                o.hAlign = LabelObject::HAlign::Left;
            else if (*a == QLatin1String("center"))
                o.hAlign = LabelObject::HAlign::Center;
            else if (*a == QLatin1String("right"))
                o.hAlign = LabelObject::HAlign::Right;
            else
                return fail(
                    QStringLiteral("align must be left, center or right, not '%1'").arg(*a));
        }
        if (const QString *a = find(line, QStringLiteral("valign"))) {
            if (*a == QLatin1String("top"))
                o.vAlign = LabelObject::VAlign::Top;
            else if (*a == QLatin1String("middle"))
                o.vAlign = LabelObject::VAlign::Middle;
            else if (*a == QLatin1String("bottom"))
                o.vAlign = LabelObject::VAlign::Bottom;
            else
                return fail(
                    QStringLiteral("valign must be top, middle or bottom, not '%1'").arg(*a));
        }
    }
    // wrap applies to text objects only; on a bar code checkKnown has already rejected it.
    if (o.kind == LabelObject::Kind::Text && !yesNo(line, QStringLiteral("wrap"), o.wrap))
        return false;
    if (o.kind == LabelObject::Kind::Barcode) {
        // Without a symbology attribute, the default symbology is used.
        o.symbology = LabelTemplate::defaultSymbology();
        text(line, QStringLiteral("symbology"), o.symbology);
        if (!yesNo(line, QStringLiteral("readable"), o.humanReadable))
            return false;
        // Bar codes are centred unless the line gives align.
        if (!find(line, QStringLiteral("align")))
            o.hAlign = LabelObject::HAlign::Center;
        // Encoding is tried here so that a value the symbology cannot take fails at load time with
        // its line number; the symbol itself is not kept.
        BarcodeSymbol symbol;
        QString why;
        if (!BarcodeSymbol::encode(o.symbology, o.value, symbol, &why))
            return fail(why);
    }
    if (o.kind == LabelObject::Kind::Image) {
        if (!yesNo(line, QStringLiteral("keep-aspect"), o.keepAspect))
            return false;
        // An absent or empty file name leaves image null, and the renderer then skips the object.
        if (const QString *file = find(line, QStringLiteral("file")); file && !file->isEmpty()) {
            // A plain file name: a template only reaches the pictures beside it.
            if (file->contains(u'/') || file->contains(u'\\') || file->startsWith(u'.'))
                return fail(QStringLiteral("image file '%1' must be a plain file name beside "
                                           "the template")
                                .arg(*file));
            const QString path = m_imageFolder + u'/' + *file;
            QFile f(path);
            // The size is checked before the file is opened; a file that cannot be opened fails at
            // the open below.
            if (f.size() > LabelTemplate::kMaxImageBytes)
                return fail(QStringLiteral("image file '%1' is larger than %2 bytes")
                                .arg(*file)
                                .arg(LabelTemplate::kMaxImageBytes));
            if (!f.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read image file '%1'").arg(*file));
            // Reads at most one byte past the limit, so the bytes decoded stay bounded even if the
            // size check above passed.
            QByteArray data = f.read(LabelTemplate::kMaxImageBytes + 1);
            QBuffer buffer(&data);
            // Decodes from the bytes in memory; QImageReader detects the format from the content.
            QImageReader reader(&buffer);
            if (!reader.read(&o.image))
                return fail(QStringLiteral("image file '%1' is not a picture").arg(*file));
        }
    }
    // Frame line width is 0.05 to 10 mm and keeps its 0.3 mm default when absent.
    if (o.kind == LabelObject::Kind::Frame &&
        !number(line, QStringLiteral("line"), 0.05, 10.0, false, o.lineWidth))
        return false;

    // The count is checked last, so an object over the limit is reported only after its own values
    // have passed.
    if (out.objects.size() >= LabelTemplate::kMaxObjects)
        return fail(QStringLiteral("more than %1 objects").arg(LabelTemplate::kMaxObjects));
    out.objects.append(o);
    return true;
}

bool Parser::parse(const QByteArray &bytes, LabelTemplate &out)
{
    // read passes at most kMaxFileBytes + 1 bytes, so an oversized file fails here.
    if (bytes.size() > LabelTemplate::kMaxFileBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(LabelTemplate::kMaxFileBytes));
    // The decoder drops the byte order mark some editors put first.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString all = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(QStringLiteral("not UTF-8 text"));
    if (all.contains(QChar(0)))
        return fail(QStringLiteral("holds a NUL character"));

    // Splitting on \n and chopping a trailing \r below accepts both Unix and Windows line ends.
    const QStringList lines = all.split(u'\n');
    bool header = false;
    bool label = false;
    for (int i = 0; i < lines.size(); ++i) {
        m_lineNumber = i + 1;
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // The limit counts UTF-8 bytes, so a line of non-ASCII text holds fewer than 2048
        // characters.
        if (raw.toUtf8().size() > LabelTemplate::kMaxLineBytes)
            return fail(QStringLiteral("longer than %1 bytes").arg(LabelTemplate::kMaxLineBytes));
        // Surrounding blanks are dropped; a line is a comment only when # is its first non-blank
        // character.
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        Line line;
        if (!split(trimmed, line))
            return false;
        if (!header) {
            // The header must be exactly the magic keyword with one attribute, version.
            if (line.keyword != QLatin1String(kMagic) || line.attributes.size() != 1 ||
                line.attributes[0].first != QLatin1String("version"))
                return fail(QStringLiteral("not a label template (the first line must be "
                                           "\"%1 version=%2\")")
                                .arg(QLatin1String(kMagic))
                                .arg(kVersion));
            // The version is compared as text: "1" passes, while "01" or "1.0" fail.
            if (line.attributes[0].second != QString::number(kVersion))
                return fail(QStringLiteral("template version %1 is not supported")
                                .arg(line.attributes[0].second));
            header = true;
            continue;
        }
        if (line.keyword == QLatin1String("label")) {
            if (label)
                return fail(QStringLiteral("label given twice"));
            if (!takeLabel(line, out))
                return false;
            label = true;
            continue;
        }
        // The keyword is checked before the order, so a misspelled line is reported as unknown
        // even when it comes before the label line.
        if (line.keyword != QLatin1String("text") && line.keyword != QLatin1String("barcode") &&
            line.keyword != QLatin1String("image") && line.keyword != QLatin1String("frame"))
            return fail(QStringLiteral("unknown keyword '%1'").arg(line.keyword));
        if (!label)
            return fail(QStringLiteral("the label line must come before the objects"));
        if (!takeObject(line, out))
            return false;
    }
    // Clears the line number so the end-of-file errors below carry no line prefix.
    m_lineNumber = 0;
    if (!header)
        return fail(QStringLiteral("empty template"));
    if (!label)
        return fail(QStringLiteral("no label line"));
    return true;
}

} // namespace

// For paper 100 × 50 mm in landscape the design is 50 mm wide and 100 mm high.
QSizeF LabelTemplate::designSize() const
{
    return landscape ? paper.transposed() : paper;
}

const QStringList &LabelTemplate::symbologies()
{
    return BarcodeSymbol::names();
}

// Keeps this template's fileName, since text alone has no path; read sets it afterwards.
bool LabelTemplate::parse(const QByteArray &bytes, const QString &imageFolder, QString *error)
{
    LabelTemplate fresh;
    Parser parser(imageFolder);
    if (!parser.parse(bytes, fresh)) {
        if (error)
            *error = parser.error();
        return false;
    }
    fresh.fileName = fileName;
    *this = fresh;
    return true;
}

bool LabelTemplate::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte more than allowed tells a file that is too large.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    LabelTemplate fresh;
    // The template's own folder, as an absolute path, is where its named image files are looked
    // up.
    if (!fresh.parse(bytes, QFileInfo(path).absolutePath(), &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    fresh.fileName = path;
    *this = fresh;
    return true;
}

} // namespace helixor
