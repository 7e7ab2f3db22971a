#pragma once

#include "automation/AutomationHost.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>

namespace helixor
{

// The automation interface on the session bus (org.quorlin.Helixor1 at
// /Helixor): every call of the original automation object, with its
// results, its errors as D-Bus errors and its three events as signals.
// Calls are outside input: each is checked before it reaches the
// application, refused while a modal window waits for the user, and a call
// whose work ends later (Calibrate, StartInspection) is answered when it has
// ended, without blocking the window's thread.
class HelixorAutomation : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quorlin.Helixor1")
    Q_PROPERTY(uchar InspectionState READ InspectionState)
    Q_PROPERTY(uchar AllowClose READ AllowClose WRITE SetAllowClose)
    Q_PROPERTY(int CrackCount READ CrackCount)
    Q_PROPERTY(QString SerialNumber READ SerialNumber)
    Q_PROPERTY(QString CustomerName READ CustomerName)
    Q_PROPERTY(double InspectionDate READ InspectionDate)
    Q_PROPERTY(QString Specification READ Specification)
    Q_PROPERTY(QString Manufacturer READ Manufacturer)
    Q_PROPERTY(QString AlloyType READ AlloyType)
    Q_PROPERTY(QString InspectorName READ InspectorName)
    Q_PROPERTY(double MfgDate READ MfgDate)
    Q_PROPERTY(double LastHydroDate READ LastHydroDate)
    Q_PROPERTY(double LastEddyCurrentDate READ LastEddyCurrentDate)
    Q_PROPERTY(QString ProbeSerialNumber READ ProbeSerialNumber)
    Q_PROPERTY(QString ThreadType READ ThreadType)
    Q_PROPERTY(QString UnitSerialNumber READ UnitSerialNumber)
    Q_PROPERTY(QString CalStandardSerialNumber READ CalStandardSerialNumber)
    Q_PROPERTY(QString CalibrationResult READ CalibrationResult)
    Q_PROPERTY(int DisplayType READ DisplayType WRITE SetDisplayType)

public:
    static constexpr const char *kService = "org.quorlin.Helixor";
    static constexpr const char *kPath = "/Helixor";
    static constexpr const char *kInterface = "org.quorlin.Helixor1";
    static constexpr const char *kErrorFailed = "org.quorlin.Helixor.Error.Failed";
    static constexpr const char *kErrorAborted = "org.quorlin.Helixor.Error.Aborted";

    // The automation state kept with the inspection.
    enum State : uchar {
        Idle = 0,      // nothing started, the start failed, or the connection was lost
        Recording = 1, // recording started by StartInspection
        Saved = 2,     // saved or opened, status not set
        Passed = 3,
        Failed = 4,
    };
    static uchar stateOfStatus(int inspectionStatus);

    explicit HelixorAutomation(AutomationHost &host, QObject *parent = nullptr);

    uchar InspectionState() const { return m_state; }
    uchar AllowClose() const;
    void SetAllowClose(uchar allow);
    int CrackCount() const;
    QString SerialNumber() const;
    QString CustomerName() const;
    double InspectionDate() const;
    QString Specification() const;
    QString Manufacturer() const;
    QString AlloyType() const;
    QString InspectorName() const;
    double MfgDate() const;
    double LastHydroDate() const;
    double LastEddyCurrentDate() const;
    QString ProbeSerialNumber() const;
    QString ThreadType() const;
    QString UnitSerialNumber() const;
    QString CalStandardSerialNumber() const;
    QString CalibrationResult() const;
    int DisplayType() const;
    void SetDisplayType(int type);

    // The application's events, sent to every client.
    void inspectionSaved(int inspectionStatus, qint64 recordId, const QString &path,
                         qint64 dataFileId);
    void applicationClosing();
    // From any thread (the acquisition's).
    void connectionLost();

public slots:
    void ShowApplication();
    void HideApplication();
    void CloseApplication();
    void SetInstrumentPort(int port);
    // This platform's ports are device paths (/dev/ttyUSB0, a pseudo
    // terminal), which a COM number cannot name.
    void SetInstrumentPortName(const QString &path);
    int Calibrate(const QString &inspectorName, int threadType);
    void StartInspection(const QString &serialNumber, const QString &manufacturer,
                         const QString &customerName, const QString &inspectorName,
                         double originalManufacturingDate, double lastHydroDate,
                         double lastEddyCurrentDate);
    QList<int> GetTraceData(int start, int end);
    int GetTraceRange(int &last, int &pointsPerTurn);
    int GetCrack(int index, int &height, int &width, int &firstThread, int &lastThread);
    void OpenFile(const QString &path);
    void OpenFromDatabase(int inspectionRecordId);
    void SaveGraphImage(const QString &fileName, int width, int height, const QString &format,
                        bool whiteBackground);

signals:
    void InspectionSaved(uchar state, int inspectionRecordId, const QString &filePath,
                         int dataFileId);
    void ApplicationClosing();
    void ConnectionLost();

private:
    // False (after the error reply) when a call cannot run now.
    bool ready();
    void fail(const QString &text);
    void abort(const QString &text);
    bool replyPending() const;

    AutomationHost &m_host;
    uchar m_state = Idle;
    // A call answered later; only one runs at a time.
    QDBusMessage m_pending;
    bool m_busy = false;
};

} // namespace helixor
