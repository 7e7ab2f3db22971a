/*
 * Shows a backup or restore running on a worker thread. The mode constructor builds three
 * read-only stage boxes, a percent bar, a status label and Close/Cancel buttons. The request
 * constructors store what BackupAll or RestoreAll will receive. The first show starts the worker,
 * which reports through the shared BackupStatus; the listener turns each report into a queued
 * call, so statusChanged, progressChanged and finished run on the dialog's thread and read a
 * snapshot. finished or cancel joins the worker and enables Close, and until then close and Escape
 * are ignored.
 */
#include "backup/ui/CBackupProgressDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CBackupProgressDlg::CBackupProgressDlg(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    const bool backup = mode == Mode::Backup;
    setWindowTitle(backup ? QStringLiteral("Backup Helixor Data")
                          : QStringLiteral("Restore Helixor Data"));
    auto *group = new QGroupBox(QStringLiteral("Status"), this);
    auto *groupLayout = new QVBoxLayout(group);
    const QStringList labels = backup ? QStringList{QStringLiteral("Backed up registry data"),
                                                    QStringLiteral("Backed up database"),
                                                    QStringLiteral("Backed up data files")}
                                      : QStringList{QStringLiteral("Restored registry data"),
                                                    QStringLiteral("Restored database"),
                                                    QStringLiteral("Restored data files")};
    // The order matters because statusChanged ticks box i once the snapshot's stage is at least i
    // + 1.
    for (int i = 0; i < 3; ++i) {
        m_stageBoxes[i] = new QCheckBox(labels.at(i), group);
        // Read-only: the boxes show the stage reached, a click changes nothing.
        m_stageBoxes[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_stageBoxes[i]->setFocusPolicy(Qt::NoFocus);
        groupLayout->addWidget(m_stageBoxes[i]);
    }
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Close stays off until finished() enables it. A click then ends the dialog with Accepted only
    // for BackupResult::Success, and with Rejected for any other result.
    m_close->setEnabled(false);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_finished)
            done(m_result == BackupResult::Success ? Accepted : Rejected);
    });
    connect(m_cancel, &QPushButton::clicked, this, &CBackupProgressDlg::cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_progress);
    layout->addWidget(m_text);
    layout->addLayout(buttons);

    // Each event becomes a queued call, so the slots run later on the dialog's own thread,
    // whichever thread raised the event.
    m_status.setListener([this](BackupStatus::Event e) {
        switch (e) {
        case BackupStatus::Event::StatusChanged:
            QMetaObject::invokeMethod(this, &CBackupProgressDlg::statusChanged,
                                      Qt::QueuedConnection);
            break;
        case BackupStatus::Event::Progress:
            QMetaObject::invokeMethod(this, &CBackupProgressDlg::progressChanged,
                                      Qt::QueuedConnection);
            break;
        case BackupStatus::Event::Finished:
            QMetaObject::invokeMethod(this, &CBackupProgressDlg::finished, Qt::QueuedConnection);
            break;
        }
    });
}

CBackupProgressDlg::CBackupProgressDlg(const BackupRequest &request, QWidget *parent)
    : CBackupProgressDlg(Mode::Backup, parent)
{
    // The Backup mode reads only m_backup, so m_restore stays default here.
    m_backup = request;
}

CBackupProgressDlg::CBackupProgressDlg(const RestoreRequest &request, QWidget *parent)
    : CBackupProgressDlg(Mode::Restore, parent)
{
    m_restore = request;
}

CBackupProgressDlg::~CBackupProgressDlg()
{
    // The abort request comes first so join does not wait for a full run. The wait cursor is
    // popped here only if no earlier step already did so.
    m_status.requestAbort();
    join();
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

void CBackupProgressDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs on every show, but start's m_started test makes only the first show launch the
    // worker.
    start();
}

void CBackupProgressDlg::start()
{
    if (m_started)
        return;
    m_started = true;
    // The wait cursor is pushed once and popped once, by statusChanged, finished or the
    // destructor, whichever sees m_busyCursor set first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
    // The worker writes only m_result and the status record. m_result stays Failure until the call
    // returns.
    m_worker = std::thread([this] {
        m_result = m_mode == Mode::Backup ? BackupAll(m_backup, m_status)
                                          : RestoreAll(m_restore, m_status);
    });
}

void CBackupProgressDlg::statusChanged()
{
    const BackupStatus::Snapshot s = m_status.snapshot();
    // When a detail is present, it goes on a second line under the main text.
    m_text->setText(s.detail.isEmpty() ? s.text : s.text + u'\n' + s.detail);
    m_progress->setValue(s.percent);
    for (int i = 0; i < 3; ++i)
        m_stageBoxes[i]->setChecked(s.stage >= i + 1);
    // Once the data-files stage is reached, the normal cursor comes back before the run has ended.
    if (s.stage >= BackupStatus::DataFilesDone && m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void CBackupProgressDlg::progressChanged()
{
    // Progress events update only the bar and leave the text and boxes to status events.
    m_progress->setValue(m_status.snapshot().percent);
}

void CBackupProgressDlg::finished()
{
    // The Finished event is queued, so the worker may still be returning; join waits for it before
    // m_result is read. finished can run twice, from cancel and then from the queued event. On the
    // second run, join and the cursor flag do nothing, so only the display is refreshed.
    join();
    m_finished = true;
    statusChanged();
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setDefault(true);
}

void CBackupProgressDlg::cancel()
{
    // Cancel blocks the dialog's thread until the worker sees the abort and returns, then shows
    // the final state at once.
    m_status.requestAbort();
    join();
    finished();
}

void CBackupProgressDlg::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CBackupProgressDlg::closeEvent(QCloseEvent *event)
{
    // The window closes only once the worker has ended.
    if (!m_finished && m_started)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape and other rejects are dropped while the worker runs, matching closeEvent. Before start or
// after finish, they close the dialog with Rejected.
void CBackupProgressDlg::reject()
{
    if (m_finished || !m_started)
        QDialog::reject();
}

} // namespace helixor
