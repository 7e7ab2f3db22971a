/*
 * Converts a four-part version to and from text, and forms its single number and the about-box
 * line from it.
 */
#include "shell/AppVersion.h"

#include <QStringList>

namespace helixor
{

AppVersion AppVersion::fromText(const QString &text)
{
    // Empty text fails too: it splits into one empty part that does not parse.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 4)
        return {};
    int values[4] = {0, 0, 0, 0};
    // Fewer than four parts leave the rest at 0, so "2.1" gives 2.1.0.0.
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0)
            return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

AppVersion AppVersion::current()
{
    return fromText(QStringLiteral(HELIXOR_VERSION_TEXT));
}

QString AppVersion::text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(build);
}

int AppVersion::number() const
{
    return major * 1000 + minor * 100 + patch * 10 + build;
}

QString aboutText(const AppVersion &version)
{
    return QStringLiteral("Helixor Eddy Current System, Version ") + version.text();
}

} // namespace helixor
