/*
 * Shows one firmware update while it runs on the worker thread of its FirmwareUpdate member, and
 * provides the helper that sets one up for the Helixor instrument. The worker's events are posted
 * to the window's thread, where they tick steps, move the progress bar and change the
 * instructions. While the worker runs, Cancel, Escape and the close box all cancel it and wait on
 * this thread, delivering the prompter's pending messages as they wait. The worker starts on the
 * first begin() or exec().
 */
#include "devices/ui/FirmwareUpdateDlg.h"

#include "core/MonotonicClock.h"
#include "core/ThreadPrompter.h"
#include "devices/CHelixorXP.h"
#include "devices/HelixorBootloader.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

FirmwareUpdateDlg::FirmwareUpdateDlg(Bootloader &bootloader, const QString &imagePath,
                                     Prompter &prompter, std::function<void()> waitHook,
                                     QWidget *parent)
    : QDialog(parent), m_update(bootloader, imagePath, prompter), m_waitHook(std::move(waitHook))
{
    setWindowTitle(QStringLiteral("Update Firmware"));

    auto *statusGroup = new QGroupBox(QStringLiteral("Status"), this);
    auto *statusLayout = new QVBoxLayout(statusGroup);
    const char *const names[] = {"Connected to device", "Flash memory erased",
                                 "Flash memory programmed", "Flash memory verified",
                                 "Device restarted"};
    for (size_t i = 0; i < m_steps.size(); ++i) {
        m_steps[i] = new QCheckBox(QString::fromLatin1(names[i]), statusGroup);
        // They show the worker's steps; the user cannot tick them.
        m_steps[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_steps[i]->setFocusPolicy(Qt::NoFocus);
        statusLayout->addWidget(m_steps[i]);
    }

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto *instructions = new QGroupBox(QStringLiteral("Instructions"), this);
    auto *instructionsLayout = new QVBoxLayout(instructions);
    m_status = new QLabel(m_update.status().text, instructions);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(18);
    font.setBold(true);
    m_status->setFont(font);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(4 * 18);
    instructionsLayout->addWidget(m_status);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Close is enabled only after Finished, so succeeded() is final here, and it decides the value
    // exec() returns.
    connect(m_close, &QPushButton::clicked, this,
            [this] { done(succeeded() ? QDialog::Accepted : QDialog::Rejected); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelAndWait(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusGroup);
    layout->addWidget(m_progress);
    layout->addWidget(instructions);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // The worker's messages come on its thread; the window reads them on its own.
    m_update.setListener([this](FirmwareUpdate::Event e, const FirmwareUpdate::Status &s) {
        // Queued with the window as context, so each event runs on the window's thread in posted
        // order, and calls still queued when the window is destroyed are dropped.
        QMetaObject::invokeMethod(
            this, [this, e, s] { onEvent(e, s); }, Qt::QueuedConnection);
    });
}

FirmwareUpdateDlg::~FirmwareUpdateDlg()
{
    if (m_update.isRunning())
        cancelAndWait();
    m_update.join();
}

void FirmwareUpdateDlg::begin()
{
    if (m_started)
        return;
    m_started = true;
    m_update.start();
}

int FirmwareUpdateDlg::exec()
{
    begin();
    return QDialog::exec();
}

void FirmwareUpdateDlg::reject()
{
    // While the worker runs the window stays open: Escape and the close box only cancel, and Close
    // is the way out once Finished arrives.
    if (m_update.isRunning()) {
        cancelAndWait();
        return;
    }
    QDialog::reject();
}

void FirmwareUpdateDlg::cancelAndWait()
{
    m_update.cancel();
    m_cancel->setEnabled(false);
    // The worker may be waiting for a message to be shown on this thread.
    while (m_update.isRunning()) {
        if (m_waitHook)
            m_waitHook();
        sleepMs(10);
    }
    m_update.join();
}

void FirmwareUpdateDlg::onEvent(FirmwareUpdate::Event e, const FirmwareUpdate::Status &s)
{
    switch (e) {
    case FirmwareUpdate::Event::StatusChanged:
        m_status->setText(s.text);
        m_progress->setValue(s.percent);
        for (size_t i = 0; i < m_steps.size(); ++i)
            m_steps[i]->setChecked(s.step > int(i));
        break;
    case FirmwareUpdate::Event::Progress:
        m_progress->setValue(s.percent);
        break;
    case FirmwareUpdate::Event::Finished:
        // Waits for the worker that has just reported its end before Close is offered.
        m_update.join();
        m_cancel->setEnabled(false);
        m_close->setEnabled(true);
        break;
    }
}

bool FirmwareUpdateDlg::updateHelixor(const HelixorUpdate &update, QWidget *parent)
{
    if (!update.instrument || !update.prompter)
        return false;
    // The update owns the port: the stream stops first.
    if (update.stopAcquisition)
        update.stopAcquisition();
    // The wrapper lets the worker reach the window's prompter; the wait hook delivers its queued
    // messages while the window waits on the worker.
    ThreadPrompter prompter(*update.prompter);
    HelixorBootloader boot(*update.instrument, prompter);
    // Declared after prompter and boot, the dialog is destroyed first, so its destructor waits for
    // the worker before the objects it uses go away.
    FirmwareUpdateDlg dlg(
        boot, QDir(update.imageFolder).filePath(boot.imageFileName()), prompter,
        [&prompter] { prompter.deliverPending(); }, parent);
    dlg.exec();
    return dlg.succeeded();
}

} // namespace helixor
