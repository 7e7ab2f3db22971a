// Print Label Preview: the label as it would print, what does not fit, and
// where it would go, without a label printed.
#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/labels/Labels.h"
#include "views/ui/CLabelPreviewDlg.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

class TestLabelPreview : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsTheLabel_data();
    void previewShowsTheLabel();
    void printerIsChosenInTheSettings();
};

void TestLabelPreview::previewShowsTheLabel_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the shipped calibration template
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("shown");
    // The shipped calibration template, filled from the document, has every text fit its box.
    QTest::newRow("calibration certificate") << QByteArray() << "Every text fits its box." << true;
    // Size 12 is too large for a 30 x 10 box, so the text is shrunk and the status reports the
    // size it is printed at.
    QTest::newRow("text shrunk")
        << QByteArray("helixor-label version=1\nlabel width=30 height=10\n"
                      "text name=Long x=0 y=0 width=30 height=10 size=12 value=\"A rather long "
                      "text for its box\"\n")
        << "\"Long\" is printed at" << true;
    // A 10 x 2 box is too small at any size the text can shrink to, yet the label is still shown.
    QTest::newRow("text that cannot fit")
        << QByteArray("helixor-label version=1\nlabel width=10 height=10\n"
                      "text name=Long x=0 y=0 width=10 height=2 value=\"Far too long a text for "
                      "so small a box\"\n")
        << "\"Long\" does not fit its box." << true;
    // A template with nothing after its first line does not read, so the status says the label
    // would not be printed and no image is made.
    QTest::newRow("broken template")
        << QByteArray("helixor-label version=1\n") << "This label would not be printed: " << false;
}

void TestLabelPreview::previewShowsTheLabel()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.reg")));
    // Labels go to a file here, and nothing is written by the preview.
    const QString out = dir.filePath(QStringLiteral("label.pdf"));
    settings.writeString(QStringLiteral("Settings"), QStringLiteral("Label Output File"), out);
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    doc.fields().unitSerialNumber = QStringLiteral("3125");
    // An empty body keeps the shipped calibration template from the source tree. Any other row
    // writes its body to try.lbl and previews that file.
    QString path = qEnvironmentVariable("HELIXOR_SOURCE_DIR") + QStringLiteral("/data/labels/") +
                   calibrationLabelFileName();
    if (!body.isEmpty()) {
        path = dir.filePath(QStringLiteral("try.lbl"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    CLabelPreviewDlg dlg(doc, settings, dir.filePath(QStringLiteral("data")));
    dlg.showTemplate(path);
    QVERIFY2(dlg.statusText().contains(status), qPrintable(dlg.statusText()));
    QCOMPARE(!dlg.previewImage().isNull(), shown);
    // Showing a template writes no label, so the output file must not exist yet.
    QVERIFY(!QFile::exists(out));
    auto *printer = dlg.findChild<QLabel *>(QStringLiteral("printer"));
    // The printer label names the output file chosen in the settings.
    QVERIFY(printer && printer->text().contains(out));
    if (!shown)
        return;
    // Print prints what is shown.
    for (QPushButton *button : dlg.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Print"))
            button->click();
    // Clicking Print, found by its button text, writes the output file that the preview alone did
    // not.
    QVERIFY(QFile::exists(out));
}

void TestLabelPreview::printerIsChosenInTheSettings()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("s.reg")));
    const QString section = QStringLiteral("Settings");
    const QString out = dir.filePath(QStringLiteral("label.png"));
    // A printer name is stored next to an output file, and the file is still what the dialog shows
    // as chosen.
    settings.writeString(section, QStringLiteral("Label Printer"), QStringLiteral("Gone"));
    settings.writeString(section, QStringLiteral("Label Output File"), out);
    ScriptedPrompter prompter;
    CHelixorDoc doc(settings, prompter);
    CLabelPreviewDlg dlg(doc, settings, dir.filePath(QStringLiteral("data")));
    auto *printers = dlg.findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    // The chosen file is shown as "File " followed by its path.
    QCOMPARE(printers->currentText(), QStringLiteral("File ") + out);
    // The system's default printer instead of the file.
    QCOMPARE(printers->itemText(0), QStringLiteral("System default printer"));
    // Choosing item 0 clears both settings, so labels go to the system default printer.
    emit printers->activated(0);
    QCOMPARE(settings.readString(section, QStringLiteral("Label Output File"), QStringLiteral("?")),
             QString());
    QCOMPARE(settings.readString(section, QStringLiteral("Label Printer"), QStringLiteral("?")),
             QString());
    QCOMPARE(printers->currentIndex(), 0);
    QCOMPARE(LabelDocument::chosenOutput(settings).kind, LabelOutput::Kind::Printer);
}

QTEST_MAIN(TestLabelPreview)
#include "tst_labelpreview.moc"
