#pragma once

#include "CliCommand.h"
#include "CommandLine.h"

#include "backup/BackupRestore.h"

#include <QTextStream>

#include <atomic>
#include <csignal>

namespace helixor::cli
{

// Runs a backup or restore on this thread: Ctrl+C or a termination request (a stopped cron
// job) aborts it at its next check. With progress set, every status text and percentage goes to
// out as it changes. The last status goes to out on success, to err otherwise; a note that
// comes with success goes to err, where a cron job's mail picks it up.
template <typename Run>
int runBackupOperation(const CommandLine &cl, bool progress, QTextStream &out, QTextStream &err,
                       Run run)
{
    static std::atomic<BackupStatus *> running{nullptr};
    BackupStatus status;
    if (progress) {
        status.setListener([&](BackupStatus::Event event) {
            const BackupStatus::Snapshot s = status.snapshot();
            if (event == BackupStatus::Event::Progress)
                out << s.percent << "%\n";
            else if (event == BackupStatus::Event::StatusChanged)
                out << s.text << '\n';
            out.flush();
        });
    }
    running = &status;
    auto stop = [](int) {
        if (BackupStatus *s = running.load())
            s->requestAbort();
    };
    auto *previousInt = std::signal(SIGINT, stop);
    auto *previousTerm = std::signal(SIGTERM, stop);
    const BackupResult result = run(status);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    running = nullptr;

    const BackupStatus::Snapshot last = status.snapshot();
    if (result == BackupResult::Success) {
        if (!progress)
            out << last.text << '\n';
        if (!last.detail.isEmpty())
            err << cl.prefix() << last.detail << '\n';
        return ExitOk;
    }
    err << cl.prefix() << last.text << '\n';
    if (!last.detail.isEmpty())
        err << cl.prefix() << last.detail << '\n';
    return ExitFailure;
}

} // namespace helixor::cli
