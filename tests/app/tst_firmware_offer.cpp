// The firmware update window as the main window opens it: from the Advanced
// menu, and from a Yes to the offer the connection checks make.
#include "AppWindow.h"

#include "devices/SimProcess.h"
#include "devices/ui/FirmwareUpdateDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace helixor;

namespace
{
// Opens nothing but what `open` opens; true when the update window came up,
// ran to its end and was closed.
bool updateWindowRuns(const std::function<void()> &open, QString &status)
{
    return test::whileModal<FirmwareUpdateDlg>(
        open, [](FirmwareUpdateDlg &d) { return d.closeButton()->isEnabled(); },
        [&](FirmwareUpdateDlg &d) {
            status = d.statusLabel()->text();
            d.closeButton()->click();
        });
}

QString noImage()
{
    return QStringLiteral("Could not load firmware file '%1'")
        .arg(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("helixor.bin")));
}
} // namespace

class TestFirmwareOffer : public QObject
{
    Q_OBJECT

private slots:
    void menuCommandOpensTheWindow()
    {
        test::AppWindow w;
        QVERIFY(w.started);
        QString status;
        QVERIFY(updateWindowRuns([&] { QVERIFY(w.trigger(32834)); }, status));
        // The test's folder holds no image: the window says so and nothing
        // reaches the instrument.
        QCOMPARE(status, noImage());
        QVERIFY(w.said().startsWith(QStringLiteral("Unable to open file '")));
        QVERIFY(!w.session().instrument().isPortOpen());
    }

    void yesToTheConnectionOfferOpensTheWindow()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("--no-reply"), QStringLiteral("V")}),
                 qPrintable(sim.error()));
        test::AppWindow w;
        QVERIFY(w.started);
        w.session().instrument().SetPortName(sim.path());
        w.prompter.script({Prompter::Answer::Yes});
        QString status;
        QVERIFY(updateWindowRuns(
            [&] {
                QVERIFY(!w.session().ensureConnected());
                // The window opens once the failed connection has returned.
                QCoreApplication::processEvents();
            },
            status));
        QVERIFY(w.prompter.texts().first().startsWith(
            QStringLiteral("Unable to get firmware version of the device.")));
        QCOMPARE(status, noImage());
    }
};

QTEST_MAIN(TestFirmwareOffer)
#include "tst_firmware_offer.moc"
