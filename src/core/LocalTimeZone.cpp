/*
 * Sets TZ to the system zone file when TZ is unset and that file exists, then reloads the C
 * library's zone.
 */
#include "core/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace helixor
{

void pinLocalTimeZone()
{
#ifdef Q_OS_UNIX
    static const char kSystemZone[] = "/etc/localtime";
    if (!qEnvironmentVariableIsEmpty("TZ") || !QFileInfo::exists(QLatin1String(kSystemZone)))
        return;
    qputenv("TZ", QByteArray(":") + kSystemZone);
    ::tzset();
#endif
}

} // namespace helixor
