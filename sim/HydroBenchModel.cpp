/*
 * Simulates a hydrostatic test bench: a pressure gauge and up to four jacket scales, all built
 * from one script and one clock. Each "TA*" sent to the gauge raises the clock's step and is
 * answered with the scripted pressure. Each scale answers "P\r" with its jacket's expansion at
 * that step minus its tare, tares on "T\r" and identifies itself on "I". Scripted faults silence,
 * garble or unplug a device from a given gauge step or scale reading on. The options come from
 * --hydro-* arguments or from a script file of the same names.
 */
#include "HydroBenchModel.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace helixor::sim
{

namespace
{

// Formats with a fixed number of decimals and pads on the left with spaces up to width, never
// cutting a longer value: fixed(5050, 8, 1) gives "  5050.0".
QByteArray fixed(double value, int width, int decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QByteArray s(buf, r.ptr - buf);
    if (s.size() < width)
        s.prepend(QByteArray(width - s.size(), ' '));
    return s;
}

// No number at all, and the right length: it must be the reading that is refused.
const QByteArray kGaugeGarbage("%&*#garbage!\r\n");
const QByteArray kScaleGarbage("\x02??#~garbage\r\n");

// The C locale makes "." the decimal point whatever the system locale is; infinities and NaN are
// refused.
bool number(const QString &text, double &v)
{
    bool ok = false;
    v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v);
}

bool integer(const QString &text, int lo, int hi, int &v)
{
    bool ok = false;
    v = text.trimmed().toInt(&ok);
    return ok && v >= lo && v <= hi;
}

// The text is KIND or KIND@STEP, and the step defaults to 0, so "garbage" acts from the first
// reading and "unplug@10" from step 10 on. Any other kind, or a step outside 0..1000000, is
// refused.
bool parseFault(const QString &text, HydroFault &f)
{
    const QStringList parts = text.split(QLatin1Char('@'));
    const QString kind = parts[0].trimmed();
    if (kind == QLatin1String("no-reply"))
        f.kind = HydroFault::Kind::NoReply;
    else if (kind == QLatin1String("garbage"))
        f.kind = HydroFault::Kind::Garbage;
    else if (kind == QLatin1String("unplug"))
        f.kind = HydroFault::Kind::Unplug;
    else
        return false;
    f.fromStep = 0;
    return parts.size() == 1 || (parts.size() == 2 && integer(parts[1], 0, 1000000, f.fromStep));
}

bool active(const HydroFault &f, int step)
{
    // A fault of kind None is never active, whatever its step.
    return f.kind != HydroFault::Kind::None && step >= f.fromStep;
}

} // namespace

QByteArray hydroPressureReply(double psi)
{
    return fixed(psi, 8, 1) + " psi\r\n";
}

QByteArray hydroWeightReply(double weight, bool stable)
{
    // The sign is written on its own and the magnitude is padded. The stable mark is "ST " or
    // three spaces, so every reply has the same length: 12.3, stable, gives "SCALE +     12.3 ST
    // \r\n".
    return QByteArray("SCALE ") + (weight < 0 ? '-' : '+') + ' ' + fixed(std::fabs(weight), 8, 1) +
           ' ' + (stable ? "ST " : "   ") + "\r\n";
}

// The ramp rises in equal parts and ends at the peak: with peak 5050 and ramp 5, step 0 gives 1010
// and step 4 gives 5050. The hold then loses leak per step, never going below 0. intoDump starts
// at 1, so with dump 2 the first dump step gives half the held pressure and the next gives 0, as
// does every later step.
double HydroBenchScript::pressureAt(int step) const
{
    if (step < 0)
        return 0.0; // before the first reading: the test has not begun
    if (step < rampSteps)
        return peak * (step + 1) / std::max(rampSteps, 1);
    const int intoHold = step - rampSteps;
    const double held = peak - leak * intoHold;
    if (intoHold < holdSteps)
        return std::max(held, 0.0);
    const double atDump = std::max(peak - leak * holdSteps, 0.0);
    const int intoDump = intoHold - holdSteps + 1;
    if (intoDump >= dumpSteps)
        return 0.0;
    return atDump * (dumpSteps - intoDump) / dumpSteps;
}

