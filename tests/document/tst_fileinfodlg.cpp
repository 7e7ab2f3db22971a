#include "document/DocumentFields.h"
#include "document/ui/FileInformationDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace helixor;

class TestFileInformationDlg : public QObject
{
    Q_OBJECT
private slots:
    void showsTheLinesAndCloses();
};

void TestFileInformationDlg::showsTheLinesAndCloses()
{
    DocumentFields f;
    f.softwareVersion = 3125;
    f.inspectorName = QStringLiteral("Pat");
    f.factoryCalibrationDate = DocumentFields::notProgrammedCalibrationDate();
    CFileInformationDlg dlg(f);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("File Information"));
    const auto *group = dlg.findChild<QGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("File Data Acquisition Information"));
    const QList<QLabel *> labels = group->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 6);
    QCOMPARE(labels[0]->text(), QStringLiteral("Software Version: 3.1.2.5"));
    QCOMPARE(labels[4]->text(), QStringLiteral("Inspected By: Pat"));
    QVERIFY(labels[5]->text().isEmpty());
    // The button is found by its caption, so the QVERIFY below fails if no button reads Close.
    QPushButton *close = nullptr;
    for (QPushButton *b : dlg.findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("Close"))
            close = b;
    }
    QVERIFY(close);
    // Shown first so that the visibility check after the click proves the click hid it.
    dlg.show();
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
}

QTEST_MAIN(TestFileInformationDlg)
#include "tst_fileinfodlg.moc"
