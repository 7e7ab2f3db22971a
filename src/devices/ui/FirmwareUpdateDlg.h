#pragma once

#include "devices/FirmwareUpdate.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace helixor
{

class Bootloader;
class CHelixorXP;
class Prompter;

// "Update Firmware": one update of one instrument on a worker thread, with
// its steps ticked off, its progress and its status. Close is enabled once
// the worker has ended; Cancel stops the worker and waits for it. The window
// stays open on the last status until it is closed.
class FirmwareUpdateDlg : public QDialog
{
    Q_OBJECT
public:
    // prompter: one the worker may call (its messages reach this thread);
    // waitHook delivers them while the window waits for the worker.
    FirmwareUpdateDlg(Bootloader &bootloader, const QString &imagePath, Prompter &prompter,
                      std::function<void()> waitHook, QWidget *parent = nullptr);
    // Waits for a worker still running.
    ~FirmwareUpdateDlg() override;

    // Starts the worker (once).
    void begin();
    int exec() override;
    // Escape and the window's close box: Cancel while the worker runs.
    void reject() override;
    bool succeeded() const { return m_update.succeeded(); }

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *cancelButton() const { return m_cancel; }
    QCheckBox *stepBox(int i) const { return m_steps[size_t(i)]; } // 0..4

    // What the Helixor instrument's update needs from its owner.
    struct HelixorUpdate {
        CHelixorXP *instrument = nullptr;
        Prompter *prompter = nullptr; // the window's; the worker reaches it through a queue
        std::function<void()> stopAcquisition;
        QString imageFolder; // the program's folder
    };
    // The window over the instrument's bootloader; true when the instrument
    // restarted with the new image.
    static bool updateHelixor(const HelixorUpdate &update, QWidget *parent);

private:
    void onEvent(FirmwareUpdate::Event e, const FirmwareUpdate::Status &s);
    void cancelAndWait();

    FirmwareUpdate m_update;
    std::function<void()> m_waitHook;
    bool m_started = false;
    std::array<QCheckBox *, 5> m_steps{};
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace helixor
