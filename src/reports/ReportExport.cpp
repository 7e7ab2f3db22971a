/*
 * Writes an export row source out as a CSV file or an .xlsx workbook, and supplies the
 * column-letter helpers used for spreadsheet range addresses. Both writers pull rows from the
 * source one at a time, call the progress callback every kProgressEvery rows and once more at the
 * end, and check the source's error after the loop, because a false next() does not tell a plain
 * end from a failed read. CSV goes through a QSaveFile that is committed only on success. The
 * workbook is written by libxlsxwriter to a temporary name beside the target, flushed, then
 * renamed over it. Every failure is shown through the prompter; a cancellation is not.
 */
#include "reports/ReportExport.h"

#include "core/FileAccess.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace helixor::ReportExport
{

namespace
{
// Rows between progress calls: a 1,250-row export reports 500 and 1000 in the loop, then 1250 at
// the end.
constexpr qint64 kProgressEvery = 500;

// An empty Progress never cancels; otherwise its answer decides, and false means stop.
bool tellProgress(const Progress &progress, qint64 rows)
{
    return !progress || progress(rows);
}

void reportSourceError(Prompter &prompter, const ExportRowSource &rows)
{
    prompter.showMessage(QStringLiteral("The inspection list could not be read to the end; "
                                        "nothing was exported.\n\n") +
                             rows.error(),
                         Prompter::Icon::Error);
}

// XML 1.0, which a spreadsheet file is made of, cannot carry most control
// characters; a spreadsheet refuses the whole file over one of them.
QByteArray spreadsheetText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    // Drops C0 control characters except tab, LF and CR, plus the noncharacters U+FFFE and U+FFFF;
    // everything else, surrogates included, is kept as it is.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        clean.append(c);
    }
    // Cut to MaxCellLength UTF-16 units; if the cut falls right after a high surrogate, its
    // partner is gone, so that half is dropped too, leaving 32766 units.
    if (clean.size() > MaxCellLength) {
        clean.truncate(MaxCellLength);
        if (clean.back().isHighSurrogate())
            clean.chop(1);
    }
    return clean.toUtf8();
}
} // namespace

QByteArray csvLine(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += u',';
        // Quotes are doubled inside every cell; an empty cell becomes "" and an empty list gives
        // just CR LF.
        line += u'"' + QString(cells.at(i)).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    line += QStringLiteral("\r\n");
    return line.toUtf8();
}

Result writeCsv(const QString &path, ExportRowSource &rows, Prompter &prompter,
                const Progress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        prompter.showMessage(QStringLiteral("Could not open file for export: ") + path,
                             Prompter::Icon::Error);
        return Result::Failed;
    }
    auto writeFailed = [&] {
        prompter.showMessage(QStringLiteral("Could not write the export file: ") + path +
                                 QStringLiteral("\n\n") + file.errorString(),
                             Prompter::Icon::Error);
        file.cancelWriting();
        return Result::Failed;
    };
    // The three bytes are the UTF-8 byte-order mark; a short write of it counts as a failure like
    // any other write.
    if (file.write("\xEF\xBB\xBF") != 3 || file.write(csvLine(rows.headings())) < 0)
        return writeFailed();
    QStringList cells;
    qint64 written = 0;
    while (rows.next(cells)) {
        if (file.write(csvLine(cells)) < 0)
            return writeFailed();
        // The pre-increment counts the row just written, so the callback sees 500, 1000 and so on;
        // on cancel, cancelWriting discards the partial file.
        if (++written % kProgressEvery == 0 && !tellProgress(progress, written)) {
            file.cancelWriting();
            return Result::Cancelled;
        }
    }
    // A false next() means either the end or a read error, and only error() tells them apart; a
    // failed read must not commit a partial list.
    if (!rows.error().isEmpty()) {
        file.cancelWriting();
        reportSourceError(prompter, rows);
        return Result::Failed;
    }
    // The final call reports the true total and still lets the user cancel before the target is
    // touched.
    if (!tellProgress(progress, written)) {
        file.cancelWriting();
        return Result::Cancelled;
    }
    // Reached only after every row and check has passed; a false result is reported like a write
    // error.
    if (!FileAccess::commit(file))
        return writeFailed();
    return Result::Written;
}

