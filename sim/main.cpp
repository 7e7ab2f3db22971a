// helixor-sim: simulated instruments on pseudo-terminals, for trying Helixor
// without hardware and for the device tests.

#include "CavitonGauge.h"
#include "ControlChannel.h"
#include "HelixorDevice.h"
#include "HydroBenchModel.h"
#include "SimOptions.h"

#include "core/MonotonicClock.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <vector>

namespace
{

// These are set only by the signal handlers and read by the main loop. g_unplug is never cleared,
// so after SIGUSR1 each line found open on a pass is unplugged.
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_unplug = 0;

void onQuit(int)
{
    g_quit = 1;
}

void onUnplug(int)
{
    g_unplug = 1;
}

// Flushing after every line lets a reader of this process's output see each path as soon as it is
// printed.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("helixor-sim: %1\n").arg(text)), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace helixor;
    using namespace helixor::sim;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("helixor-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HELIXOR_VERSION_TEXT));

    SimOptions options;
    QString error;
    CavitonOptions caviton;
    QStringList arguments = app.arguments();
    // The gauge's and the bench's options are taken from the same argument list before
    // SimOptions::parse sees it. A bad value in either exits with status 2, like a parse error.
    if (!caviton.take(arguments, error)) {
        complain(error + QStringLiteral("\nTry 'helixor-sim --help'."));
        return 2;
    }
    HydroBenchScript hydro;
    HydroBenchClock hydroClock;
    if (!hydro.take(arguments, error)) {
        complain(error + QStringLiteral("\nTry 'helixor-sim --help'."));
        return 2;
    }
    // Help prints the help text of all four option groups and exits 0. Parse errors exit 2, while
    // the setup failures below exit 1.
    switch (options.parse(arguments, error)) {
    case SimOptions::Parse::Help:
        std::fputs(qPrintable(SimOptions::helpText() + BootOptions::helpText() +
                              CavitonOptions::helpText() + HydroBenchScript::helpText()),
                   stdout);
        return 0;
    case SimOptions::Parse::Version:
        say(QStringLiteral("helixor-sim ") + QStringLiteral(HELIXOR_VERSION_TEXT));
        return 0;
    case SimOptions::Parse::Error:
        complain(error + QStringLiteral("\nTry 'helixor-sim --help'."));
        return 2;
    case SimOptions::Parse::Run:
        break;
    }

    const qint64 start = monotonicMs();
    std::vector<std::unique_ptr<SimDevice>> devices;
    // The Helixor device is pushed first, which the devices.front() link below relies on. hand is
    // read before the move, because `helixor` is empty afterwards.
    auto helixor = std::make_unique<HelixorDevice>(options, start);
    ProbeHand *hand = helixor->hand();
    devices.push_back(std::move(helixor));
    SimDevice *gauge = nullptr;
    if (caviton.enabled) {
        devices.push_back(std::make_unique<CavitonGauge>(caviton, start));
        gauge = devices.back().get();
    }
    // Whatever makeHydroBench returns is appended after the Helixor device and the optional gauge.
    for (auto &d : makeHydroBench(hydro, hydroClock))
        devices.push_back(std::move(d));
    // Every pseudo-terminal is created before any is linked or announced; one failure ends the
    // program with status 1.
    for (const auto &d : devices) {
        if (!d->line().create(error)) {
            complain(error);
            return 1;
        }
    }
    if (!options.linkPath.isEmpty() && !devices.front()->line().link(options.linkPath, error)) {
        complain(error);
        return 1;
    }
    if (gauge && !caviton.linkPath.isEmpty() && !gauge->line().link(caviton.linkPath, error)) {
        complain(error);
        return 1;
    }

    // Handlers go in only after setup succeeds. SIGPIPE is ignored, so writing to a vanished peer
    // fails as a call instead of ending the process.
    std::signal(SIGINT, onQuit);
    std::signal(SIGTERM, onQuit);
    std::signal(SIGHUP, onQuit);
    std::signal(SIGUSR1, onUnplug);
    std::signal(SIGPIPE, SIG_IGN);

    ControlChannel control;
    // The control channel listens only when the Helixor device supplied a hand; otherwise it is
    // neither polled nor serviced below.
    if (hand && !control.listen(options.controlPath, error)) {
        complain(error);
        return 1;
    }

    // One line per device gives its name and slave path, followed by the control path when there
    // is one.
    for (const auto &d : devices)
        say(d->name() + QLatin1Char(' ') + d->line().slavePath());
    if (hand)
        say(QStringLiteral("control ") + control.path());
    // Each control line goes to the hand, stamped with the monotonic time at which it is executed.
    const auto steer = [hand](const QByteArray &line) {
        return hand->execute(line, monotonicMs());
    };

    std::vector<pollfd> fds;
    // Each pass rebuilds the poll set from the lines still open plus the control channel. It waits
    // 2 ms if any open device is busy, else 20 ms, then handles every open device with one shared
    // timestamp.
    while (!g_quit) {
        fds.clear();
        bool busy = false;
        for (const auto &d : devices) {
            if (d->line().isOpen()) {
                fds.push_back({d->line().fd(), POLLIN, 0});
                busy = busy || d->busy();
            }
        }
        control.appendPollFds(fds);
        // A short tick while frames or reply pieces are due, a calm one otherwise.
        ::poll(fds.data(), nfds_t(fds.size()), busy ? 2 : 20);
        const qint64 now = monotonicMs();
        for (const auto &d : devices) {
            PtyEndpoint &line = d->line();
            if (!line.isOpen())
                continue;
            const QByteArray in = line.readAvailable();
            if (!in.isEmpty())
                d->receive(in, now);
            const bool keep = d->tick(now);
            line.flush(now);
            // A device whose tick returns false, or any open device once SIGUSR1 has arrived, is
            // unplugged and reported.
            if (!keep || g_unplug) {
                line.unplug();
                say(QStringLiteral("unplugged ") + d->name());
            }
        }
        if (hand)
            control.service(steer);
    }
    return 0;
}
