#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

struct SelectionValueRow {
    qint64 id = -1; // -1: an entry added in the list and not yet stored
    QString text;
    bool operator==(const SelectionValueRow &) const = default;
};

// The logic of "Additional Selection Values" (CSelectionValuesPropSheet): one page per value
// type; the predefined manufacturers can be neither changed nor deleted.
class CSelectionValueEditor
{
public:
    struct Page {
        QString title;
        int valueType;
    };
    // In the sheet's order; the steel-cylinder form adds its four pages.
    static QList<Page> pages(bool steelCylinderForm);
    static const QStringList &predefinedManufacturers();
    static constexpr int kManufacturers = 1;
    static QString newValueText() { return QStringLiteral("New Value"); }

    CSelectionValueEditor(CHelixorODBCDatabase *db, Prompter &prompter);

    QList<SelectionValueRow> rows(int valueType) const;
    // Edit: false (after a message) when the entry may not be changed.
    bool canEdit(int valueType, const QString &text) const;
    // The end of an edit: the entry's ID (new for an entry not yet stored), or -1 after a
    // message when the text is refused.
    qint64 finishEdit(int valueType, const SelectionValueRow &row, const QString &newText);
    // Deletes the rows; a predefined manufacturer among them stops the deletion before any row
    // is deleted.
    bool remove(int valueType, const QList<SelectionValueRow> &rows);

private:
    bool isPredefined(int valueType, const QString &text) const;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
};

} // namespace helixor
