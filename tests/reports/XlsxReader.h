/*
 * Opens an .xlsx archive with libzip, takes sheet1 and the shared-string table out of it, and maps
 * each cell reference to its stored text. zipEntry reads one archive member. readXlsxCells parses
 * the sheet with QXmlStreamReader and resolves shared-string indices; readStringItem joins every
 * text run and undoes the _xHHHH_ escapes through unescapeOoxml. Formulas, styles and number
 * formats are not interpreted.
 */
#pragma once

// Reads the cells of the first sheet of an .xlsx file (a ZIP of XML parts)
// back as texts, for checking what an export wrote.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace helixor::test
{

// Returns the member's bytes, or empty data when the archive or member cannot be opened; found is
// true only when exactly st.size bytes were read, so a short or failed read counts as missing.
inline QByteArray zipEntry(const QString &path, const char *name, bool *found = nullptr)
{
    if (found)
        *found = false;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) == 0) {
        if (zip_file_t *file = zip_fopen(archive, name, 0)) {
            data.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(file, data.data(), st.size);
            // A negative count from zip_fread is an error, and shrinking to zero keeps the buffer
            // from holding bytes that were never read.
            data.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(file);
            if (found)
                *found = n == zip_int64_t(st.size);
        }
    }
    zip_close(archive);
    return data;
}

// Characters XML cannot carry are written as _xHHHH_; a spreadsheet reads them back.
inline QString unescapeOoxml(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Text between matches is copied unchanged, and each four-digit hex code becomes one UTF-16
    // unit, so A_x0041_B becomes AAB.
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// The text of an <si> or <is> element: every <t> inside it, runs included.
inline QString readStringItem(QXmlStreamReader &xml)
{
    // The name is taken before reading on, so the loop stops at the end tag of this same si or is
    // element.
    const QString end = xml.name().toString();
    QString text;
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
    }
    return unescapeOoxml(text);
}

// Cell reference ("A1") -> text. ok is false when the file is not a readable workbook.
inline QMap<QString, QString> readXlsxCells(const QString &path, bool *ok = nullptr)
{
    QMap<QString, QString> cells;
    bool found = false;
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml", &found);
    if (ok)
        *ok = found;
    if (!found)
        return cells;
    QStringList shared;
    {
        // A workbook with no shared strings gives empty data here; the parser then ends at once
        // and the list stays empty.
        QXmlStreamReader xml(zipEntry(path, "xl/sharedStrings.xml"));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("si"))
                shared << readStringItem(xml);
        }
    }
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("c"))
            continue;
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        QString value;
        while (xml.readNext() != QXmlStreamReader::Invalid) {
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("is"))
                value = readStringItem(xml);
            else if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
        }
        // For t="s" the value is an index into the shared list, so 2 picks the third si; an index
        // out of range yields an empty text.
        if (type == QLatin1String("s")) {
            const int index = value.toInt();
            value = index >= 0 && index < shared.size() ? shared.at(index) : QString();
        }
        cells.insert(ref, value);
    }
    // A malformed sheet marks the read as failed but still returns the cells parsed up to the
    // error.
    if (xml.hasError() && ok)
        *ok = false;
    return cells;
}

} // namespace helixor::test
