#pragma once

#include <QString>

namespace helixor
{

// The program's file version a.b.c.d.
struct AppVersion {
    int major = 0, minor = 0, patch = 0, build = 0;

    // Parses "a.b.c.d"; missing parts are 0, anything unreadable gives 0.0.0.0.
    static AppVersion fromText(const QString &text);
    static AppVersion current(); // the version this program was built as

    QString text() const; // "%d.%d.%d.%d"
    int number() const;   // a*1000 + b*100 + c*10 + d
};

// "Helixor Eddy Current System, Version " + the version text.
QString aboutText(const AppVersion &version);

} // namespace helixor
