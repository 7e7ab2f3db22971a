/*
 * Keeps a most-recent-first list of absolute, cleaned paths capped at MaxEntries, and stores it as
 * numbered entries in one settings section. Because add normalises each path, one file reached by
 * different spellings takes one slot.
 */
#include "shell/RecentFileList.h"

#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace helixor
{

namespace
{
QString normalised(const QString &path)
{
    // A relative path resolves against the working folder, and cleanPath drops "." and "..":
    // "a/../b.txt" in "/home/u" gives "/home/u/b.txt".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
QString entryName(int i)
{
    // Numbered from 1: index 0 is "File1" and index 15 is "File16".
    return QStringLiteral("File%1").arg(i + 1);
}
} // namespace

void RecentFileList::add(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    const QString p = normalised(path);
    // Dropping any earlier copy before prepending moves a reopened file to the top instead of
    // listing it twice.
    m_entries.removeAll(p);
    m_entries.prepend(p);
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

QString RecentFileList::at(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : QString();
}

void RecentFileList::load(const SettingsStore &store)
{
    m_entries.clear();
    for (int i = 0; i < MaxEntries; ++i) {
        const QString p = store.readString(section(), entryName(i), QString());
        // Loaded paths are not normalised again; empty and repeated entries are skipped, so gaps
        // close up.
        if (!p.isEmpty() && !m_entries.contains(p))
            m_entries.append(p);
    }
}

void RecentFileList::save(SettingsStore &store) const
{
    // Every slot is written, and at() gives an empty string past the end, so entries left from a
    // longer list are blanked.
    for (int i = 0; i < MaxEntries; ++i)
        store.writeString(section(), entryName(i), at(i));
}

QString RecentFileList::menuText(int index) const
{
    QString p = QDir::toNativeSeparators(at(index));
    // Doubled so the menu shows a literal '&' instead of taking it as a mnemonic; the leading "&"
    // makes the entry's number the shortcut.
    p.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(p);
}

} // namespace helixor