double HydroBenchScript::expansionAt(int jacket, int step) const
{
    const Jacket &j = jackets[jacket];
    if (step < 0)
        return 0.0;
    const double p = pressureAt(step);
    // share is the fraction of the peak now applied, and 0 when the peak is 0.
    const double share = peak > 0 ? p / peak : 0.0;
    // On the way up everything stretches with the pressure; once the cylinder
    // has been at full pressure its permanent part stays.
    if (step < rampSteps)
        return j.total * share;
    // After the ramp, the elastic part follows the pressure while the permanent part stays. With
    // total 100 and permanent 2, the hold gives 100 and after the dump gives 2.
    return j.permanent + (j.total - j.permanent) * share;
}

bool HydroBenchScript::stableAt(int jacket, int step) const
{
    if (jackets[jacket].neverSettles)
        return false;
    // The pressure moves in the ramp and the dump; the scale settles a while after.
    const int holdStart = rampSteps;
    // With ramp 5, hold 40, dump 2, settle 2 and no leak, dumpEnd is 46. Steps up to 6 are
    // unstable, 7 to 44 stable, 45 to 47 unstable, and 48 on stable. Any leak makes the whole hold
    // unstable.
    const int dumpEnd = rampSteps + holdSteps + dumpSteps - 1;
    if (step < holdStart + settleSteps)
        return false;
    if (leak > 0 && step < rampSteps + holdSteps)
        return false;
    if (step >= rampSteps + holdSteps && step < dumpEnd + settleSteps)
        return false;
    return true;
}

QString HydroBenchScript::helpText()
{
    return QStringLiteral(
        "\nHydro bench (a pressure gauge and up to four jacket scales, each on its own\n"
        "terminal; steps are gauge readings, one a second in a test):\n"
        "  --hydro                enable the bench\n"
        "  --hydro-scales N       scales 1 to 4 (default 4)\n"
        "  --hydro-peak PSI       pressure at the end of the ramp (default 5050)\n"
        "  --hydro-ramp N         steps of the ramp (default 5)\n"
        "  --hydro-hold N         steps at the peak before the dump (default 40)\n"
        "  --hydro-leak PSI       pressure lost per step while holding (default 0)\n"
        "  --hydro-dump N         steps of the dump (default 2)\n"
        "  --hydro-settle N       steps a scale takes to settle (default 2)\n"
        "  --hydro-jacket N=TOTAL,PERMANENT[,unsettled]\n"
        "                         jacket N's expansions in cc; unsettled: never stable\n"
        "  --hydro-fault DEV=KIND[@STEP]\n"
        "                         DEV gauge or scaleN, KIND no-reply, garbage or unplug,\n"
        "                         from reading STEP on (default 0)\n"
        "  --hydro-script FILE    more of these options, one 'name value' a line\n"
        "                         (name without --hydro-; # starts a comment)\n");
}

