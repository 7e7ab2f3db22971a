// The station windows driven as a person drives them (offscreen): a serial
// number scanned into the visual station, a result key, the store; the
// specification window; and the bar-code label printed to PDF, whose bar
// code scans back to the serial number.
#include "../database/DatabaseFixture.h"

#include "database/HydroRecords.h"
#include "database/InspectionRecords.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroCalibrationEntry.h"
#include "hydro/HydroDataEntryStation.h"
#include "hydro/SpecificationTable.h"
#include "hydro/ui/CHydroAcqCalibrationDataEntryDlg.h"
#include "hydro/ui/CHydroAcqDataEntryDlg.h"
#include "hydro/ui/CHydroSpecDataDlg.h"
#include "hydro/ui/HydroLabelPrint.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "views/labels/LabelDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace helixor;
using namespace helixor::test;

namespace
{

// Keeps a grab where a person can look at it when HELIXOR_GRAB_DIR is set.
void grab(QWidget &w, const QString &name)
{
    // The window is shown, activated and waited on before grabbing, so the image and the child
    // geometry checked below come from the laid-out window.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QImage image = w.grab().toImage();
    QVERIFY(!image.isNull());
    // Every child fits inside the window as it opens.
    for (QWidget *child : w.findChildren<QWidget *>()) {
        // Children hidden relative to the window are skipped. isVisibleTo(&w) also counts a child
        // hidden through a parent between it and the window.
        if (!child->isVisibleTo(&w))
            continue;
        // Each child's rectangle is mapped into window coordinates. A child that reaches past the
        // window's edge fails, and the message carries the given name and the child's class name.
        const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
        QVERIFY2(w.rect().contains(r),
                 qPrintable(name + QStringLiteral(": ") + child->metaObject()->className()));
    }
    // The image is saved as name plus .png, e.g. hydro-data-entry-mode0.png, in the named
    // directory.
    if (const QString dir = qEnvironmentVariable("HELIXOR_GRAB_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

QString tool(const QString &name, const QStringList &args)
{
    // When the program is not found, the returned text says it is missing. A comparison against
    // the tool's output then fails and shows which tool was absent.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return QStringLiteral("(%1 missing)").arg(name);
    QProcess p;
    p.start(program, args);
    // It waits at most 60 seconds. Only standard output is returned, so anything the tool writes
    // to standard error never enters the compared text.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

HydroEntryFields cylinder(const QString &serial)
{
    // One fully filled cylinder entry, which the F2 store in the first dialog is expected to
    // accept.
    HydroEntryFields f;
    f.serialNumber = serial;
    f.month = QStringLiteral("3");
    f.year = QStringLiteral("2011");
    f.manufacturer = QStringLiteral("Catalina");
    f.valveTrackingNumber = QStringLiteral("V-88");
    f.ree = QStringLiteral("112.5");
    f.reeSource = QStringLiteral("Stamped");
    f.customer = QStringLiteral("Harbour Dive Centre");
    f.customerTrackingNumber = QStringLiteral("T-77");
    f.agency = QStringLiteral("DOT");
    f.specification = QStringLiteral("3AL");
    f.pressure = QStringLiteral("3000 PSI");
    f.size = QStringLiteral("7.25x26");
    f.gas = QStringLiteral("Air");
    f.market = QStringLiteral("SCUBA");
    return f;
}

} // namespace

// initTestCase builds the settings, databases and document once, and every test function shares
// them. A value left in m_doc by one function, such as the label fields, is still there in the
// next.
class TestHydroStationWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The data directory is written into the settings before BackendDatabases and CHelixorDoc
        // are constructed from them.
        m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
        m_settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                                m_dir.filePath(QStringLiteral("Data")));
        m_databases = std::make_unique<BackendDatabases>(*m_settings, m_prompter);
        m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    }

    void scannedAtTheVisualStation()
    {
        // get(false) picks the same backend that the stations test selects with pg false.
        CHelixorODBCDatabase &db = m_databases->get(false);
        const HydroDataEntryStation::Person clerk{QStringLiteral("D. Entry"), 1};
        HydroDataEntryStation entry(HydroDataEntryStation::DataEntryOnly, clerk, *m_doc,
                                    m_prompter);
        entry.setDatabase(&db);
        entry.fields() = cylinder(QStringLiteral("CAT-2011-07"));
        {
            // This dialog lives in its own block, so it is destroyed before the visual station's
            // dialog is shown.
            CHydroAcqDataEntryDlg dlg(entry, &db, m_prompter);
            // In data-entry-only mode, both the hand-off button and result button 0 stay disabled.
            QVERIFY(!dlg.handOffButton()->isEnabled());
            QVERIFY(!dlg.resultButton(0)->isEnabled());
            grab(dlg, QStringLiteral("hydro-data-entry-mode0"));
            // F2 in the serial field stores the record, after which the log view holds the stored
            // serial. On failure the prompter's texts are printed to explain why.
            QTest::keyClick(dlg.serialEdit(), Qt::Key_F2);
            QVERIFY2(dlg.logView()->toPlainText().contains(QStringLiteral("Ser#: CAT-2011-07")),
                     qPrintable(m_prompter.texts().join('|')));
            QVERIFY(dlg.serialEdit()->text().isEmpty());
            // Focus returns to the emptied serial field for the next scan. The focus part is
            // waived when the offscreen platform leaves the dialog inactive.
            QVERIFY(dlg.serialEdit()->hasFocus() || !dlg.isActiveWindow());
        }

        // The prompts are cleared so that the lastText check below sees only the visual station's
        // messages.
        m_prompter.clear();
        HydroDataEntryStation visual(HydroDataEntryStation::VisualOnly,
                                     {QStringLiteral("V. Isual"), 1}, *m_doc, m_prompter);
        visual.setDatabase(&db);
        CHydroAcqDataEntryDlg dlg(visual, &db, m_prompter);
        // A visual-only dialog starts in look-up, with result button 1 disabled until a cylinder
        // is found.
        QVERIFY(!dlg.resultButton(1)->isEnabled());
        grab(dlg, QStringLiteral("hydro-data-entry-mode2-lookup"));
        // The scanner types the code and Enter.
        QTest::keyClicks(dlg.serialEdit(), QStringLiteral("cat-2011-07"));
        QTest::keyClick(dlg.serialEdit(), Qt::Key_Return);
        // Return after the lowercase code looks the cylinder up. Result button 1 becomes enabled,
        // the serial field locks, and it shows the stored uppercase serial.
        QVERIFY2(dlg.resultButton(1)->isEnabled(), qPrintable(m_prompter.texts().join('|')));
        QVERIFY(!dlg.serialEdit()->isEnabled());
        QCOMPARE(dlg.serialEdit()->text(), QStringLiteral("CAT-2011-07"));
        grab(dlg, QStringLiteral("hydro-data-entry-mode2-taken"));
        // F11 pressed in the comments field checks result button 1, which the log later reports as
        // Visual: Reject.
        QTest::keyClick(dlg.commentsEdit(), Qt::Key_F11);
        QVERIFY(dlg.resultButton(1)->isChecked());
        QTest::keyClicks(dlg.commentsEdit(), QStringLiteral("External corrosion"));
        // F2 in the comments field stores the record and returns the dialog to look-up with an
        // empty, enabled serial field.
        QTest::keyClick(dlg.commentsEdit(), Qt::Key_F2);
        QCOMPARE(m_prompter.lastText(),
                 QStringLiteral("Inspection has been saved to the database."));
        QVERIFY(dlg.serialEdit()->isEnabled() && dlg.serialEdit()->text().isEmpty());
        QVERIFY(dlg.logView()->toPlainText().contains(QStringLiteral("Visual: Reject")));

        // The stored row is read back. It has flags 3, visual result 1, and its own hydro row with
        // disposition D whose remarks hold the typed comment.
        CInspectionRecords row(db);
        QVERIFY(row.OpenHistory(QStringLiteral("CAT-2011-07")) && !row.IsEOF());
        QCOMPARE(row.intValue(CInspectionRecords::WorkflowFlags), 3);
        QCOMPARE(row.intValue(CInspectionRecords::VisualInspectionResult), 1);
        CHydroRecords h(db);
        QVERIFY(h.FindById(row.intValue(CInspectionRecords::HydroRecordID)) && !h.IsEOF());
        QCOMPARE(h.text(CHydroRecords::DispositionCode), QStringLiteral("D"));
        QCOMPARE(h.text(CHydroRecords::Remarks), QStringLiteral("External corrosion"));

        HydroDataEntryStation both(HydroDataEntryStation::DataEntryAndVisual,
                                   {QStringLiteral("V. Isual"), 1}, *m_doc, m_prompter);
        CHydroAcqDataEntryDlg mode1(both, &db, m_prompter);
        // In the combined mode, the hand-off button and result button 2 are both enabled.
        QVERIFY(mode1.handOffButton()->isEnabled() && mode1.resultButton(2)->isEnabled());
        grab(mode1, QStringLiteral("hydro-data-entry-mode1"));
    }

    void otherWindows()
    {
        CHelixorODBCDatabase &db = m_databases->get(false);
        HydroCalibrationEntry entry({QStringLiteral("O. Perator"), 1},
                                    {QStringLiteral("S. Upervisor"), 1}, *m_doc, m_prompter);
        entry.setDatabase(&db);
        CHydroAcqCalibrationDataEntryDlg cal(entry);
        // The calibration dialog's code box starts on A - Pass and offers five entries in all.
        QCOMPARE(cal.codeBox()->currentText(), QStringLiteral("A - Pass"));
        QCOMPARE(cal.codeBox()->count(), 5);
        grab(cal, QStringLiteral("hydro-calibration-entry"));

        SpecificationTable table(&db, m_prompter);
        // A specification is added first so that the specification grid has at least one row to
        // show.
        QVERIFY(table.Add(QStringLiteral("DOT-SP 1234"), 5, 3));
        CHydroSpecDataDlg spec(table, m_prompter);
        QVERIFY(spec.grid()->rowCount() >= 1);
        grab(spec, QStringLiteral("hydro-specifications"));
        // The add dialog is built on the same table with a null second argument and grabbed on its
        // own.
        CHydroSpecDataEntry add(table, nullptr);
        grab(add, QStringLiteral("hydro-specification-entry"));
    }

    void barcodeLabelScansToSerial()
    {
        // The label template is read from the source tree named by HELIXOR_SOURCE_DIR.
        const QString templatePath = qEnvironmentVariable("HELIXOR_SOURCE_DIR") +
                                     QStringLiteral("/data/labels/HelixorHydroLabel.lbl");
        // OnNewDocument resets the shared document before the label fields are filled in.
        m_doc->OnNewDocument();
        m_doc->fields().serialNumber = QStringLiteral("CAT-2011-07");
        m_doc->fields().customerName = QStringLiteral("Harbour Dive Centre");
        m_doc->fields().manufacturer = QStringLiteral("Catalina");
        m_doc->fields().originalManufacturingDate = DateValue::fromDate(QDate(2011, 3, 1));
        m_doc->inspectionForm().setText(103, QStringLiteral("V-88"));
        // hydroLabelData reads from the document, including the value set on the inspection form,
        // as the valve tracking comparison checks.
        const HydroLabelData data = hydroLabelData(*m_doc);
        QCOMPARE(data.valveTrackingNumber, QStringLiteral("V-88"));
        const LabelJob job = hydroLabelJob(data, templatePath);
        const QString pdf = m_dir.filePath(QStringLiteral("label.pdf"));
        LabelDocument labels({LabelOutput::Kind::Pdf, pdf});
        QString why;
        // The job prints through a LabelDocument whose output is a PDF file at pdf. On failure,
        // why receives the reason.
        QVERIFY2(runLabelJob(&labels, job, &why), qPrintable(why));
        const QString text = tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // simplified() folds the line breaks and repeated spaces that pdftotext output may put
        // inside the owner line.
        QVERIFY2(text.simplified().contains(QStringLiteral("Owner: Harbour Dive Centre")),
                 qPrintable(text));
        const QString png = m_dir.filePath(QStringLiteral("label"));
        // pdftoppm renders the page at 300 dpi. With -singlefile it writes exactly label.png, the
        // path zbarimg reads next.
        tool(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), pdf, png});
        // With -q, zbarimg prints only the symbol type and its data, so the trimmed output must be
        // one Code 128 symbol carrying the serial.
        QCOMPARE(tool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + ".png"}).trimmed(),
                 QStringLiteral("CODE-128:CAT-2011-07"));
    }

private:
    // This member is declared first, so it is destroyed last, after the databases and document
    // that use files inside it.
    QTemporaryDir m_dir;
    // Records every prompt text for texts() and lastText(), and answers questions from script().
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<BackendDatabases> m_databases;
    // The document that stations and label printing write into, shared by all three test
    // functions.
    std::unique_ptr<CHelixorDoc> m_doc;
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestHydroStationWindows)
#include "tst_hydro_station_windows.moc"
