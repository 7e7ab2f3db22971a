/*
 * Defines the text format shared by the exporter and the importer. It holds the fixed strings for
 * the header, the root and the key prefix. It maps key paths below the tree to slash-separated
 * settings groups, and it writes and reads single value lines. appendValue and appendKey write
 * strings, dwords and binary data; splitValueLine and parseData read them back. The importer
 * passes each parsed value through appendValue, so anything it reads can be written again.
 */
#include "settings/RegistryScript.h"

#include <QStringList>

namespace helixor::RegistryScript
{

QString headerLine()
{
    return QStringLiteral("Windows Registry Editor Version 5.00");
}

QString rootName()
{
    return QStringLiteral("HKEY_CURRENT_USER");
}

QString treePath()
{
    return QStringLiteral("Software\\Quorlin\\Helixor");
}

QString keyPrefix()
{
    return QStringLiteral("[HKEY_CURRENT_USER\\");
}

QString defaultValueName()
{
    // "." stands for a key's default value ("@="), and isValidValueName refuses it as an ordinary
    // name.
    return QStringLiteral(".");
}

ValueKind kindOf(const QVariant &value)
{
    // Int and UInt become dwords; any other type, such as qlonglong, double or bool, is Other, and
    // appendValue refuses it.
    switch (value.typeId()) {
    case QMetaType::QString:
        return ValueKind::String;
    case QMetaType::Int:
    case QMetaType::UInt:
        return ValueKind::Dword;
    case QMetaType::QByteArray:
        return ValueKind::Binary;
    default:
        return ValueKind::Other;
    }
}

QString escapeString(const QString &text)
{
    QString s = text;
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'"', QStringLiteral("\\\""));
    return s;
}

QString unescapeString(const QString &text)
{
    QString s = text;
    // Undoes the two replacements of escapeString on its output.
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return s;
}

namespace
{

QString nameOnLine(const QString &name)
{
    // For example, the name Scale gives "Scale"= at the start of the line.
    return name == defaultValueName() ? QStringLiteral("@=") : u'"' + name + QStringLiteral("\"=");
}

void appendHexBytes(QString &out, QString line, const QByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    if (bytes.isEmpty()) {
        // "hex:" and nothing: an empty line instead would lose the value.
        out += line;
        out += u'\n';
        return;
    }
    for (const char c : bytes) {
        // Wraps before a line reaches 80 columns: a byte is added only while the length plus three
        // is under 80; a wrapped line ends in a backslash and the next one starts with two spaces.
        if (line.size() + 3 >= 80) {
            out += line;
            out += QStringLiteral("\\\n");
            line = QStringLiteral("  ");
        }
        const auto b = static_cast<unsigned char>(c);
        // High nibble, then low nibble, so the byte 0xA5 is written as "a5,".
        line += QLatin1Char(digits[b >> 4]);
        line += QLatin1Char(digits[b & 15]);
        line += u',';
    }
    // Drops the comma after the last byte.
    line.chop(1);
    out += line;
    out += u'\n';
}

// Little-endian UTF-16 with a two-byte terminator, as hex(1) data holds it, so "A" gives the bytes
// 41,00,00,00.
QByteArray utf16Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar ch : text) {
        bytes += char(ch.unicode() & 0xff);
        bytes += char(ch.unicode() >> 8);
    }
    bytes += '\0';
    bytes += '\0';
    return bytes;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An empty list is zero bytes; each item must be exactly two hex digits after trimming, so "1" or
// "abc" fails.
bool parseHexBytes(const QString &text, QByteArray *bytes)
{
    bytes->clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const QStringList parts = t.split(u',');
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        if (p.size() != 2 || !isHexDigit(p[0]) || !isHexDigit(p[1]))
            return false;
        bytes->append(char(p.toUInt(nullptr, 16)));
    }
    return true;
}

} // namespace

bool appendValue(QString &out, const QString &name, const QVariant &value)
{
    // An empty name or an overlong name is refused before anything is written.
    if (name.size() > kMaxNameLength || name.isEmpty())
        return false;
    const QString start = nameOnLine(name);
    switch (kindOf(value)) {
    case ValueKind::String: {
        const QString text = value.toString();
        // The string limit is counted in UTF-8 bytes, not in characters.
        if (text.toUtf8().size() > kMaxStringBytes)
            return false;
        // A line break cannot sit inside a one-line string, so such a text is written as hex(1)
        // UTF-16 instead.
        if (text.contains(u'\n') || text.contains(u'\r')) {
            appendHexBytes(out, start + QStringLiteral("hex(1):"), utf16Bytes(text));
            return true;
        }
        out += start + u'"' + escapeString(text) + QStringLiteral("\"\n");
        return true;
    }
    case ValueKind::Dword:
        out += start + QStringLiteral("dword:") +
               QStringLiteral("%1").arg(value.toUInt(), 8, 16, QLatin1Char('0')) + u'\n';
        return true;
    case ValueKind::Binary: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > kMaxBinaryBytes)
            return false;
        appendHexBytes(out, start + QStringLiteral("hex:"), bytes);
        return true;
    }
    case ValueKind::Other:
        break;
    }
    // Other kinds write nothing and report false; appendKey ignores that result, so such values
    // are left out of exports.
    return false;
}

