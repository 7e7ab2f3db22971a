#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace helixor
{

class CCavitonDevice;
class CHelixorXP;
class PortDiscovery;
class Prompter;

// "Find Com Port": shows a port search's log and progress while its worker
// runs. OK is enabled once the search has ended; Cancel ends the search after
// the port being tried and closes the dialog when the worker is done.
class CFindComPortDlg : public QDialog
{
    Q_OBJECT
public:
    CFindComPortDlg(PortDiscovery &discovery, const QStringList &ports, QWidget *parent = nullptr);
    // Waits for a search still running.
    ~CFindComPortDlg() override;

    // Opens the search: false (after its message) when there is no port to try.
    bool begin();
    // begin(), then the dialog; Rejected at once when there was no search.
    int exec() override;
    void reject() override;

    QPlainTextEdit *logBox() const { return m_log; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // What the Find button of the instrument's port needs.
    struct HelixorSearch {
        CHelixorXP *instrument = nullptr;
        // The search's messages; the worker's come from its thread.
        Prompter *prompter = nullptr;
        std::function<void()> stopAcquisition;
        // Delivers the worker's pending messages while the window waits.
        std::function<void()> waitHook;
        // Ports the system does not list (the simulator's terminal).
        QStringList extraPaths;
    };
    // Searches the system's ports and the extra paths for the instrument.
    // The port found when the user closed the dialog with OK, else empty.
    static QString findHelixor(const HelixorSearch &search, QWidget *parent);

    // What the Find button of the depth gauge's port needs.
    struct CavitonSearch {
        CCavitonDevice *gauge = nullptr;
        // The search's messages; the worker's come from its thread.
        Prompter *prompter = nullptr;
        // Delivers the worker's pending messages while the window waits.
        std::function<void()> waitHook;
        QStringList extraPaths;
    };
    // Searches the system's ports and the extra paths for the depth gauge.
    static QString findCaviton(const CavitonSearch &search, QWidget *parent);

private:
    void refreshControls();
    void searchFinished();

    PortDiscovery &m_discovery;
    QStringList m_ports;
    QGroupBox *m_group = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_closeWhenFinished = false;
};

} // namespace helixor