Result writeXlsx(const QString &path, ExportRowSource &rows, Prompter &prompter,
                 const Progress &progress)
{
    const QFileInfo target(path);
    // The library writes to a name of its own next to the target; only a
    // finished workbook is renamed into place.
    QTemporaryFile temp(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open()) {
        prompter.showMessage(QStringLiteral("Could not open file for export: ") + path,
                             Prompter::Icon::Error);
        return Result::Failed;
    }
    // The name is taken while the file is open, then the file is closed so the library can create
    // it itself; QTemporaryFile still deletes it on return unless autoRemove is switched off.
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

    auto failed = [&](const QString &why) {
        prompter.showMessage(QStringLiteral("Could not write the spreadsheet file: ") + path +
                                 QStringLiteral("\n\n") + why,
                             Prompter::Icon::Error);
        return Result::Failed;
    };

    lxw_workbook_options options = {};
    // Each row goes to disk as it is written: a list of any length takes
    // the same memory.
    options.constant_memory = LXW_TRUE;
    // ZIP64 lifts the 4 GB zip limits for very long lists.
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(tempName.constData(), &options);
    if (!workbook)
        return failed(QStringLiteral("The spreadsheet could not be started."));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        return failed(QStringLiteral("The spreadsheet could not be started."));
    }

    // Stops writing; the workbook is closed (that frees it) and its file dropped.
    auto abandon = [&] { workbook_close(workbook); };

    // Rows and columns are 0-based, so row 0 is sheet row 1. Empty cells are skipped and stay
    // blank instead of holding an empty string, and every other cell is written as a string, so
    // numbers and dates stay text.
    auto writeRow = [&](lxw_row_t row, const QStringList &cells) -> lxw_error {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (cells.at(c).isEmpty())
                continue;
            const lxw_error e = worksheet_write_string(
                sheet, row, lxw_col_t(c), spreadsheetText(cells.at(c)).constData(), nullptr);
            if (e != LXW_NO_ERROR)
                return e;
        }
        return LXW_NO_ERROR;
    };

    const QStringList headings = rows.headings();
    // Checked once up front so the user gets a plain reason instead of a library error.
    if (headings.size() > LXW_COL_MAX) {
        abandon();
        return failed(QStringLiteral("The list has more columns than a spreadsheet holds."));
    }
    if (const lxw_error e = writeRow(0, headings); e != LXW_NO_ERROR) {
        abandon();
        return failed(QString::fromUtf8(lxw_strerror(e)));
    }
    QStringList cells;
    qint64 written = 0;
    while (rows.next(cells)) {
        // Data row n goes to sheet row n, after the headings at row 0. Writing fails once written
        // reaches 1048575, so at most 1048575 data rows plus the headings fit.
        if (written + 1 >= MaxSheetRows) {
            abandon();
            return failed(QStringLiteral("The list has more than %1 rows, more than one "
                                         "spreadsheet holds. Narrow the search and export again.")
                              .arg(MaxSheetRows - 1));
        }
        if (const lxw_error e = writeRow(lxw_row_t(written + 1), cells); e != LXW_NO_ERROR) {
            abandon();
            return failed(QString::fromUtf8(lxw_strerror(e)));
        }
        if (++written % kProgressEvery == 0 && !tellProgress(progress, written)) {
            abandon();
            return Result::Cancelled;
        }
    }
    if (!rows.error().isEmpty()) {
        abandon();
        reportSourceError(prompter, rows);
        return Result::Failed;
    }
    if (!tellProgress(progress, written)) {
        abandon();
        return Result::Cancelled;
    }
    // Closing is what writes the workbook out, so this error is the last sign of a failed write.
    if (const lxw_error e = workbook_close(workbook); e != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(e)));

    QFile finished(temp.fileName());
    QString error;
    // The finished file is reopened only so FileAccess::syncToDisk can act on it before the
    // rename.
    if (!finished.open(QIODevice::ReadWrite) || !FileAccess::syncToDisk(finished))
        return failed(finished.errorString());
    finished.close();
    // If the rename fails, autoRemove is still on and the temporary file is deleted on return.
    if (!FileAccess::renameOver(temp.fileName(), path, &error))
        return failed(error);
    temp.setAutoRemove(false); // the name is the target's now
    return Result::Written;
}

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: column 27 gives n = 28, so the letters are 'B' and then 'A', "AB"; column
    // 25 is "Z" and column 26 is "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString rangeAddress(int columns, qint64 rows)
{
    // Fewer than one column counts as one; 27 columns and 101 rows give "A1:AA101".
    return QStringLiteral("A1:") + columnLetters(qMax(columns, 1) - 1) + QString::number(rows);
}

} // namespace helixor::ReportExport