// Any --hydro-* name switches the bench on, even one whose value is then refused. Every value is
// checked before it is used, but a jacket's total is stored before its permanent part has been
// checked.
bool HydroBenchScript::parse(const QString &name, const QString &value, QString &error)
{
    auto bad = [&] {
        error = QStringLiteral("bad value '%1' for --hydro-%2").arg(value, name);
        return false;
    };
    int n = 0;
    double v = 0;
    enabled = true;
    if (name == QLatin1String("scales")) {
        if (!integer(value, 1, kMaxScales, scales))
            return bad();
    } else if (name == QLatin1String("peak")) {
        if (!number(value, peak) || peak < 0)
            return bad();
    } else if (name == QLatin1String("ramp")) {
        if (!integer(value, 1, 100000, rampSteps))
            return bad();
    } else if (name == QLatin1String("hold")) {
        if (!integer(value, 0, 100000, holdSteps))
            return bad();
    } else if (name == QLatin1String("leak")) {
        if (!number(value, leak) || leak < 0)
            return bad();
    } else if (name == QLatin1String("dump")) {
        if (!integer(value, 1, 100000, dumpSteps))
            return bad();
    } else if (name == QLatin1String("settle")) {
        if (!integer(value, 0, 100000, settleSteps))
            return bad();
    } else if (name == QLatin1String("jacket")) {
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq < 0 || !integer(value.left(eq), 1, kMaxScales, n))
            return bad();
        const QStringList parts = value.mid(eq + 1).split(QLatin1Char(','));
        // Jackets are numbered from 1 in the option and from 0 in the array.
        Jacket &j = jackets[n - 1];
        if (parts.size() < 2 || parts.size() > 3 || !number(parts[0], j.total) ||
            !number(parts[1], v))
            return bad();
        j.permanent = v;
        if (parts.size() == 3) {
            if (parts[2].trimmed() != QLatin1String("unsettled"))
                return bad();
            j.neverSettles = true;
        }
    } else if (name == QLatin1String("fault")) {
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq < 0)
            return bad();
        const QString dev = value.left(eq).trimmed();
        HydroFault f;
        if (!parseFault(value.mid(eq + 1), f))
            return bad();
        // A fault is named for "gauge" or "scaleN", with N from 1 to kMaxScales; it replaces any
        // fault given before for that device.
        if (dev == QLatin1String("gauge"))
            gaugeFault = f;
        else if (dev.startsWith(QLatin1String("scale")) && integer(dev.mid(5), 1, kMaxScales, n))
            jackets[n - 1].fault = f;
        else
            return bad();
    } else if (name == QLatin1String("script")) {
        return readScript(value, error);
    } else {
        error = QStringLiteral("unknown option '--hydro-%1'").arg(name);
        return false;
    }
    return true;
}

// The file must open and hold at most 64 KiB. Each line loses everything from '#' on and is then
// read as a name before the first space and a value after it, so "peak 5050 # psi" sets the peak.
// A script that names another script is refused, so reading can never loop. The bench is switched
// on even when the script holds no options.
bool HydroBenchScript::readScript(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > 64 * 1024) {
        error = QStringLiteral("%1: the script is too long").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // A line without a space becomes a name with an empty value, which every option except a
        // fault or jacket with special text then refuses.
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QLatin1Char(' '), 1).trimmed();
        if (name == QLatin1String("script")) {
            error = QStringLiteral("%1: a script cannot name another script").arg(path);
            return false;
        }
        if (!parse(name, value, error))
            return false;
    }
    enabled = true;
    return true;
}

// Both "--hydro-peak=5050" and "--hydro-peak 5050" are accepted; the first argument is kept as the
// program name. An argument such as "--hydrox", which starts with --hydro but not --hydro-, is
// passed on untouched.
bool HydroBenchScript::take(QStringList &arguments, QString &error)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (i == 0 || !a.startsWith(QLatin1String("--hydro"))) {
            rest << a;
            continue;
        }
        if (a == QLatin1String("--hydro")) {
            enabled = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--hydro-"))) {
            rest << a;
            continue;
        }
        // Drops the 8 characters of "--hydro-".
        QString name = a.mid(8);
        QString value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = QStringLiteral("option '%1' needs a value").arg(a);
            return false;
        }
        if (!parse(name, value, error))
            return false;
    }
    arguments = rest;
    return true;
}

HydroGaugeDevice::HydroGaugeDevice(const HydroBenchScript &script, HydroBenchClock &clock)
    : m_script(script), m_clock(clock)
{
}

