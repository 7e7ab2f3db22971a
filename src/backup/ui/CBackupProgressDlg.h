#pragma once

#include "backup/BackupRestore.h"

#include <QDialog>

#include <thread>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace helixor
{

// "Backup Helixor Data" / "Restore Helixor Data": runs BackupAll or RestoreAll on a worker
// thread once shown, follows its status record, and offers Cancel until it ends and Close
// after. The worker never touches a widget; its reports arrive as queued calls.
class CBackupProgressDlg : public QDialog
{
    Q_OBJECT
public:
    CBackupProgressDlg(const BackupRequest &request, QWidget *parent = nullptr);
    CBackupProgressDlg(const RestoreRequest &request, QWidget *parent = nullptr);
    ~CBackupProgressDlg() override;

    // Starts the worker; exec() and show() call it when the dialog first shows.
    void start();
    bool isFinished() const { return m_finished; }
    BackupResult backupResult() const { return m_result; }
    BackupStatus::Snapshot status() const { return m_status.snapshot(); }
    bool cancelRequested() const { return m_status.abortRequested(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class Mode { Backup, Restore };
    explicit CBackupProgressDlg(Mode mode, QWidget *parent);
    void statusChanged();
    void progressChanged();
    void finished();
    void cancel();
    void join();

    Mode m_mode;
    BackupRequest m_backup;
    RestoreRequest m_restore;
    BackupStatus m_status;
    std::thread m_worker;
    bool m_started = false;
    bool m_finished = false;
    bool m_busyCursor = false;
    BackupResult m_result = BackupResult::Failure;

    QCheckBox *m_stageBoxes[3] = {};
    QProgressBar *m_progress = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace helixor
