#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;

// One entry of a search drop-down: a name and the record it stands for.
struct QueryChoice {
    QString name;
    int id = 0;

    friend bool operator==(const QueryChoice &, const QueryChoice &) = default;
};

// What the search dialog's drop-downs offer besides "Any": the customers,
// inspectors and shops not deleted, and the manufacturer pick list.
struct InspectionQueryChoices {
    QList<QueryChoice> customers;  // by name
    QList<QueryChoice> inspectors; // by name
    QList<QueryChoice> shops;
    QStringList manufacturers; // selection values of type 1, as entered

    // Reads every list; false (error says why) when one cannot be read.
    static bool Load(CHelixorODBCDatabase &db, InspectionQueryChoices &choices,
                     QString *error = nullptr);
};

} // namespace helixor
