// helixor-cli hydro: the hydro bench without windows: a whole test of the
// loaded cylinders, and the scales read and zeroed as the scale test does.

#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"

#include "core/MonotonicClock.h"
#include "core/StreamPrompter.h"
#include "hydro/HydroBench.h"
#include "hydro/HydroPeople.h"
#include "hydro/HydroTestRun.h"
#include "hydro/HydroTestSession.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <csignal>

namespace helixor::cli
{

namespace
{

const char kUsage[] =
    "Usage: helixor-cli hydro test [--gauge PATH] [--scale N=PATH]... --jacket N:SERIAL...\n"
    "                              --operator NAME --supervisor NAME [--hold S]\n"
    "                              [--no-extended] [--no-store] [--json]\n"
    "                              [--file PATH | --dsn NAME]\n"
    "       helixor-cli hydro scales [--scale N=PATH]... [--readings K] [--json]\n";

const char kDescription[] =
    "Runs the hydro bench as the hydro test windows do, in real time, one reading\n"
    "a second. Ports default to the DataPortHydroPressureGauge and\n"
    "DataPortHydroScaleN settings; jackets are numbered 1 to 4 and only the\n"
    "jackets given with --scale are used when any is given.\n\n"
    "  test      loads each SERIAL from the shop database into jacket N with the\n"
    "            checks of the preparation window, zeroes the scales and runs the\n"
    "            test: pressurise to the target, hold, dump. Prints each jacket's\n"
    "            figures and code and stores them like the window (not with\n"
    "            --no-store). The operator and supervisor are inspectors by name;\n"
    "            a name not yet in the database is added. Ctrl+C aborts the test.\n"
    "  scales    zeroes every scale, waits a second, then prints K readings of\n"
    "            each (default 1)\n";

// Set only by onInterrupt. The volatile sig_atomic_t type makes the write from the signal handler
// and the read in the test loop well defined. Nothing resets it, so once Ctrl+C is pressed it
// stays set for the rest of the process.
volatile std::sig_atomic_t g_abort = 0;
// The handler only sets the flag; the test loop checks it once per tick and does the real work
// there.
void onInterrupt(int)
{
    g_abort = 1;
}

// "N=PATH" of --scale, "N:SERIAL" of --jacket; jacket is 0-based.
bool jacketValue(const QString &text, QChar separator, int &jacket, QString &value)
{
    // The separator must have at least one character before it, so "=x" fails because at is 0.
    // Example: "2=/dev/ttyUSB1" gives jacket 1 and value "/dev/ttyUSB1", while "3:" fails because
    // nothing follows the separator.
    const qsizetype at = text.indexOf(separator);
    bool ok = false;
    // When the separator is missing (at is -1) or comes first (at is 0), toInt is never called and
    // ok stays false, so the check below rejects the text.
    const int n = at > 0 ? text.left(at).toInt(&ok) : 0;
    // N runs from 1 to HydroBench::kJackets and is stored 0-based, so "1:..." means jacket index
    // 0.
    if (!ok || n < 1 || n > HydroBench::kJackets || at + 1 >= text.size())
        return false;
    jacket = n - 1;
    value = text.mid(at + 1);
    return true;
}

// Ports from the settings, then the paths of the command line; with any
// --scale only those scales are in use.
int setUpBench(const CommandLine &cl, HydroBench &bench, QTextStream &err)
{
    SettingsStore settings;
    // The ports from the settings are applied first, so --gauge and --scale paths given on the
    // command line override them.
    bench.applySettings(PortSettings::load(settings));
    if (cl.isSet(QStringLiteral("gauge")))
        bench.gauge().SetDevicePath(cl.value(QStringLiteral("gauge")));
    const QStringList scales = cl.values(QStringLiteral("scale"));
    if (!scales.isEmpty()) {
        // Each --scale sets the bit of its jacket: --scale 1=A --scale 3=B gives the mask 0b101,
        // which is 5. Naming the same jacket twice keeps the last path and still sets only one
        // bit.
        int mask = 0;
        for (const QString &s : scales) {
            int j = 0;
            QString path;
            if (!jacketValue(s, QLatin1Char('='), j, path))
                return cl.usageError(err, QStringLiteral("--scale wants N=PATH, N 1 to 4"));
            bench.scale(j).SetDevicePath(path);
            mask |= 1 << j;
        }
        // Without any --scale, setEnableMask is not called here, and the bench keeps the enable
        // mask it already had.
        bench.setEnableMask(mask);
    }
    return CommandLine::GoOn;
}

// The timestamp on each text line of the scales action, written month/day/year with a 24-hour
// clock.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

int scalesCommand(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    StreamPrompter prompter(err, cl.prefix());
    HydroBench bench(prompter);
    const int usage = setUpBench(cl, bench, err);
    if (usage != CommandLine::GoOn)
        return usage;
    bool ok = false;
    // The comma expression sets ok to true when --readings is absent, so the count defaults to 1.
    // A count of 0 is accepted: the scales are still tared, and no reading is taken.
    const int readings = cl.isSet(QStringLiteral("readings"))
                             ? cl.value(QStringLiteral("readings")).toInt(&ok)
                             : (ok = true, 1);
    if (!ok || readings < 0)
        return cl.usageError(err, QStringLiteral("--readings wants a count"));
    const bool json = cl.isSet(QStringLiteral("json"));
    QJsonArray list;
    // Each enabled scale is tared in jacket order, with a one-second pause after each one. The
    // first failed tare ends the command with status 1 before any weight is read.
    for (int j = 0; j < HydroBench::kJackets; ++j) {
        if (!bench.jacketEnabled(j))
            continue;
        if (!bench.scale(j).Tare()) {
            err << cl.prefix() << QStringLiteral("Error setting zero on scale %1.").arg(j + 1)
                << '\n';
            return ExitFailure;
        }
        if (!json)
            out << QStringLiteral("Time: %1, Scale# %2, Tare Completed.\n").arg(now()).arg(j + 1);
        // The pause also follows the last tare, so the first reading comes at least a second after
        // it.
        sleepMs(1000);
    }
    // Each round reads every enabled scale once. Rounds are one second apart, and there is no wait
    // after the last round.
    for (int k = 0; k < readings; ++k) {
        for (int j = 0; j < HydroBench::kJackets; ++j) {
            if (!bench.jacketEnabled(j))
                continue;
            double w = 0.0;
            bool stable = false;
            // A failed read ends the command at once. In JSON mode the readings gathered so far
            // are not printed, because the array is written only at the end.
            if (!bench.scale(j).ReadWeight(w, stable)) {
                err << cl.prefix() << QStringLiteral("Error reading data from scale %1.").arg(j + 1)
                    << '\n';
                return ExitFailure;
            }
            if (json)
                list.append(QJsonObject{{QStringLiteral("scale"), j + 1},
                                        {QStringLiteral("weight"), w},
                                        {QStringLiteral("stable"), stable}});
            else
                out << QStringLiteral("Time: %1, Scale# %2, Weight: %3, Stability: %4\n")
                           .arg(now())
                           .arg(j + 1)
                           .arg(formatFixed(w, 1))
                           .arg(stable ? 1 : 0);
        }
        if (k + 1 < readings)
            sleepMs(1000);
    }
    // In JSON mode all readings of all rounds go into a single object written after the loops.
    // With --readings 0 that object holds an empty array.
    if (json)
        writeJsonLine(out, QJsonObject{{QStringLiteral("readings"), list}});
    return ExitOk;
}

// The steps run in this order: arguments, database options, bench ports, database, inspectors,
// cylinders, test options, PrepareTest, the timed run, Evaluate, then output and storing. A usage
// error in --scale or --hold is found only when its step is reached.
int testCommand(const CommandLine &cl, QTextStream &out, QTextStream &err)
{
    const QStringList jackets = cl.values(QStringLiteral("jacket"));
    const QString operatorName = cl.value(QStringLiteral("operator")).trimmed();
    const QString supervisorName = cl.value(QStringLiteral("supervisor")).trimmed();
    if (jackets.isEmpty())
        return cl.usageError(err, QStringLiteral("give at least one --jacket N:SERIAL"));
    // The names were trimmed, so a name made only of spaces counts as missing.
    if (operatorName.isEmpty() || supervisorName.isEmpty())
        return cl.usageError(err, QStringLiteral("--operator and --supervisor are required"));
    // The loads are kept in the order the --jacket options were given, and LoadCylinder is called
    // in that same order below.
    QList<QPair<int, QString>> loads;
    for (const QString &j : jackets) {
        int jacket = 0;
        QString serial;
        if (!jacketValue(j, QLatin1Char(':'), jacket, serial))
            return cl.usageError(err, QStringLiteral("--jacket wants N:SERIAL, N 1 to 4"));
        loads.append({jacket, serial});
    }
    QString dsn, file;
    int usage = databaseOptions(cl, err, dsn, file);
    if (usage != CommandLine::GoOn)
        return usage;

    StreamPrompter prompter(err, cl.prefix());
    HydroBench bench(prompter);
    usage = setUpBench(cl, bench, err);
    if (usage != CommandLine::GoOn)
        return usage;
    SettingsStore settings;
    CHelixorODBCDatabase db(settings, prompter);
    if (!openShopDatabase(db, file, dsn, false, cl, err))
        return ExitFailure;
    HydroTestPeople people{operatorName, hydroInspectorId(db, operatorName), supervisorName,
                           hydroInspectorId(db, supervisorName)};
    // An id of zero or less from hydroInspectorId for either person is taken as failure, and the
    // test does not start.
    if (people.operatorId <= 0 || people.supervisorId <= 0) {
        err << cl.prefix() << "the inspectors could not be read or added\n";
        return ExitFailure;
    }
    HydroTestSession session(&db, settings, bench, prompter, people);
    // The first cylinder that fails to load ends the command with status 1, before any scale is
    // zeroed or any pressure is applied.
    for (const auto &[jacket, serial] : loads) {
        if (!session.LoadCylinder(jacket, serial))
            return ExitFailure;
    }
    // --no-extended and --hold are applied after the cylinders are loaded and before PrepareTest
    // fills in parameters, so they affect the test that is prepared.
    if (cl.isSet(QStringLiteral("no-extended")))
        session.setExtendedMode(false);
    if (cl.isSet(QStringLiteral("hold"))) {
        bool ok = false;
        const double hold = cl.value(QStringLiteral("hold")).toDouble(&ok);
        // A negative or non-numeric hold is a usage error, but it is found only after the database
        // is open and the cylinders are loaded.
        if (!ok || hold < 0)
            return cl.usageError(err, QStringLiteral("--hold wants seconds"));
        session.setHoldTime(hold);
    }
    HydroTestParameters parameters;
    if (!session.PrepareTest(parameters))
        return ExitFailure;
    const bool json = cl.isSet(QStringLiteral("json"));

    HydroTestRun run(bench, prompter, parameters);
    std::signal(SIGINT, onInterrupt);
    QString lastStatus;
    // When Open fails, the loop is skipped, but PressButton and Evaluate below still run, so the
    // session still receives a Cancelled or Failed outcome.
    if (run.Open()) {
        // next is an absolute deadline that moves forward 1000 ms per tick, so the time spent in
        // Tick and printing does not add up into drift. Example: at 5000 a tick that takes 300 ms
        // reaches the wait at 5300 and sleeps 700 ms, until 6000. If a tick runs late, wait is not
        // positive and the next tick comes at once.
        qint64 next = monotonicMs();
        while (run.timerActive()) {
            // Ctrl+C becomes the same button press the run takes from the window, on every tick
            // until the run stops its timer.
            if (g_abort)
                run.PressButton();
            run.Tick();
            // A status line is printed only when it changes, and it is flushed so the progress
            // shows even when output goes to a pipe.
            if (!json && run.statusText() != lastStatus) {
                lastStatus = run.statusText();
                out << lastStatus << '\n';
                out.flush();
            }
            next += 1000;
            const qint64 wait = next - monotonicMs();
            if (wait > 0 && run.timerActive())
                sleepMs(int(wait));
        }
    }
    std::signal(SIGINT, SIG_DFL);
    // After the loop the button is pressed once more, and its action decides the end: CloseCancel
    // means Cancelled. Otherwise a Completed state means Completed and any other state means
    // Failed.
    const HydroTestRun::ButtonAction action = run.PressButton();
    const HydroTestEnd end = action == HydroTestRun::ButtonAction::CloseCancel
                                 ? HydroTestEnd::Cancelled
                                 : (run.state() == HydroTestRun::Completed ? HydroTestEnd::Completed
                                                                           : HydroTestEnd::Failed);
    session.Evaluate(end, run);

    QJsonArray list;
    // Only loaded jackets are reported. The number printed is the 1-based jacket, the same number
    // --jacket used.
    for (int j = 0; j < session.jacketCount(); ++j) {
        const HydroJacketColumn &c = session.jacket(j);
        if (!c.loaded())
            continue;
        const HydroJacketOutcome &o = c.outcome;
        if (json) {
            list.append(QJsonObject{{QStringLiteral("jacket"), j + 1},
                                    {QStringLiteral("serial"), c.serial},
                                    {QStringLiteral("testPressurePsi"), o.testPressure},
                                    {QStringLiteral("totalExpansionCc"), o.totalExpansion},
                                    {QStringLiteral("permanentExpansionCc"), o.permanentExpansion},
                                    {QStringLiteral("elasticExpansionCc"), o.elasticExpansion},
                                    {QStringLiteral("percentPermanent"), o.percentPermanent},
                                    {QStringLiteral("code"), c.code},
                                    {QStringLiteral("remarks"), c.remarks}});
        } else {
            // An empty percent permanent or an empty code is printed as "-", so every field in the
            // line holds something.
            out << QStringLiteral("Jacket %1 (%2): test pressure %3 psi, total %4 cc, permanent "
                                  "%5 cc, elastic %6 cc, permanent %7 %, code %8, remarks: %9\n")
                       .arg(j + 1)
                       .arg(c.serial, formatFixed(o.testPressure, 0),
                            formatFixed(o.totalExpansion, 1), formatFixed(o.permanentExpansion, 1),
                            formatFixed(o.elasticExpansion, 1),
                            o.percentPermanent.isEmpty() ? QStringLiteral("-") : o.percentPermanent,
                            c.code.isEmpty() ? QStringLiteral("-") : c.code, c.remarks);
        }
    }
    bool stored = false;
    // Results are stored only when --no-store is absent and the session allows saving. Otherwise
    // stored stays false.
    if (!cl.isSet(QStringLiteral("no-store")) && session.saveEnabled())
        stored = session.SaveResults(QDateTime::currentDateTime());
    if (json)
        writeJsonLine(out,
                      QJsonObject{{QStringLiteral("state"), int(run.state())},
                                  {QStringLiteral("status"), run.statusText()},
                                  {QStringLiteral("failureReason"), run.failureReason()},
                                  {QStringLiteral("maximumPressurePsi"), run.maximumPressure()},
                                  {QStringLiteral("targetPressurePsi"), parameters.targetPressure},
                                  {QStringLiteral("stored"), stored},
                                  {QStringLiteral("jackets"), list}});
    // Exit status: 1 when the run did not complete. A completed run gives 0 with --no-store, and
    // otherwise 0 only if storing succeeded, so a completed run whose session does not allow
    // saving still gives 1.
    if (run.state() != HydroTestRun::Completed)
        return ExitFailure;
    return cl.isSet(QStringLiteral("no-store")) || stored ? ExitOk : ExitFailure;
}

// Registers every option of both actions on one CommandLine, then sends the single operand to
// testCommand or scalesCommand. No operand, or more than one, is a usage error.
int hydro(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("hydro"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription));
    cl.option(QStringLiteral("gauge"), QStringLiteral("PATH"), QStringLiteral("the pressure gauge"))
        .option(QStringLiteral("scale"), QStringLiteral("N=PATH"),
                QStringLiteral("jacket N's scale"))
        .option(QStringLiteral("jacket"), QStringLiteral("N:SERIAL"),
                QStringLiteral("the cylinder in jacket N"))
        .option(QStringLiteral("operator"), QStringLiteral("NAME"),
                QStringLiteral("hydro operator"))
        .option(QStringLiteral("supervisor"), QStringLiteral("NAME"),
                QStringLiteral("hydro supervisor"))
        .option(QStringLiteral("hold"), QStringLiteral("S"),
                QStringLiteral("hold time for total expansion (default: the setting)"))
        .option(QStringLiteral("readings"), QStringLiteral("K"),
                QStringLiteral("readings of each scale"))
        .flag(QStringLiteral("no-extended"),
              QStringLiteral("no extended permanent expansion measurement"))
        .flag(QStringLiteral("no-store"), QStringLiteral("print the results, store nothing"))
        .flag(QStringLiteral("json"), QStringLiteral("print one JSON object"));
    addDatabaseOptions(cl);
    const int parsed = cl.parse(args, out, err);
    if (parsed != CommandLine::GoOn)
        return parsed;
    const QStringList ops = cl.operands();
    if (ops.size() != 1)
        return cl.usageError(err);
    if (ops[0] == QLatin1String("test"))
        return testCommand(cl, out, err);
    if (ops[0] == QLatin1String("scales"))
        return scalesCommand(cl, out, err);
    return cl.usageError(err, QStringLiteral("unknown action '%1'").arg(ops[0]));
}

} // namespace

// Registers hydro as the handler of "hydro", with its one-line summary.
HELIXOR_CLI_CORE_COMMAND("hydro", "hydro bench: a whole test, or the scales read and zeroed",
                         hydro);

} // namespace helixor::cli
