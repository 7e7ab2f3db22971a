/*
 * Checks the serial line layer in three stages: COM name mapping and termios flag encoding, real
 * reads and writes over a pseudo-terminal, and the CSerialInterfaceDevice base through a small
 * subclass. FarEnd opens a pty master and hands its slave path to SerialPort, so each byte written
 * on one side can be read exactly on the other, and closing the master acts as a hangup.
 * BenchDevice overrides the line and timeout hooks to check that a device's own settings are
 * applied when the port is opened on the first Send. Each test builds its own FarEnd, so tests
 * share no line.
 */
#include "devices/CSerialInterfaceDevice.h"
#include "devices/SerialPort.h"

#include "core/MonotonicClock.h"
#include "support/ScriptedPrompter.h"

#include <QElapsedTimer>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace helixor;

namespace
{

// The far end of a line for byte-exact checks: a raw pseudo-terminal whose
// master side the test reads and writes.
struct FarEnd {
    int master = -1;
    QString path;

    FarEnd()
    {
        // Non-blocking, so the read() in readFor returns at once when nothing is waiting.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // On any failure path stays empty; lineOpenReadWritePurge checks that before using it.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        char name[128] = {};
        ::ptsname_r(master, name, sizeof name);
        // The slave's path is what SerialPort opens as the line.
        path = QString::fromLocal8Bit(name);
    }
    // Closing the master hangs up the slave; hangUpEndsReadsAndWrites relies on this by resetting
    // its FarEnd.
    ~FarEnd()
    {
        if (master >= 0)
            ::close(master);
    }
    // Collects everything that arrives within ms milliseconds, always waiting the whole span and
    // polling every 2 ms when nothing is read; readFor(50) returns all bytes the port wrote in
    // those 50 ms.
    QByteArray readFor(int ms)
    {
        QByteArray all;
        const qint64 end = monotonicMs() + ms;
        while (monotonicMs() < end) {
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                all.append(buf, n);
            else
                sleepMs(2);
        }
        return all;
    }
    void write(const QByteArray &b)
    {
        // A short write fails the test in the calling test function.
        QCOMPARE(::write(master, b.constData(), b.size()), b.size());
    }
};

// A bench device as the pressure gauge and scales will be: 9600 7O1.
class BenchDevice : public CSerialInterfaceDevice
{
public:
    using CSerialInterfaceDevice::CSerialInterfaceDevice;
    // Detects nothing: only the port handling of the base class is under test.
    bool Detect() override { return false; }
    // The settings the base passed in, kept before this class changes them.
    SerialPort::LineSettings seen;
    using CSerialInterfaceDevice::port;

protected:
    // Sets 9600 baud, 7 data bits, odd parity and 1 stop bit over whatever the base passed.
    void ConfigureLine(SerialPort::LineSettings &s) override
    {
        seen = s;
        s.baudRate = 9600;
        s.dataBits = 7;
        s.parity = SerialPort::Parity::Odd;
        s.stopBits = 1;
    }
    // Checked in deviceSendsFramedCommands through port().timeouts().
    void ConfigureTimeouts(SerialPort::Timeouts &t) override { t.writeTotalConstantMs = 500; }
};

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // COMn maps to /dev/ttyS(n-1) in any letter case, so COM1 is ttyS0 and com12 is ttyS11;
        // COM0 has no such device and is returned as given, like any path that is not a COM name.
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("com12") << "com12"
                               << "/dev/ttyS11";
        QTest::newRow("COM0 stays") << "COM0"
                                    << "COM0";
        QTest::newRow("device path") << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
    }
    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(SerialPort::devicePathForName(name), path);
    }

    // The bench instruments run 7 data bits with odd parity, which a pty
    // cannot show; the flags the line would get are checked instead.
    void framingFlags_data()
    {
        // cflag and iflag are the flags the line has before the change; the other columns are the
        // framing wanted.
        QTest::addColumn<unsigned>("cflag");
        QTest::addColumn<unsigned>("iflag");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("cts");
        QTest::addColumn<bool>("xonXoff");
        // Receiver on, modem lines ignored, hang up on close: bits that are not framing and must
        // survive the encoding.
        const unsigned keep = CREAD | CLOCAL | HUPCL;
        // Starting from 8N1 with input stripping and parity checking on, 7O1 must set size and
        // parity while turning both input bits off.
        QTest::newRow("7O1 over 8N1 raw") << (keep | CS8) << unsigned(ISTRIP | INPCK) << 7
                                          << int(SerialPort::Parity::Odd) << 1 << false << false;
        QTest::newRow("8N1 over 7O2 with flow control")
            << (keep | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS) << unsigned(IXON | IXOFF | IXANY)
            << 8 << int(SerialPort::Parity::None) << 1 << false << false;
        QTest::newRow("7E2 over 7O1") << (keep | CS7 | PARENB | PARODD) << 0u << 7
                                      << int(SerialPort::Parity::Even) << 2 << false << false;
        // 5 data bits with both CTS and XON/XOFF flow control, starting from 8N1.
        QTest::newRow("5 bits, odd, both flow controls")
            << (keep | CS8) << 0u << 5 << int(SerialPort::Parity::Odd) << 1 << true << true;
    }
    void framingFlags()
    {
        QFETCH(unsigned, cflag);
        QFETCH(unsigned, iflag);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, cts);
        QFETCH(bool, xonXoff);
        SerialPort::LineSettings wanted;
        wanted.dataBits = dataBits;
        wanted.parity = SerialPort::Parity(parity);
        wanted.stopBits = stopBits;
        wanted.ctsFlowControl = cts;
        wanted.xonXoff = xonXoff;
        unsigned c = cflag, i = iflag;
        // encodeFraming edits c and i in place; decodeFraming must then give back every wanted
        // value.
        QVERIFY(SerialPort::encodeFraming(wanted, c, i));
        SerialPort::LineSettings back;
        SerialPort::decodeFraming(c, i, back);
        QCOMPARE(back.dataBits, dataBits);
        QCOMPARE(int(back.parity), parity);
        QCOMPARE(back.stopBits, stopBits);
        QCOMPARE(back.ctsFlowControl, cts);
        QCOMPARE(back.xonXoff, xonXoff);
        // What is not framing stays; nothing strips or marks the data bits.
        QCOMPARE(c & unsigned(CREAD | CLOCAL | HUPCL), unsigned(CREAD | CLOCAL | HUPCL));
        QCOMPARE(i & unsigned(ISTRIP | INPCK | PARMRK), 0u);
        if (!xonXoff)
            QCOMPARE(i & unsigned(IXANY), 0u);

        // 9 data bits cannot be encoded: the call fails and leaves c exactly as it was.
        wanted.dataBits = 9;
        c = cflag;
        QVERIFY(!SerialPort::encodeFraming(wanted, c, i));
        QCOMPARE(c, cflag);
    }

    void lineOpenReadWritePurge()
    {
        FarEnd far;
        QVERIFY(!far.path.isEmpty());
        SerialPort port;
        QVERIFY(port.open(far.path));
        bool dsr = false;
        QVERIFY(port.dataSetReady(dsr)); // a pty has no modem lines: counts as on
        QVERIFY(dsr);

        SerialPort::LineSettings s;
        QVERIFY(port.lineSettings(s));
        // 38400 is a standard rate, so it is set and reads back; 12345 below is not, and fails
        // with EINVAL.
        s.baudRate = 38400;
        s.dataBits = 8;
        s.parity = SerialPort::Parity::None;
        s.dtr = true;
        s.rts = false;
        QVERIFY(port.setLineSettings(s));
        SerialPort::LineSettings back;
        QVERIFY(port.lineSettings(back));
        QCOMPARE(back.baudRate, 38400);
        QCOMPARE(back.rts, false);
        s.baudRate = 12345;
        QVERIFY(!port.setLineSettings(s));
        QCOMPARE(port.lastError(), EINVAL);

        quint8 byte = 0;
        // An empty input gives Nothing, not an error or a wait.
        QCOMPARE(port.readByte(byte), SerialPort::ReadResult::Nothing);
        far.write("ab");
        // 20 ms lets the pty deliver the bytes before the read.
        sleepMs(20);
        QCOMPARE(port.readByte(byte), SerialPort::ReadResult::Byte);
        QCOMPARE(byte, quint8('a'));
        far.write("cd");
        sleepMs(20);
        QVERIFY(port.purge()); // drops what has arrived, keeps nothing half-read
        // The 'b' left unread from "ab" was dropped together with "cd".
        QCOMPARE(port.readByte(byte), SerialPort::ReadResult::Nothing);

        // A purge right after a write keeps the written command.
        QCOMPARE(port.write("W317\x01\x02"), qint64(6));
        // The purge discards only received input, so the 6 bytes written just before reach the far
        // end unchanged.
        QVERIFY(port.purge());
        QCOMPARE(far.readFor(50), QByteArray("W317\x01\x02"));
    }

    void readHonoursTimeouts()
    {
        FarEnd far;
        SerialPort port;
        QVERIFY(port.open(far.path));
        char buf[8] = {};
        QCOMPARE(port.read(buf, 4), qint64(0)); // at once, nothing waiting
        SerialPort::Timeouts t;
        // No interval timeout and a 60 ms total: a read of 4 with only "xy" available waits the
        // full 60 ms, then returns the 2 bytes.
        t.readIntervalMs = 0;
        t.readTotalConstantMs = 60;
        port.setTimeouts(t);
        far.write("xy");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(port.read(buf, 4), qint64(2)); // waits out the total for the rest
        QVERIFY(timer.elapsed() >= 60);
        QCOMPARE(QByteArray(buf, 2), QByteArray("xy"));
    }

    void exclusiveOpen()
    {
        FarEnd far;
        SerialPort a, b;
        QVERIFY(a.open(far.path));
        // A second open of the same pty is refused with EBUSY while the first holds it.
        QVERIFY(!b.open(far.path));
        QCOMPARE(b.lastError(), EBUSY);
        QVERIFY(a.close());
        QVERIFY(a.close()); // closed already
        // After the close the line is free again for b.
        QVERIFY(b.open(far.path));
    }

    void hangUpEndsReadsAndWrites()
    {
        auto far = std::make_unique<FarEnd>();
        SerialPort port;
        QVERIFY(port.open(far->path));
        // Destroying FarEnd closes the master, which the port sees as a hangup: readByte gives
        // Error and write gives -1.
        far.reset();
        quint8 byte = 0;
        QCOMPARE(port.readByte(byte), SerialPort::ReadResult::Error);
        QCOMPARE(port.write("T"), qint64(-1));
    }

    void deviceSendsFramedCommands()
    {
        FarEnd far;
        ScriptedPrompter prompter;
        BenchDevice dev(prompter);
        QVERIFY(dev.Close()); // closed: nothing to do
        dev.SetDevicePath(far.path);
        QElapsedTimer timer;
        timer.start();
        // The first Send opens the port on the set path, applying ConfigureLine and
        // ConfigureTimeouts; a zero prefix and suffix add no bytes, and the call returns only
        // after kPauseAfterSendMs.
        QVERIFY(dev.Send("P", 0, 0));
        QVERIFY(timer.elapsed() >= CSerialInterfaceDevice::kPauseAfterSendMs);
        QVERIFY(dev.Send("READ", '\x02', '\r'));
        // Both sends arrive in order: "P" bare, then "READ" between the 0x02 prefix and the
        // carriage return suffix.
        QCOMPARE(far.readFor(50), QByteArray("P\x02READ\r"));
        SerialPort::LineSettings s;
        QVERIFY(dev.port().lineSettings(s));
        QCOMPARE(s.baudRate, 9600); // a pty always reports 8N, so only the rate shows
        QCOMPARE(dev.port().timeouts().writeTotalConstantMs, 500);
        // No open failure or other message was shown.
        QCOMPARE(prompter.count(), 0);

        // A new port closes the open one at once.
        dev.SetPort(3);
        QVERIFY(!dev.isOpen());
        // Port 3 maps to /dev/ttyS2 by the same COMn rule as devicePathForName.
        QCOMPARE(dev.devicePath(), QStringLiteral("/dev/ttyS2"));
    }

    void deviceOpenFailures()
    {
        FarEnd far;
        ScriptedPrompter prompter;
        // holder keeps the pty open so that dev's open meets a busy line.
        BenchDevice holder(prompter);
        holder.SetDevicePath(far.path);
        QVERIFY(holder.Open());
        BenchDevice dev(prompter);
        dev.SetDevicePath(far.path);
        // Send opens on demand; the failed open returns false and shows one message made of the
        // fixed text and the system's error text.
        QVERIFY(!dev.Send("P"));
        QCOMPARE(prompter.texts(),
                 QStringList{
                     QStringLiteral("Error opening communications port. Device or resource busy")});
        dev.SetDevicePath(QStringLiteral("/nonexistent/port"));
        // Open fails for a path that does not exist, with the matching system text.
        QVERIFY(!dev.Open());
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("Error opening communications port. No such file or directory"));
        // The next attempt tries again.
        QVERIFY(holder.Close());
        dev.SetDevicePath(far.path);
        // A failed open leaves nothing behind: once holder lets go, dev opens and sends; on
        // failure all shown messages are printed.
        QVERIFY2(dev.Send("P"), qPrintable(prompter.texts().join('|')));
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
