/*
 * Turns the --caviton command-line options into a CavitonOptions, checks each value against a
 * range and stops at the first bad one. It also works out the Iriscam's angle, either from a
 * steady rpm or from straight segments between waypoints. take walks the argument list once and
 * keeps the program name and every other argument in their order. It replaces the list only when
 * every --caviton option has been read. helpText lists the same options with the defaults that the
 * struct's initialisers hold.
 */
#include "CavitonOptions.h"

#include "devices/HelixorProtocol.h"

#include <QDateTime>

namespace helixor::sim
{

namespace
{

// Splits on commas, skips empty parts, and trims and upper-cases the rest, so " c, d0,," becomes
// {"C", "D0"}; the caller assigns the result, so a repeated option replaces the set rather than
// adding to it.
QSet<QByteArray> commandList(const QString &text)
{
    QSet<QByteArray> set;
    for (const QString &c : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        set.insert(c.trimmed().toUpper().toLatin1());
    return set;
}

// The negated form of the range test also rejects NaN, because every comparison with NaN is false;
// on failure out keeps its old value, so "70000" checked against 0..65535 returns false and leaves
// serial as it was.
bool toNumber(const QString &text, double min, double max, double &out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= min && v <= max))
        return false;
    out = v;
    return true;
}

} // namespace

QString CavitonOptions::helpText()
{
    return QStringLiteral(
        "\n"
        "The Caviton depth gauge (on a terminal of its own, stdout 'caviton PATH'):\n"
        "  --caviton              simulate the depth gauge too\n"
        "  --caviton-link PATH    also make a symbolic link PATH to its terminal\n"
        "  --caviton-firmware A.B.C.D  firmware version (default 0.0.1.2)\n"
        "  --caviton-serial N     serial number 0..65535 (default 4321)\n"
        "  --caviton-on-time S    powered-on seconds at start (default 7200)\n"
        "  --caviton-cal-date YYYY-MM-DD  stored calibration date (default none)\n"
        "  --caviton-depth I,E    depths of the internal and external probe in\n"
        "                         inches (default 0.1,0.25); \"A\" makes the present\n"
        "                         depth the zero\n"
        "  --caviton-internal-presses D,D,...  the internal probe's button is pressed\n"
        "                         once per depth (inches): the next \"C\" reports the\n"
        "                         press and \"G\" holds that depth\n"
        "  --caviton-external-presses D,D,...  the same for the external probe\n"
        "  --caviton-button       the probe button is held down (\"G\" then holds the\n"
        "                         present depth)\n"
        "  The Iriscam turns at --caviton-rpm (default 5) from 0 degrees, or follows\n"
        "  --caviton-path S:DEG,S:DEG,...: its angle S seconds after \"M\" is DEG,\n"
        "  straight between the points, still after the last. The stream carries\n"
        "  768 frames a second; frame k is taken k/768 s after \"M\". The sensor\n"
        "  reads X = cx + r*cos(angle), Y = cy - r*sin(angle).\n"
        "  --caviton-rpm R        (default 5)\n"
        "  --caviton-path LIST    as above\n"
        "  --caviton-sensor-center X,Y  (default 2048,2048)\n"
        "  --caviton-sensor-radius R    (default 1000)\n"
        "  Faults:\n"
        "  --caviton-no-reply CMDS      never answer these commands (C,D0,V ...)\n"
        "  --caviton-garbage CMDS       answer with a line of garbage\n"
        "  --caviton-probe-lost-after N frames after the N-th carry probe status 0\n"
        "  --caviton-stall-after N      the stream falls silent after N frames\n"
        "  --caviton-unplug-after N     close the terminal after N frames\n");
}