KeyPathCheck groupOfKeyPath(const QString &keyPath, QString *group)
{
    const QString tree = treePath();
    QString rest;
    // The tree path, with or without a trailing backslash, is the root group.
    if (keyPath == tree || keyPath == tree + u'\\') {
        rest.clear();
    } else if (keyPath.startsWith(tree + u'\\')) {
        // For example, the tree path followed by "\A\B\" leaves "A\B".
        rest = keyPath.mid(tree.size() + 1);
        if (rest.endsWith(u'\\'))
            rest.chop(1);
    } else {
        return KeyPathCheck::Outside;
    }
    if (rest.isEmpty()) {
        if (group)
            group->clear();
        return KeyPathCheck::Inside;
    }
    const QStringList parts = rest.split(u'\\');
    if (parts.size() > kMaxKeyDepth)
        return KeyPathCheck::Invalid;
    for (const QString &part : parts) {
        // Empty parts from doubled backslashes, and "." or "..", are refused.
        if (part.isEmpty() || part.size() > kMaxKeyNameLength || part == u"." || part == u"..")
            return KeyPathCheck::Invalid;
        for (const QChar c : part) {
            // A "/" would split the QSettings group in two, so it is refused along with control
            // characters.
            if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
                return KeyPathCheck::Invalid;
        }
        // Leading or trailing spaces in a key name are refused.
        if (part.trimmed() != part)
            return KeyPathCheck::Invalid;
    }
    if (group)
        *group = parts.join(u'/');
    return KeyPathCheck::Inside;
}

DataError parseData(const QString &data, bool allowBinary, QVariant *value)
{
    if (data.startsWith(u'"')) {
        // The closing quote must be there and must not itself be escaped.
        if (data.size() < 2 || !data.endsWith(u'"'))
            return DataError::UnterminatedString;
        int backslashes = 0;
        // Counts the backslashes right before the closing quote: in "a\\" there are two, so the
        // quote closes the string; in "a\" there is one, so the quote is escaped and the string is
        // unterminated.
        for (qsizetype i = data.size() - 2; i >= 1 && data[i] == u'\\'; --i)
            ++backslashes;
        if (backslashes % 2 != 0)
            return DataError::UnterminatedString;
        *value = unescapeString(data.mid(1, data.size() - 2));
        return DataError::None;
    }
    if (data.startsWith(QStringLiteral("dword:"))) {
        const QString hex = data.mid(6);
        // At most eight digits, so the value always fits in 32 bits.
        if (hex.isEmpty() || hex.size() > 8)
            return DataError::BadDword;
        for (const QChar c : hex) {
            if (!isHexDigit(c))
                return DataError::BadDword;
        }
        // Kept as the same 32 bits in a signed int, which is how the store reads integers.
        *value = static_cast<int>(hex.toUInt(nullptr, 16));
        return DataError::None;
    }
    if (allowBinary && data.startsWith(QStringLiteral("hex:"))) {
        QByteArray bytes;
        if (!parseHexBytes(data.mid(4), &bytes))
            return DataError::BadBinary;
        *value = bytes;
        return DataError::None;
    }
    if (allowBinary && data.startsWith(QStringLiteral("hex(1):"))) {
        QByteArray bytes;
        // hex(1) holds UTF-16, so the byte count must be even.
        if (!parseHexBytes(data.mid(7), &bytes) || bytes.size() % 2 != 0)
            return DataError::BadBinary;
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
        // Drops the one terminating NUL that utf16Bytes appends.
        if (text.endsWith(QChar(u'\0')))
            text.chop(1);
        *value = text;
        return DataError::None;
    }
    return DataError::Unsupported;
}

bool splitValueLine(const QString &line, ValueLine *out)
{
    // "@=" sets the key's default value, which carries the reserved name ".".
    if (line.startsWith(QStringLiteral("@="))) {
        out->isDefault = true;
        out->name = defaultValueName();
        out->data = line.mid(2);
        return true;
    }
    if (!line.startsWith(u'"'))
        return false;
    // The name ends at the first quote followed by "=" after the opening quote, and it is taken
    // without unescaping.
    const qsizetype eq = line.indexOf(QStringLiteral("\"="), 1);
    if (eq < 0)
        return false;
    out->isDefault = false;
    out->name = line.mid(1, eq - 1);
    out->data = line.mid(eq + 2);
    return true;
}

bool isValidValueName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || name == defaultValueName())
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

void appendKey(QString &out, const QString &root, const QString &keyPath, const KeyNode &node)
{
    // The key line, its values, then an empty line, followed by each child depth-first with the
    // path extended by a backslash and the child's name.
    out += u'[' + root + u'\\' + keyPath + QStringLiteral("]\n");
    for (const auto &[name, value] : node.values)
        appendValue(out, name, value);
    out += u'\n';
    for (const auto &[name, child] : node.children)
        appendKey(out, root, keyPath + u'\\' + name, child);
}

} // namespace helixor::RegistryScript
