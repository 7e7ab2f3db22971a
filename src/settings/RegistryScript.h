#pragma once

#include <QString>
#include <QVariant>

#include <map>

namespace helixor
{

// The registry-script (".reg") text that the settings exporter writes, the importers read
// and the settings file itself is kept in. Pure text functions, no store and no files.
namespace RegistryScript
{

QString headerLine(); // "Windows Registry Editor Version 5.00"
QString rootName();   // "HKEY_CURRENT_USER"
QString treePath();   // "Software\Quorlin\Helixor" (the settings root without its backslash)
QString keyPrefix();  // "[HKEY_CURRENT_USER\"

// Name under which a key's default value ("@=" in a script) is kept in the store. QSettings
// on Windows addresses a registry key's default value by the same name.
QString defaultValueName(); // "."

// Limits of the writer: longer names and data are not written (a script holding them could
// not be read back). The readers' limits stand well above what the writer ever writes.
inline constexpr int kMaxNameLength = 4096;
inline constexpr int kMaxStringBytes = 8192; // UTF-8 bytes of the text
inline constexpr int kMaxBinaryBytes = 10240;
inline constexpr qint64 kMaxScriptBytes = 32 * 1024 * 1024;
inline constexpr int kMaxLineLength = 64 * 1024;
inline constexpr int kMaxKeyNameLength = 255;
inline constexpr int kMaxKeyDepth = 32;

enum class ValueKind { String, Dword, Binary, Other };
// String = QString, Dword = int/uint (32 bits), Binary = QByteArray; nothing else is written.
ValueKind kindOf(const QVariant &value);

// Every backslash doubled, then every double quote preceded by a backslash.
QString escapeString(const QString &text);
// The reverse, in the same order: double backslashes to one, then backslash-quote to quote.
QString unescapeString(const QString &text);

// Appends the line(s) of one value ("\n" line ends). Returns false and appends nothing for a
// value of another type, or one beyond the writer's limits. A string holding a line break
// cannot be a plain string line; it is written as "hex(1):" (its UTF-16 bytes), as the
// registry editor does. An empty binary value is "hex:" with no byte.
bool appendValue(QString &out, const QString &name, const QVariant &value);

// Where a key path of the script lands in the store.
enum class KeyPathCheck { Inside, Outside, Invalid };
// keyPath is the text inside the brackets after "HKEY_CURRENT_USER\". "Software\Quorlin\Helixor"
// itself is the store's root (group ""); "Software\Quorlin\Helixor\A\B" is group "A/B". A path
// that merely begins with the tree text ("...\HelixorEvil") is outside. Invalid: a path inside
// the tree that no store group can hold (empty part, "/", ".", "..", control characters,
// over-long names, too deep).
KeyPathCheck groupOfKeyPath(const QString &keyPath, QString *group);

// The data after '"name"=' of a value line.
enum class DataError { None, Unsupported, BadDword, UnterminatedString, BadBinary };
// Strings ("...") and dwords ("dword:" and 1 to 8 hex digits). With allowBinary also "hex:"
// (binary) and "hex(1):" (a text, as the writer gives one holding a line break), continuation
// lines already joined: what the writer writes, the readers read.
DataError parseData(const QString &data, bool allowBinary, QVariant *value);

// A value line split into name and data: '"name"=data' (named) or '@=data' (default value).
// Returns false when the line is neither (the importers ignore it).
struct ValueLine {
    bool isDefault = false;
    QString name;
    QString data;
};
bool splitValueLine(const QString &line, ValueLine *out);

// A value name the store can hold as a key: not empty, no '/' or '\', not ".", in length.
bool isValidValueName(const QString &name);

// A tree of values as the store's file keeps them: group -> (name -> value).
struct KeyNode {
    std::map<QString, QVariant> values;
    std::map<QString, KeyNode> children;
};
// Writes one key and everything below it: "[root\keyPath]", its values, an empty line, then
// the sub-keys depth first in name order.
void appendKey(QString &out, const QString &root, const QString &keyPath, const KeyNode &node);

} // namespace RegistryScript
} // namespace helixor
