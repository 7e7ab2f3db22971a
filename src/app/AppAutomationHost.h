/*
 * Declares the application's automation host, which holds references to the main frame and the
 * instrument session. Its overrides act only through those two objects. Each request runs
 * synchronously on the caller's thread, calibrate's callback included.
 */
#pragma once

#include "automation/AutomationHost.h"

namespace helixor
{

class CMainFrame;
class InstrumentSession;

// The automation service's way into the running application: the main
// window's commands and the instrument session.
class AppAutomationHost final : public AutomationHost
{
public:
    AppAutomationHost(CMainFrame &frame, InstrumentSession &session);

    QString busyReason() const override;
    void showApplication() override;
    void hideApplication() override;
    void closeApplication() override;
    void setInstrumentPort(const QString &portName) override;
    QString instrumentPort() const override;
    bool isRecording() const override;
    bool allowClose() const override;
    void setAllowClose(bool allow) override;
    void calibrate(const QString &inspectorName, int threadType,
                   std::function<void(bool, qint64)> done) override;
    bool startInspection(const AutomationInspectionStart &start) override;
    bool openFile(const QString &path) override;
    bool openFromDatabase(qint64 recordId) override;
    CHelixorDoc &document() override;
    bool setDisplayType(int type) override;
    bool saveGraphImage(const QString &path, int width, int height, const char *format,
                        bool whiteBackground) override;

private:
    // Not owned: the frame and the session must outlive this host.
    CMainFrame &m_frame;
    InstrumentSession &m_session;
};

} // namespace helixor
