/*
 * Drives CBackupProgressDlg offscreen through one backup and one restore. init gives each test a
 * new temporary directory that holds installation "a", filled by the fixture. The backup test
 * waits for the dialog to finish, then checks the stage check boxes, the progress bar, the label
 * and the buttons. The restore test holds the worker at the database checkpoint so that Cancel is
 * clicked mid-run. Both tests find buttons by their visible text, so renaming a label breaks them.
 */
#include "BackupFixture.h"

#include "backup/ui/CBackupProgressDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;
using namespace helixor::testing;

// The progress dialog of Backup All Data and Restore All Data, offscreen.
class TestBackupProgressDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void backupShowsEveryStage();
    void cancelDuringRestoreKeepsTheData();

private:
    // Returns the first push button whose text matches exactly, or null when none matches; callers
    // dereference the result directly.
    static QPushButton *button(QDialog &dlg, const QString &text);
    std::unique_ptr<QTemporaryDir> m_dir;
    Installation m_a;
};

void TestBackupProgressDlg::init()
{
    // QtTest runs init before each test function, so every test gets its own directory and no
    // archive or installation file carries over from an earlier test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_a.root = m_dir->filePath(QStringLiteral("a"));
    QVERIFY(populate(m_a));
}

QPushButton *TestBackupProgressDlg::button(QDialog &dlg, const QString &text)
{
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void TestBackupProgressDlg::backupShowsEveryStage()
{
    SettingsStore store(m_a.settingsFile());
    BackupRequest request;
    request.archivePath = m_dir->filePath(QStringLiteral("all.hxbak"));
    request.dataFolder = m_a.dataFolder();
    request.dataDirectory = m_a.dataDirectory();
    request.settingsScript = BackupArchive::settingsScript(store);
    CBackupProgressDlg dlg(request);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Backup Helixor Data"));
    // Close starts disabled; this is checked before show(), while the dialog has only been
    // constructed.
    QVERIFY(!button(dlg, QStringLiteral("Close"))->isEnabled());
    dlg.show();
    // Keeps processing events while it polls, so the dialog's updates arrive; a backup that has
    // not finished within 30 seconds fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(dlg.isFinished(), 30000);
    QCOMPARE(dlg.backupResult(), BackupResult::Success);
    QStringList checked;
    for (QCheckBox *box : dlg.findChildren<QCheckBox *>())
        if (box->isChecked())
            checked << box->text();
    QCOMPARE(checked, QStringList({QStringLiteral("Backed up registry data"),
                                   QStringLiteral("Backed up database"),
                                   QStringLiteral("Backed up data files")}));
    QCOMPARE(dlg.findChild<QProgressBar *>()->value(), 100);
    QVERIFY(dlg.findChild<QLabel *>()->text().startsWith(
        QStringLiteral("Helixor data backup completed successfully. Backup file name: ")));
    QVERIFY(button(dlg, QStringLiteral("Close"))->isEnabled());
    QVERIFY(!button(dlg, QStringLiteral("Cancel"))->isEnabled());
    // For a look at the window: the build folder keeps the picture.
    const QString pictures = qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/grabs");
    QDir().mkpath(pictures);
    QVERIFY(dlg.grab().save(pictures + QStringLiteral("/backup-progress.png")));
    button(dlg, QStringLiteral("Close"))->click();
    QVERIFY(!dlg.isVisible());
}

void TestBackupProgressDlg::cancelDuringRestoreKeepsTheData()
{
    {
        SettingsStore store(m_a.settingsFile());
        BackupRequest request;
        request.archivePath = m_dir->filePath(QStringLiteral("all.hxbak"));
        request.dataFolder = m_a.dataFolder();
        request.dataDirectory = m_a.dataDirectory();
        request.settingsScript = BackupArchive::settingsScript(store);
        BackupStatus status;
        QCOMPARE(BackupAll(request, status), BackupResult::Success);
    }
    // Rewritten after the backup, so the installation no longer matches the archive; a restore
    // that wrote anything before the cancel would put the archived text back here.
    QVERIFY(writeFile(m_a.dataDirectory() + QStringLiteral("PrintLog.txt"), "later"));
    const QMap<QString, QByteArray> before = tree(m_a.root);

    SettingsStore store(m_a.settingsFile());
    RestoreRequest request;
    request.archivePath = m_dir->filePath(QStringLiteral("all.hxbak"));
    request.dataFolder = m_a.dataFolder();
    request.dataDirectory = m_a.dataDirectory();
    request.settings = &store;
    // Atomic because the checkpoint runs on the worker while the test thread polls it; a
    // checkpoint on the GUI thread would block the Cancel click forever.
    std::atomic<bool> reached{false};
    // Assigned right after dlg is built and before show(); the checkpoint reads it through the
    // reference capture.
    CBackupProgressDlg *dialog = nullptr;
    // The worker waits at the database stage until Cancel is clicked.
    request.checkpoint = [&](const QString &point) {
        if (point != u"database")
            return;
        reached = true;
        // Busy-waits in 1 ms sleeps, so the worker stays at the database stage until the dialog
        // records the Cancel click and the cancel always lands at this point.
        while (!dialog->cancelRequested())
            QThread::msleep(1);
    };
    CBackupProgressDlg dlg(request);
    dialog = &dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Restore Helixor Data"));
    dlg.show();
    QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 30000);
    button(dlg, QStringLiteral("Cancel"))->click();
    // No polling after the click: the dialog must count as finished as soon as the Cancel click
    // returns.
    QVERIFY(dlg.isFinished());
    QCOMPARE(dlg.backupResult(), BackupResult::Aborted);
    QCOMPARE(dlg.findChild<QLabel *>()->text(), QStringLiteral("Operation aborted."));
    QVERIFY(button(dlg, QStringLiteral("Close"))->isEnabled());
    QVERIFY(!button(dlg, QStringLiteral("Cancel"))->isEnabled());
    // The whole installation is compared byte for byte with the snapshot taken after PrintLog.txt
    // was rewritten.
    QCOMPARE(tree(m_a.root), before);
}

QTEST_MAIN(TestBackupProgressDlg)
#include "tst_backupprogressdlg.moc"
