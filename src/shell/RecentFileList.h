#pragma once

#include <QStringList>

namespace helixor
{

class SettingsStore;

// The recent-file list of the File menu: most recent first, at most 16 entries,
// kept under "Recent File List" as "File1" .. "File16".
class RecentFileList
{
public:
    static constexpr int MaxEntries = 16;

    void add(const QString &path);
    void remove(int index);
    QStringList entries() const { return m_entries; }
    QString at(int index) const;
    int size() const { return int(m_entries.size()); }

    void load(const SettingsStore &store);
    void save(SettingsStore &store) const;

    // Menu text of an entry: "&1 path" with every '&' of the path doubled.
    QString menuText(int index) const;

    static QString section() { return QStringLiteral("Recent File List"); }

private:
    QStringList m_entries;
};

} // namespace helixor
