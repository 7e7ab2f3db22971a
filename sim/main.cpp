// helixor-sim: simulated instruments on pseudo-terminals, for trying Helixor
// without hardware and for the device tests.

#include "InstrumentModel.h"
#include "PtyEndpoint.h"
#include "SimOptions.h"
#include "ThreadModel.h"

#include "core/MonotonicClock.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <poll.h>

namespace
{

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

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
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
    const SimOptions::Parse parsed = options.parse(app.arguments(), error);
    if (parsed == SimOptions::Parse::Help) {
        std::fputs(qPrintable(SimOptions::helpText()), stdout);
        return 0;
    }
    if (parsed == SimOptions::Parse::Version) {
        say(QStringLiteral("helixor-sim ") + QStringLiteral(HELIXOR_VERSION_TEXT));
        return 0;
    }
    if (parsed == SimOptions::Parse::Error) {
        std::fputs(
            qPrintable(QStringLiteral("helixor-sim: %1\nTry 'helixor-sim --help'.\n").arg(error)),
            stderr);
        return 2;
    }

    PtyEndpoint line;
    if (!line.create(error) ||
        (!options.linkPath.isEmpty() && !line.link(options.linkPath, error))) {
        std::fputs(qPrintable(QStringLiteral("helixor-sim: %1\n").arg(error)), stderr);
        return 1;
    }

    std::signal(SIGINT, onQuit);
    std::signal(SIGTERM, onQuit);
    std::signal(SIGHUP, onQuit);
    std::signal(SIGUSR1, onUnplug);
    std::signal(SIGPIPE, SIG_IGN);

    ThreadModel thread(options.seed);
    options.applyTo(thread);
    const qint64 start = monotonicMs();
    InstrumentModel unit(options.instrument, thread, start);
    const int pieceSize = options.instrument.pieceSize;
    const int pieceDelay = options.instrument.pieceDelayMs;
    unit.setSender([&](const QByteArray &bytes, bool isReply) {
        const qint64 now = monotonicMs();
        if (isReply) {
            line.send(bytes, now, pieceSize, pieceDelay);
        } else if (line.pending() < 512) {
            // A transmitter does not wait for a reader that has stopped
            // reading; frames the line cannot take are lost.
            line.send(bytes, now);
        }
    });

    say(QStringLiteral("helixor ") + line.slavePath());

    bool plugged = true;
    while (!g_quit) {
        pollfd p{line.fd(), POLLIN, 0};
        ::poll(&p, plugged ? 1 : 0, 2);
        const qint64 now = monotonicMs();
        if (plugged) {
            const QByteArray in = line.readAvailable();
            if (!in.isEmpty())
                unit.receive(in, now);
            const bool keep = unit.tick(now);
            line.flush(now);
            if (!keep || g_unplug) {
                line.unplug();
                plugged = false;
                say(QStringLiteral("unplugged helixor"));
            }
        }
    }
    return 0;
}