// Bytes build up until a "TA*" appears anywhere, and everything before it is discarded. When none
// is found, the last two bytes are kept, so a request split as "xxTA" and "*" is still found. The
// step is raised before the fault check, so a silenced or garbled reading still uses up its step.
// An unplug fault stops reading at once, and the rest of the input is left unread.
void HydroGaugeDevice::receive(const QByteArray &bytes, qint64 nowMs)
{
    m_in += bytes;
    for (;;) {
        const qsizetype at = m_in.indexOf("TA*");
        if (at < 0) {
            // Keep only what could still start a command.
            if (m_in.size() > 2)
                m_in = m_in.right(2);
            return;
        }
        m_in.remove(0, at + 3);
        ++m_clock.step;
        const HydroFault &f = m_script.gaugeFault;
        if (active(f, m_clock.step)) {
            if (f.kind == HydroFault::Kind::Unplug) {
                m_unplug = true;
                return;
            }
            if (f.kind == HydroFault::Kind::Garbage)
                line().send(kGaugeGarbage, nowMs);
            continue;
        }
        line().send(hydroPressureReply(m_script.pressureAt(m_clock.step)), nowMs);
    }
}

bool HydroGaugeDevice::tick(qint64)
{
    // Returns false from the moment an unplug fault has fired, and on every later tick.
    return !m_unplug;
}

HydroScaleDevice::HydroScaleDevice(const HydroBenchScript &script, const HydroBenchClock &clock,
                                   int jacket)
    : m_script(script), m_clock(clock), m_jacket(jacket)
{
}

double HydroScaleDevice::weight() const
{
    // The reading is the jacket's expansion at the clock's step, measured from the last tare.
    return m_script.expansionAt(m_jacket, m_clock.step) - m_zero;
}

void HydroScaleDevice::receive(const QByteArray &bytes, qint64 nowMs)
{
    m_in += bytes;
    const HydroFault &f = m_script.jackets[m_jacket].fault;
    // Commands are taken from the front of the buffer. A lone "P" or "T" waits for the rest of its
    // command. Any other byte that starts no command is dropped on its own, so "PX" loses its "P"
    // and then its "X".
    while (!m_in.isEmpty()) {
        if (m_in.startsWith("P\r")) {
            m_in.remove(0, 2);
            // Scale faults count this scale's own readings, not the gauge's steps, and a faulted
            // reading still counts: "garbage@3" garbles the fourth "P" and every later one.
            const int reading = m_readings++;
            if (active(f, reading)) {
                if (f.kind == HydroFault::Kind::Unplug) {
                    m_unplug = true;
                    return;
                }
                if (f.kind == HydroFault::Kind::Garbage)
                    line().send(kScaleGarbage, nowMs);
                continue;
            }
            // A reading rounds to the scale's tenth of a gram.
            const double w = std::round(weight() * 10) / 10;
            line().send(hydroWeightReply(w, m_script.stableAt(m_jacket, m_clock.current())), nowMs);
        } else if (m_in.startsWith("T\r")) {
            m_in.remove(0, 2);
            m_zero = m_script.expansionAt(m_jacket, m_clock.step);
        } else if (m_in.startsWith("I")) {
            m_in.remove(0, 1);
            // The identity reply is held back while any fault of this scale is active, garbage
            // included, counted at the next reading's index.
            if (!active(f, m_readings))
                line().send(QByteArrayLiteral("HX-SCALE ") + QByteArray::number(m_jacket + 1) +
                                " 1.0\r\n",
                            nowMs);
        } else if (m_in == "P" || m_in == "T") {
            return; // the rest of the command is on its way
        } else {
            m_in.remove(0, 1);
        }
    }
}

bool HydroScaleDevice::tick(qint64)
{
    return !m_unplug;
}

// Returns no devices when the bench is off; otherwise the gauge comes first, then one scale for
// each jacket from index 0 up to scales - 1.
std::vector<std::unique_ptr<SimDevice>> makeHydroBench(const HydroBenchScript &script,
                                                       HydroBenchClock &clock)
{
    std::vector<std::unique_ptr<SimDevice>> out;
    if (!script.enabled)
        return out;
    out.push_back(std::make_unique<HydroGaugeDevice>(script, clock));
    for (int j = 0; j < script.scales; ++j)
        out.push_back(std::make_unique<HydroScaleDevice>(script, clock, j));
    return out;
}

} // namespace helixor::sim