// Only --caviton and --caviton-button stand alone; every other --caviton-* option takes the next
// argument as its value. On an error the function returns at once and arguments keep everything,
// although fields set by earlier options stay set.
bool CavitonOptions::take(QStringList &arguments, QString &error)
{
    QStringList rest;
    // The first argument is kept unread as the program name, so a program name starting with
    // --caviton is never taken for an option.
    if (!arguments.isEmpty())
        rest.append(arguments.first());
    auto bad = [&](const QString &option, const QString &value) {
        error = QStringLiteral("bad value '%1' for %2").arg(value, option);
        return false;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        // Anything starting with --caviton that matches no known name, such as "--cavitonx",
        // reaches the value check below and then the unknown-option error.
        if (!a.startsWith(QLatin1String("--caviton"))) {
            rest.append(a);
            continue;
        }
        if (a == QLatin1String("--caviton")) {
            enabled = true;
            continue;
        }
        if (a == QLatin1String("--caviton-button")) {
            buttonPressed = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        const QString v = arguments[++i];
        // Giving any valued option switches the gauge on, so "--caviton-serial 5" alone is enough;
        // this happens before the value is checked.
        enabled = true;
        double n = 0;
        if (a == QLatin1String("--caviton-link")) {
            linkPath = v;
        } else if (a == QLatin1String("--caviton-firmware")) {
            if (!protocol::parseFirmwareVersion(v.toLatin1()))
                return bad(a, v);
            firmware = v.toLatin1();
        } else if (a == QLatin1String("--caviton-serial")) {
            if (!toNumber(v, 0, 65535, n))
                return bad(a, v);
            serial = quint16(n);
        } else if (a == QLatin1String("--caviton-on-time")) {
            // 4294967295 is the largest quint32, so the cast cannot overflow; a fractional value
            // is truncated.
            if (!toNumber(v, 0, 4294967295.0, n))
                return bad(a, v);
            onTimeSeconds = quint32(n);
        } else if (a == QLatin1String("--caviton-cal-date")) {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                return bad(a, v);
            hasCalibrationDate = true;
            // Counts days from 1899-12-30, so 1900-01-01 is stored as 2.0.
            calibrationDateDays = double(QDate(1899, 12, 30).daysTo(d));
        } else if (a == QLatin1String("--caviton-depth")) {
            const QStringList p = v.split(QLatin1Char(','));
            if (p.size() != 2 || !toNumber(p[0], -100, 100, internalDepth) ||
                !toNumber(p[1], -100, 100, externalDepth))
                return bad(a, v);
        } else if (a == QLatin1String("--caviton-internal-presses") ||
                   a == QLatin1String("--caviton-external-presses")) {
            // The option's name picks the list, 0 for internal and 1 for external; clearing it
            // first makes a repeated option replace the earlier depths. Empty parts are not
            // skipped, so "0.1,,0.2" fails.
            QList<double> &list = presses[a.contains(QLatin1String("external")) ? 1 : 0];
            list.clear();
            for (const QString &part : v.split(QLatin1Char(','))) {
                if (!toNumber(part, -100, 100, n))
                    return bad(a, v);
                list.append(n);
            }
        } else if (a == QLatin1String("--caviton-rpm")) {
            // A negative rpm turns the other way: angleAt then returns falling, negative angles.
            if (!toNumber(v, -600, 600, rpm))
                return bad(a, v);
        } else if (a == QLatin1String("--caviton-path")) {
            path.clear();
            // Each point is SECONDS:DEGREES, and the seconds must rise strictly, so
            // "0:0,2:90,2:180" fails at its third point. This also keeps angleAt from ever
            // dividing by zero.
            for (const QString &point : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList p = point.split(QLatin1Char(':'));
                Waypoint w;
                if (p.size() != 2 || !toNumber(p[0], 0, 1e6, w.seconds) ||
                    !toNumber(p[1], -1e6, 1e6, w.degrees) ||
                    (!path.isEmpty() && w.seconds <= path.last().seconds))
                    return bad(a, v);
                path.append(w);
            }
            // Empty parts are skipped, so a value made only of commas leaves no points and is
            // refused.
            if (path.isEmpty())
                return bad(a, v);
        } else if (a == QLatin1String("--caviton-sensor-center")) {
            const QStringList p = v.split(QLatin1Char(','));
            double x = 0, y = 0;
            if (p.size() != 2 || !toNumber(p[0], 1, 4095, x) || !toNumber(p[1], 1, 4095, y))
                return bad(a, v);
            // The ranges 1..4095 are checked before the cast, which truncates: "100.7" becomes
            // 100.
            sensorCenterX = int(x);
            sensorCenterY = int(y);
        } else if (a == QLatin1String("--caviton-sensor-radius")) {
            if (!toNumber(v, 0, 2047, n))
                return bad(a, v);
            sensorRadius = int(n);
        } else if (a == QLatin1String("--caviton-no-reply")) {
            noReply = commandList(v);
        } else if (a == QLatin1String("--caviton-garbage")) {
            garbage = commandList(v);
        } else if (a == QLatin1String("--caviton-probe-lost-after")) {
            // The header's default of -1 switches a fault off; any value accepted here is 0 or
            // more and switches it on.
            if (!toNumber(v, 0, 1e12, n))
                return bad(a, v);
            probeLostAfter = qint64(n);
        } else if (a == QLatin1String("--caviton-stall-after")) {
            if (!toNumber(v, 0, 1e12, n))
                return bad(a, v);
            stallAfter = qint64(n);
        } else if (a == QLatin1String("--caviton-unplug-after")) {
            if (!toNumber(v, 0, 1e12, n))
                return bad(a, v);
            unplugAfter = qint64(n);
        } else {
            error = QStringLiteral("unknown option '%1'").arg(a);
            return false;
        }
    }
    // Only the arguments that are not --caviton options remain for the instrument's parser.
    arguments = rest;
    return true;
}

// Without waypoints the angle grows without wrapping at 360*rpm/60 degrees a second: rpm 5 gives
// 30 degrees a second, so 2 s gives 60. With waypoints, times up to the first point hold its angle
// and times after the last hold the last angle. A time in between is interpolated in a straight
// line: for path 0:0,4:180, 1 s gives 0 + 180*1/4 = 45 degrees.
double CavitonOptions::angleAt(double seconds) const
{
    if (path.isEmpty())
        return 360.0 * rpm / 60.0 * seconds;
    if (seconds <= path.first().seconds)
        return path.first().degrees;
    for (int i = 1; i < path.size(); ++i) {
        const Waypoint &a = path[i - 1];
        const Waypoint &b = path[i];
        if (seconds <= b.seconds)
            return a.degrees +
                   (b.degrees - a.degrees) * (seconds - a.seconds) / (b.seconds - a.seconds);
    }
    return path.last().degrees;
}

} // namespace helixor::sim
