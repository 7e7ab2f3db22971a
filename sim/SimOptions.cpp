/*
 * Turns the simulator's command line into settings. parse walks the arguments once and takes
 * either --name=value or --name value. It hands the options BootOptions recognises to boot, and
 * range-checks every other listed option before writing it into the instrument, thread-model or
 * hand fields. helpText describes the same options to the user. After a parse, applyTo copies the
 * stream model's settings into a ThreadModel, and ringCracksOrDefault supplies the calibration
 * ring's cracks, falling back to the single crack the help names when none were given.
 */
#include "SimOptions.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

namespace helixor::sim
{

namespace
{

// Reads decimal, or hexadecimal after a 0x or 0X prefix; the whole text must parse and the value
// must lie in min..max inclusive, and out is left untouched on failure. Example: "0x200" reads as
// 512 in base 16, while "-0x10" lacks the leading prefix and so fails as a decimal.
bool toInt(const QString &text, qint64 min, qint64 max, qint64 &out)
{
    bool ok = false;
    const qint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                         ? text.mid(2).toLongLong(&ok, 16)
                         : text.toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Splits a comma list into trimmed, upper-case Latin-1 names and skips empty items, so " m, k0,,z"
// gives {M, K0, Z}; duplicates collapse in the set.
QSet<QByteArray> commandList(const QString &text)
{
    QSet<QByteArray> set;
    for (const QString &c : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        set.insert(c.trimmed().toUpper().toLatin1());
    return set;
}

} // namespace

// This text is the user's reference for the control language, the model formulas and every option
// that parse accepts, so a change to an option's name, range or default belongs in both places.
QString SimOptions::helpText()
{
    return QStringLiteral(
        "Usage: helixor-sim [OPTIONS]\n"
        "\n"
        "Simulates a Helixor XP inspection instrument on a pseudo-terminal. The\n"
        "terminal's path is printed on stdout as one line, 'helixor PATH', as soon\n"
        "as it is ready; open that path as the instrument's serial port (38400 8N1).\n"
        "SIGUSR1 unplugs the line (stdout then says 'unplugged helixor');\n"
        "SIGINT or SIGTERM ends the simulator.\n"
        "\n"
        "General:\n"
        "  --link PATH            also make a symbolic link PATH to the terminal\n"
        "  --control PATH         steer the probe by hand through a local socket at\n"
        "                         PATH (see \"The operator's hand\" below)\n"
        "  --seed N               seed of the noise generators (default 1)\n"
        "  -h, --help             this text\n"
        "  --version              program version\n"
        "\n"
        "The unit:\n"
        "  --firmware A.B.C.D     firmware version, one digit each (default 2.1.0.3)\n"
        "  --serial N             serial number 0..65535 (default 1234)\n"
        "  --probe-type N         1 standard LS, 2 standard HS, 3 magnetic HS (default 2)\n"
        "  --on-time S            powered-on seconds at start; counts up (default 360000)\n"
        "  --flash-cycles N       firmware reprogramming count (default 3)\n"
        "  --cal-registers A,B    values of J1 and J2 (default 0x1234,0x5678)\n"
        "  --oscillator N         oscillator reading for G (default 0x200)\n"
        "  --cal-date DATE        stored calibration date, YYYY-MM-DD[THH:MM:SS];\n"
        "                         without it the unit has no date stored\n"
        "\n"
        "Thread and crack model (the sample stream after \"M\"):\n"
        "  The probe starts at --start-angle and turns at --rpm revolutions per\n"
        "  minute; the stream carries 768 frames a second, so frame k is taken\n"
        "  k/768 s after \"M\". The probe's angle at time t is\n"
        "      start + 360 * rpm/60 * t   (mod 360)\n"
        "  and its thread turn is floor(|rpm/60 * t|): turn 0 is the first\n"
        "  revolution after \"M\". The application takes the first frame's angle\n"
        "  as 0, so with the default start angle a crack's angle is its angle in\n"
        "  the recorded trace.\n"
        "  Signal = base + sum of cracks + uniform noise in [-noise, +noise],\n"
        "  limited to 0..1023. A crack ANGLE:HEIGHT:WIDTH:TURNS[:FIRST] adds\n"
        "      HEIGHT * (1 + cos(2*pi*d/WIDTH)) / 2   for |d| <= WIDTH/2\n"
        "  where d is the probe angle's shorter distance to ANGLE in degrees, on\n"
        "  the thread turns FIRST .. FIRST+TURNS-1 (FIRST defaults to 0). Past\n"
        "  --thread-turns the probe is out of the thread: base and noise only.\n"
        "  With --lead-in L the first L turns are off the thread too, and the\n"
        "  thread's turn 0 (the turn cracks count from) is turn L of the stream.\n"
        "  --out-level sets the signal off the thread (a probe threaded all the\n"
        "  way into a calibration ring reads near the top of the scale).\n"
        "  Low gain (\"K1\") halves every crack; high gain (\"K0\", the default)\n"
        "  leaves them whole.\n"
        "  The position sensor reads X = cx + r*cos(angle), Y = cy - r*sin(angle),\n"
        "  so X runs cx-r .. cx+r and Y cy-r .. cy+r over a turn and the angle\n"
        "  the application derives from a calibrated range is the probe angle.\n"
        "  --rpm R                probe speed, negative for the other way (default 60)\n"
        "  --start-angle DEG      probe angle at \"M\" (default 0)\n"
        "  --thread-turns N       turns of thread (default 12)\n"
        "  --base N               signal base level (default 300)\n"
        "  --lead-in N            turns off the thread before it starts (default 0)\n"
        "  --out-level N          signal level off the thread (default: the base)\n"
        "  --noise N              noise amplitude in counts (default 3)\n"
        "  --crack SPEC           a crack, as above; repeat for more\n"
        "  --sensor-center X,Y    centre of the position sensor (default 2048,2048)\n"
        "  --sensor-radius R      radius of its circle (default 1500)\n"
        "\n"
        "The operator's hand (with --control):\n"
        "  stdout also says 'control PATH'. The probe no longer follows the\n"
        "  timetable above: it is where the hand holds it, whatever the stream does.\n"
        "  It starts in free air, still. A client connects to PATH and sends lines;\n"
        "  each line is answered with one line, 'ok', 'error TEXT' or a status.\n"
        "  A line is a program of commands separated by ';', carried out one after\n"
        "  the other; a new line replaces what the hand was doing.\n"
        "    air                    take the probe out into free air\n"
        "    ring                   put it at the mouth of the calibration ring\n"
        "    cylinder [CRACK...]    put it at the mouth of a cylinder neck with\n"
        "                           these cracks (none: a clean cylinder)\n"
        "    in [RPM]               thread in until all the way in (default 60)\n"
        "    out [RPM]              thread out until out of the thread\n"
        "    turn RPM [TURNS]       turn, negative RPM the other way; in a thread\n"
        "                           this moves the probe along it, to either end\n"
        "    stop                   stop where it is\n"
        "    status                 'status place=P depth=D turns=N angle=A rpm=R\n"
        "                           moving=0|1 motion=in|out|turn|none step=I/N'\n"
        "  air, ring and cylinder come before any motion in a line. In a thread the\n"
        "  probe advances one turn of thread per revolution: depth 0 is the mouth\n"
        "  (the thread's first turn, angle 0), 'in' ends one turn past the thread's\n"
        "  end and 'out' one turn before its start, both off the thread (the out\n"
        "  level, as in free air). Cracks are given and placed as with --crack.\n"
        "  --ring-turns N         turns of the calibration ring's thread (default 10)\n"
        "  --ring-crack SPEC      the ring's crack; repeat for more\n"
        "                         (default 90:200:10:6:2)\n"
        "  --cylinder-turns N     turns of a cylinder neck's thread (default 12)\n"
        "\n"
        "Frequency sweep (\"Z\"): the response at frequency f is\n"
        "      level - depth / (1 + ((f - resonance) / width)^2)   (+-1 jitter)\n"
        "  between the start (\"C2\") and end (\"C3\") frequencies last set.\n"
        "  --resonance HZ         (default 160000)\n"
        "  --resonance-width HZ   (default 6000)\n"
        "  --resonance-depth N    (default 500)\n"
        "  --sweep-level N        (default 900)\n"
        "  --second-resonance HZ,WIDTH,DEPTH\n"
        "                         a second dip, subtracted the same way (none)\n"
        "  --sweep-noise N        each point +-N counts at random (default 1)\n"
        "  --short-sweep N        the reply's line end follows the N-th value\n"
        "  --cut-sweep N          the reply stops after the N-th value, no line end\n"
        "  (--garbage Z sends a reply's length of random bytes without a line end)\n"
        "\n"
        "Faults (CMDS is a comma list of command names: T M A V I P O F1 D J1 J2\n"
        "G N K0 K1 C1 C2 C3 Z Y, and W R F for the guarded writes):\n"
        "  --no-reply CMDS        never answer these commands\n"
        "  --wrong-case CMDS      answer in upper case\n"
        "  --garbage CMDS         answer with garbage bytes and a line end\n"
        "  --extra-line CMD=TEXT  send TEXT and a line end right after the reply\n"
        "  --ignore CMDS          take these guarded writes and do nothing (R: the\n"
        "                         unit keeps its serial number)\n"
        "  --pieces N,MS          replies leave N bytes at a time, MS ms apart\n"
        "  --line-noise P         chance 0..1 per stream byte of being dropped or\n"
        "                         garbled\n"
        "  --probe-lost-after N   frames after the N-th carry probe status 0\n"
        "  --unplug-after N       close the terminal after N frames\n"
        "  --stall-after N        the stream falls silent after N frames\n");
}

// Returns Help or Version as soon as either flag appears, even when earlier options were already
// applied and later ones are malformed. Otherwise it stops at the first error, with its text in
// error, or returns Run once every argument is consumed.
SimOptions::Parse SimOptions::parse(const QStringList &arguments, QString &error)
{
    // The first argument is the program's own name.
    const QStringList args = arguments.mid(1);
    auto fail = [&](const QString &text) {
        error = text;
        return Parse::Error;
    };
    // The body also advances i whenever an option takes its value from the next argument.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return Parse::Help;
        if (a == QLatin1String("--version"))
            return Parse::Version;
        // Positional arguments and single-dash options other than -h are rejected here.
        if (!a.startsWith(QLatin1String("--")))
            return fail(QStringLiteral("unexpected argument '%1'").arg(a));
        // Options handled in the chain below. A name missing from this list is rejected before its
        // value is read, so every new option needs both an entry here and a branch in the chain.
        static const QStringList known = {"--link",
                                          "--control",
                                          "--ring-turns",
                                          "--ring-crack",
                                          "--cylinder-turns",
                                          "--seed",
                                          "--firmware",
                                          "--serial",
                                          "--probe-type",
                                          "--on-time",
                                          "--flash-cycles",
                                          "--cal-registers",
                                          "--oscillator",
                                          "--cal-date",
                                          "--resonance",
                                          "--resonance-width",
                                          "--resonance-depth",
                                          "--sweep-level",
                                          "--second-resonance",
                                          "--sweep-noise",
                                          "--short-sweep",
                                          "--cut-sweep",
                                          "--ignore",
                                          "--no-reply",
                                          "--wrong-case",
                                          "--garbage",
                                          "--extra-line",
                                          "--pieces",
                                          "--line-noise",
                                          "--probe-lost-after",
                                          "--unplug-after",
                                          "--stall-after",
                                          "--rpm",
                                          "--start-angle",
                                          "--thread-turns",
                                          "--base",
                                          "--lead-in",
                                          "--out-level",
                                          "--noise",
                                          "--crack",
                                          "--sensor-center",
                                          "--sensor-radius"};
        QString name = a;
        QString value;
        // Splits at the first '=', so "--extra-line=M=hi" gives the name --extra-line and the
        // value M=hi; eq > 0 simply means an '=' was found.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq > 0)
            name = a.left(eq);
        // Options that BootOptions claims are checked before the list below and are parsed by boot
        // itself; its error text passes up unchanged.
        if (BootOptions::knows(name)) {
            if (eq > 0)
                value = a.mid(eq + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return fail(QStringLiteral("option '%1' needs a value").arg(a));
            if (!boot.parse(name, value, error))
                return Parse::Error;
            continue;
        }
        if (!known.contains(name))
            return fail(QStringLiteral("unknown option '%1'").arg(name));
        // Without an '=', the next argument is taken as the value whatever it looks like. For
        // example, "--link --seed 5" sets the link path to "--seed" and then fails on "5" as an
        // unexpected argument.
        if (eq > 0) {
            value = a.mid(eq + 1);
        } else {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("option '%1' needs a value").arg(a));
            value = args[++i];
        }
        // The helpers below read value and report the same "bad value" message on failure: number
        // stores into n, pair into its two outputs and real into its target.
        qint64 n = 0;
        auto number = [&](qint64 min, qint64 max) {
            if (!toInt(value, min, max, n)) {
                error = QStringLiteral("option '%1': bad value '%2'").arg(name, value);
                return false;
            }
            return true;
        };
        auto real = [&](double &out) {
            bool ok = false;
            out = value.toDouble(&ok);
            if (!ok)
                error = QStringLiteral("option '%1': bad value '%2'").arg(name, value);
            return ok;
        };
        // Requires exactly two comma-separated parts, each trimmed and range-checked: "2048, 2048"
        // passes, while "2048" and "1,2,3" fail.
        auto pair = [&](qint64 min, qint64 max, qint64 &first, qint64 &second) {
            const QStringList parts = value.split(QLatin1Char(','));
            if (parts.size() != 2 || !toInt(parts[0].trimmed(), min, max, first) ||
                !toInt(parts[1].trimmed(), min, max, second)) {
                error = QStringLiteral("option '%1': bad value '%2'").arg(name, value);
                return false;
            }
            return true;
        };
        // Scratch outputs for pair and real, shared by the branches below.
        qint64 p1 = 0, p2 = 0;
        double d = 0;

        if (name == QLatin1String("--link")) {
            linkPath = value;
        } else if (name == QLatin1String("--control")) {
            // An empty control path is refused, whereas --link above takes its value unchecked.
            if (value.isEmpty())
                return fail(QStringLiteral("--control wants a path"));
            controlPath = value;
        } else if (name == QLatin1String("--ring-turns")) {
            if (!number(1, 1000))
                return Parse::Error;
            ringTurns = int(n);
        } else if (name == QLatin1String("--cylinder-turns")) {
            if (!number(1, 1000))
                return Parse::Error;
            cylinderTurns = int(n);
        } else if (name == QLatin1String("--ring-crack")) {
            // Crack::parse fills c and the error text; each crack is appended, so repeating the
            // option adds cracks in order.
            Crack c;
            if (!Crack::parse(value, c, error))
                return Parse::Error;
            ringCracks.append(c);
        } else if (name == QLatin1String("--seed")) {
            // The range keeps the seed within 32 bits before it is narrowed to unsigned.
            if (!number(0, 0xFFFFFFFFLL))
                return Parse::Error;
            seed = unsigned(n);
        } else if (name == QLatin1String("--firmware")) {
            static const QRegularExpression form(QStringLiteral("^[0-9]\\.[0-9]\\.[0-9]\\.[0-9]$"));
            if (!form.match(value).hasMatch())
                return fail(QStringLiteral("--firmware wants A.B.C.D with one digit each"));
            instrument.firmware = value.toLatin1();
        } else if (name == QLatin1String("--serial")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.serial = quint16(n);
        } else if (name == QLatin1String("--probe-type")) {
            if (!number(0, 0xFFFFFFFFLL))
                return Parse::Error;
            instrument.probeType = quint32(n);
        } else if (name == QLatin1String("--on-time")) {
            if (!number(0, 0xFFFFFFFFLL))
                return Parse::Error;
            instrument.onTimeSeconds = quint32(n);
        } else if (name == QLatin1String("--flash-cycles")) {
            if (!number(0, 0xFFFFFFFFLL))
                return Parse::Error;
            instrument.flashCycles = quint32(n);
        } else if (name == QLatin1String("--cal-registers")) {
            if (!pair(0, 0xFFFFFFFFLL, p1, p2))
                return Parse::Error;
            instrument.calibrationRegister1 = quint32(p1);
            instrument.calibrationRegister2 = quint32(p2);
        } else if (name == QLatin1String("--oscillator")) {
            if (!number(0, 0xFFFF))
                return Parse::Error;
            instrument.oscillator = quint16(n);
        } else if (name == QLatin1String("--cal-date")) {
            // Tries a full ISO date and time first.
            QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
            // Falls back to a bare date at midnight; if that also fails, dt stays invalid and the
            // option is refused.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
            if (!dt.isValid())
                return fail(QStringLiteral("--cal-date wants YYYY-MM-DD[THH:MM:SS]"));
            // Wall-clock time as the instrument stores it: no zone arithmetic.
            dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
            // Days are counted from this fixed epoch as a fraction of 86400000 ms, so a moment one
            // day and six hours after it is stored as 1.25.
            const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
            instrument.hasCalibrationDate = true;
            instrument.calibrationDateDays = epoch.msecsTo(dt) / 86400000.0;
        } else if (name == QLatin1String("--resonance")) {
            if (!real(instrument.resonanceHz))
                return Parse::Error;
        } else if (name == QLatin1String("--resonance-width")) {
            // The width divides the frequency offset in the sweep formula, so zero and negative
            // widths are refused.
            if (!real(d) || d <= 0)
                return fail(QStringLiteral("--resonance-width must be above 0"));
            instrument.resonanceWidthHz = d;
        } else if (name == QLatin1String("--resonance-depth")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.resonanceDepth = int(n);
        } else if (name == QLatin1String("--sweep-level")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.sweepLevel = int(n);
        } else if (name == QLatin1String("--second-resonance")) {
            // Each field is parsed only while the earlier ones succeeded. The width must be above
            // 0 and the depth within 0..65535, while the frequency may be any double.
            const QStringList parts = value.split(QLatin1Char(','));
            bool ok = parts.size() == 3;
            const double hz = ok ? parts[0].toDouble(&ok) : 0.0;
            const double width = ok ? parts[1].toDouble(&ok) : 0.0;
            const int depth = ok ? parts[2].toInt(&ok) : 0;
            if (!ok || width <= 0 || depth < 0 || depth > 65535)
                return fail(QStringLiteral("--second-resonance wants HZ,WIDTH,DEPTH"));
            instrument.secondResonanceHz = hz;
            instrument.secondResonanceWidthHz = width;
            instrument.secondResonanceDepth = depth;
        } else if (name == QLatin1String("--sweep-noise")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.sweepNoise = int(n);
        } else if (name == QLatin1String("--short-sweep")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.shortSweepAfter = int(n);
        } else if (name == QLatin1String("--cut-sweep")) {
            if (!number(0, 65535))
                return Parse::Error;
            instrument.cutSweepAfter = int(n);
        } else if (name == QLatin1String("--ignore")) {
            // Command lists accumulate across repeats, so "--no-reply M --no-reply Z" silences
            // both commands.
            instrument.ignored += commandList(value);
        } else if (name == QLatin1String("--no-reply")) {
            instrument.noReply += commandList(value);
        } else if (name == QLatin1String("--wrong-case")) {
            instrument.wrongCase += commandList(value);
        } else if (name == QLatin1String("--garbage")) {
            instrument.garbage += commandList(value);
        } else if (name == QLatin1String("--extra-line")) {
            // The first '=' splits command from text, so the text may itself contain '='. A
            // missing '=' or an empty command is refused; the command is upper-cased, while the
            // text is kept as typed.
            const qsizetype at = value.indexOf(QLatin1Char('='));
            if (at <= 0)
                return fail(QStringLiteral("--extra-line wants CMD=TEXT"));
            instrument.extraLine.insert(value.left(at).toUpper().toLatin1(),
                                        value.mid(at + 1).toLatin1());
        } else if (name == QLatin1String("--pieces")) {
            if (!pair(0, 65535, p1, p2))
                return Parse::Error;
            // PtyEndpoint::send treats a piece size of 0 as sending the bytes whole, so this
            // option requires at least 1; the delay may be 0.
            if (p1 < 1)
                return fail(QStringLiteral("--pieces wants a piece size of at least 1"));
            instrument.pieceSize = int(p1);
            instrument.pieceDelayMs = int(p2);
        } else if (name == QLatin1String("--line-noise")) {
            // Both ends of 0..1 are allowed; when the value is not a number, real's own text is
            // replaced by this message.
            if (!real(d) || d < 0 || d > 1)
                return fail(QStringLiteral("--line-noise wants a chance between 0 and 1"));
            instrument.lineNoise = d;
        } else if (name == QLatin1String("--probe-lost-after")) {
            // The frame counts accept any non-negative 64-bit value.
            if (!number(0, std::numeric_limits<qint64>::max()))
                return Parse::Error;
            instrument.probeLostAfter = n;
        } else if (name == QLatin1String("--unplug-after")) {
            if (!number(0, std::numeric_limits<qint64>::max()))
                return Parse::Error;
            instrument.unplugAfter = n;
        } else if (name == QLatin1String("--stall-after")) {
            if (!number(0, std::numeric_limits<qint64>::max()))
                return Parse::Error;
            instrument.stallAfter = n;
        } else if (name == QLatin1String("--rpm")) {
            // Any double is taken, including negative, zero or fractional speeds.
            if (!real(rpm))
                return Parse::Error;
        } else if (name == QLatin1String("--start-angle")) {
            if (!real(startAngleDeg))
                return Parse::Error;
        } else if (name == QLatin1String("--thread-turns")) {
            // Zero turns is allowed here, unlike --ring-turns and --cylinder-turns, which need at
            // least 1.
            if (!number(0, 100000))
                return Parse::Error;
            threadTurns = int(n);
        } else if (name == QLatin1String("--base")) {
            // Signal levels and noise are held to the 0..1023 scale that the help gives for the
            // signal.
            if (!number(0, 1023))
                return Parse::Error;
            baseLevel = int(n);
        } else if (name == QLatin1String("--lead-in")) {
            if (!number(0, 100000))
                return Parse::Error;
            leadInTurns = int(n);
        } else if (name == QLatin1String("--out-level")) {
            if (!number(0, 1023))
                return Parse::Error;
            outLevel = int(n);
        } else if (name == QLatin1String("--noise")) {
            if (!number(0, 1023))
                return Parse::Error;
            noise = int(n);
        } else if (name == QLatin1String("--crack")) {
            Crack c;
            if (!Crack::parse(value, c, error))
                return Parse::Error;
            cracks.append(c);
        } else if (name == QLatin1String("--sensor-center")) {
            // Centre coordinates 1..4095 and radius 1..2047 are checked separately, not against
            // each other.
            if (!pair(1, 4095, p1, p2))
                return Parse::Error;
            sensorCenterX = int(p1);
            sensorCenterY = int(p2);
        } else if (name == QLatin1String("--sensor-radius")) {
            if (!number(1, 2047))
                return Parse::Error;
            sensorRadius = int(n);
        } else {
            // Reached only by a name in the known list that has no branch above.
            return fail(QStringLiteral("unknown option '%1'").arg(name));
        }
    }
    return Parse::Run;
}

// The default matches the help's 90:200:10:6:2: angle 90 degrees, height 200 and width 10 degrees,
// on 6 turns starting at turn 2. Ring cracks that were given replace it rather than add to it.
QList<Crack> SimOptions::ringCracksOrDefault() const
{
    if (!ringCracks.isEmpty())
        return ringCracks;
    Crack c;
    c.angleDeg = 90.0;
    c.height = 200.0;
    c.widthDeg = 10.0;
    c.turns = 6;
    c.firstTurn = 2;
    return {c};
}

// Copies the stream timetable's settings. The control path, the ring and cylinder settings and the
// instrument fields are not copied here.
void SimOptions::applyTo(ThreadModel &thread) const
{
    thread.rpm = rpm;
    thread.startAngleDeg = startAngleDeg;
    thread.threadTurns = threadTurns;
    thread.leadInTurns = leadInTurns;
    thread.outLevel = outLevel;
    thread.baseLevel = baseLevel;
    thread.noise = noise;
    thread.sensorCenterX = sensorCenterX;
    thread.sensorCenterY = sensorCenterY;
    thread.sensorRadius = sensorRadius;
    thread.cracks = cracks;
}

} // namespace helixor::sim
