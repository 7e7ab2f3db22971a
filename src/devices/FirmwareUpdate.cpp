/*
 * Runs the bootloader firmware update either on its own thread (start) or on the caller's (run),
 * reporting each step to one listener. procedure loads and checks the HEX image; steps then walks
 * the bootloader through login, version check, erase, program, verify and restart. It stops at the
 * first failure with a status that says why. Status text, step and percent are guarded by a mutex,
 * so another thread can read status() or isRunning() while the worker writes them. The abort flag
 * lives in the bootloader: cancel sets it, and start and run clear it.
 */
#include "devices/FirmwareUpdate.h"

#include "core/Prompter.h"
#include "devices/Bootloader.h"
#include "devices/IntelHexFile.h"

namespace helixor
{

FirmwareUpdate::FirmwareUpdate(Bootloader &bootloader, const QString &imagePath, Prompter &prompter)
    : m_boot(bootloader), m_imagePath(imagePath), m_prompter(prompter)
{
}

FirmwareUpdate::~FirmwareUpdate()
{
    // Cancels and waits so the worker never outlives this object's members.
    if (m_thread.joinable()) {
        cancel();
        m_thread.join();
    }
}

void FirmwareUpdate::start()
{
    // A previous thread must be joined before m_thread is assigned; assigning over a joinable
    // std::thread terminates the program.
    join();
    // Clears an abort left over from an earlier cancel, so the new run is not stopped at once.
    m_boot.abortFlag() = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the thread starts, so isRunning is already true when start returns.
        m_running = true;
    }
    m_thread = std::thread([this] { procedure(); });
}

bool FirmwareUpdate::run()
{
    join();
    m_boot.abortFlag() = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
    }
    procedure();
    return succeeded();
}

void FirmwareUpdate::cancel()
{
    m_boot.abortFlag() = true;
}

bool FirmwareUpdate::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void FirmwareUpdate::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

FirmwareUpdate::Status FirmwareUpdate::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void FirmwareUpdate::notify(Event e)
{
    if (m_listener)
        m_listener(e, status());
}

void FirmwareUpdate::setStatus(const QString &text, int step, int percent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once the abort flag is set, every later status reads "Operation aborted.", whichever
        // step reports it.
        m_status.text = m_boot.abortFlag() ? QStringLiteral("Operation aborted.") : text;
        m_status.step = step;
        m_status.percent = percent;
    }
    // The lock is released before notify, since status() locks the same non-recursive mutex.
    notify(Event::StatusChanged);
}

void FirmwareUpdate::setProgress(int percent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status.percent = percent;
    }
    notify(Event::Progress);
}

void FirmwareUpdate::procedure()
{
    // Reset on each run, so it reflects only this attempt's login.
    m_reachedBootloader = false;
    CIntelHEXFile file;
    // The image is read whole and checked before a byte goes to the device.
    if (!file.LoadFile(m_imagePath)) {
        m_prompter.showMessage(file.message(), Prompter::Icon::Error);
        setStatus(QStringLiteral("Could not load firmware file '%1'").arg(m_imagePath), 0, 0);
    } else {
        steps(file.image());
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before Finished is sent, so a listener sees the update as no longer running.
        m_running = false;
    }
    notify(Event::Finished);
}

void FirmwareUpdate::steps(const FirmwareImage &image)
{
    const QString name = m_boot.deviceName();
    const auto progress = [this](int percent) { setProgress(percent); };
    setStatus(QStringLiteral("Please turn %1 off and then back on.").arg(name), 0, 0);
    if (!m_boot.BootLogin()) {
        setStatus(QStringLiteral("Could not login into the bootloader."), 0, 0);
        return;
    }
    // Set right after login, so a later failure can tell the user the instrument waits in its
    // bootloader.
    m_reachedBootloader = true;
    if (!m_boot.BootCheckVersion()) {
        setStatus(QStringLiteral("Bootloader reported incorrect version. Please make sure that "
                                 "you do not have Helixor and Caviton COM ports mixed up."),
                  0, 0);
        return;
    }
    setStatus(QStringLiteral("Connected to %1.").arg(name), 1, 100);
    setStatus(QStringLiteral("Erasing flash."), 1, 0);
    if (!m_boot.BootErase()) {
        setStatus(QStringLiteral("Could not erase the chip."), 1, 0);
        return;
    }
    setStatus(QStringLiteral("Flash erased."), 2, 100);
    setStatus(QStringLiteral("Programming flash."), 2, 0);
    if (!m_boot.BootProgram(image, progress)) {
        // Keeps the percent reached by the last progress event instead of resetting it.
        setStatus(QStringLiteral("Error programming chip."), 2, status().percent);
        return;
    }
    setStatus(QStringLiteral("Flash programmed successfully."), 3, 100);
    setStatus(QStringLiteral("Verifying flash."), 3, 0);
    if (!m_boot.BootVerify(image, progress)) {
        setStatus(QStringLiteral("Error detected during verification. Please try this again."), 3,
                  status().percent);
        return;
    }
    setStatus(QStringLiteral("Flash verified successfully."), 4, 100);
    setStatus(QStringLiteral("Restarting %1.").arg(name), 4, 0);
    m_boot.BootRestart();
    // After the restart the port is closed, and the final status takes step kStepDone.
    m_boot.closePort();
    setStatus(m_boot.completedText(), kStepDone, 100);
}

} // namespace helixor
