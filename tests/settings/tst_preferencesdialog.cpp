/*
 * Exercises the Preferences dialog's widgets over a settings store that is new for each test. Each
 * test builds a PreferencesDialog from the store, a ScriptedPrompter and two lists of port
 * choices. It finds widgets by object name or check box label and changes them as a user would. It
 * then reads back the tabs, the prompts, the combo box entries and what accept() wrote to the
 * store.
 */
#include "settings/SettingsStore.h"
#include "settings/ui/PreferencesDialog.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

// The sheet itself, offscreen: its pages, the check on leaving a page, and OK.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function, so each test starts with an empty directory and store;
    // the checks that no key was written rely on this.
    void init();
    void showsSevenPagesInOrder();
    void leavingAPageWithABadNumberStaysThere();
    void portBoxesOfferEveryPortByName_data();
    void portBoxesOfferEveryPortByName();
    void okWritesAndReportsChangedPorts();

private:
    // Finds a child widget of type T by the object name the dialog gives its field.
    template <typename T> T *child(PreferencesDialog &d, const char *name)
    {
        return d.findChild<T *>(QString::fromLatin1(name));
    }
    // Check boxes are found by their label text, the first match winning; nullptr when no box
    // carries that text.
    QCheckBox *checkBox(PreferencesDialog &d, const QString &text)
    {
        for (QCheckBox *box : d.findChildren<QCheckBox *>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
};

void TestPreferencesDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("store.reg")));
}

void TestPreferencesDialog::showsSevenPagesInOrder()
{
    ScriptedPrompter prompter;
    // The third argument lists the system's ports as path and description pairs; the fourth is a
    // second list of choices, shown after them, empty here.
    PreferencesDialog dialog(*m_store, prompter, {{"/dev/ttyUSB0", "FT232R USB UART (FTDI)"}}, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QStringList titles;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        titles << dialog.tabs()->tabText(i);
    QCOMPARE(titles, QStringList({"General", "Data Management", "Printing", "Defaults",
                                  "Hydro Equipment", "Caviton", "Steel Testing"}));
    // Port boxes list the system's ports and the stored value; Find waits for port discovery.
    auto *port = child<QComboBox>(dialog, "dataPort");
    // An empty store shows COM1 in the instrument box, and a listed port appears as its path, a
    // dash and its description.
    QCOMPARE(port->currentText(), QStringLiteral("COM1"));
    QVERIFY(port->findText(QStringLiteral("/dev/ttyUSB0 - FT232R USB UART (FTDI)")) >= 0);
    // Both Find buttons must exist and be disabled, since no finder has been set on this dialog.
    int finds = 0;
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        if (b->text() == u"Find") {
            ++finds;
            QVERIFY(!b->isEnabled());
        }
    }
    QCOMPARE(finds, 2);
    // The working pressure box offers three units whose item data is their index, KPA being 2.
    auto *units = child<QComboBox>(dialog, "workingPressureUnits");
    QCOMPARE(units->count(), 3);
    QCOMPARE(units->itemText(2), QStringLiteral("KPA"));
    QCOMPARE(units->itemData(2), QVariant(2));
    // In an empty store the jacket #4 box and the Specification box start checked.
    QVERIFY(checkBox(dialog, QStringLiteral("Jacket/Scale #4"))->isChecked());
    QVERIFY(checkBox(dialog, QStringLiteral("Make Specification field mandatory"))->isChecked());
}

void TestPreferencesDialog::leavingAPageWithABadNumberStaysThere()
{
    ScriptedPrompter prompter;
    PreferencesDialog dialog(*m_store, prompter, {}, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.tabs()->setCurrentIndex(2); // Printing
    auto *thickness = child<QLineEdit>(dialog, "printedGraphLineThickness");
    // 41 is one above the thickness range of 1 to 40, so the switch to tab 4 is refused, Printing
    // stays current and one prompt names the range.
    thickness->setText(QStringLiteral("41"));
    dialog.tabs()->setCurrentIndex(4);
    QCOMPARE(dialog.tabs()->currentIndex(), 2);
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Please enter an integer between 1 and 40.")});
    // Focus returns to the bad field so the user can correct it at once.
    QVERIFY(thickness->hasFocus());

    // 12 lies in range, so the same switch now goes through.
    thickness->setText(QStringLiteral("12"));
    dialog.tabs()->setCurrentIndex(4);
    QCOMPARE(dialog.tabs()->currentIndex(), 4);
    // OK with a bad number on another page goes back to that page and writes nothing.
    child<QLineEdit>(dialog, "inspectionListPrintScale")->setText(QStringLiteral("20"));
    // The print scale of 20 is below 50: accept() leaves the result Rejected, goes back to
    // Printing where that field lives, and writes no key, not even for the valid fields.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.tabs()->currentIndex(), 2);
    QCOMPARE(prompter.lastText(), QStringLiteral("Please enter an integer between 50 and 200."));
    QVERIFY(m_store->settings().allKeys().isEmpty());
}

void TestPreferencesDialog::portBoxesOfferEveryPortByName_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("shown");
    // A stored COM1 replaces the entry for /dev/ttyS0, which has no description, as COM1
    // (/dev/ttyS0); the second list's entry comes last with its description.
    QTest::newRow("a COM name in the place of its device")
        << "COM1"
        << QStringList{"COM1 (/dev/ttyS0)", "/dev/ttyUSB0 - FT232R USB UART (FTDI)",
                       "/dev/pts/7 - in use by the instrument"};
    // A stored path that matches no listed port is added first, and /dev/ttyS0 is then shown bare,
    // since no COM name replaces it.
    QTest::newRow("a typed path nobody lists")
        << "/tmp/helixor-port"
        << QStringList{"/tmp/helixor-port", "/dev/ttyS0", "/dev/ttyUSB0 - FT232R USB UART (FTDI)",
                       "/dev/pts/7 - in use by the instrument"};
}

void TestPreferencesDialog::portBoxesOfferEveryPortByName()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, shown);
    m_store->writeString("Settings", "DataPort", configured);
    ScriptedPrompter prompter;
    PreferencesDialog dialog(*m_store, prompter,
                             {{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "FT232R USB UART (FTDI)"}},
                             {{"/dev/pts/7", "in use by the instrument"}});
    auto *port = child<QComboBox>(dialog, "dataPort");
    QCOMPARE(port->currentText(), configured);
    QStringList list;
    // The entries are read from the box's model to compare the labels shown, which may differ from
    // the text placed in the field.
    for (int i = 0; i < port->count(); ++i)
        list << port->model()->data(port->model()->index(i, 0)).toString();
    QCOMPARE(list, shown);

    // Choosing an entry puts the bare port in the field, and that is what OK stores.
    port->setCurrentIndex(port->count() - 1);
    QCOMPARE(port->currentText(), QStringLiteral("/dev/pts/7"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Picking /dev/pts/7 over the stored value counts as a change of the instrument port.
    QVERIFY(dialog.portChanges().instrument);
    QCOMPARE(m_store->readString("Settings", "DataPort", {}), QStringLiteral("/dev/pts/7"));
}

void TestPreferencesDialog::okWritesAndReportsChangedPorts()
{
    ScriptedPrompter prompter;
    PreferencesDialog dialog(*m_store, prompter, {{"/dev/ttyUSB0", "FT232R USB UART (FTDI)"}}, {});
    // A path typed in, such as a simulator's link, is taken as typed.
    child<QComboBox>(dialog, "dataPort")->setEditText(QStringLiteral(" /tmp/helixor-port "));
    // Index 1 of the units box is stored as HydroDefaultUnits 1, as read back below.
    child<QComboBox>(dialog, "hydroDefaultUnits")->setCurrentIndex(1);
    child<QLineEdit>(dialog, "jacketName2")->setText(QStringLiteral("North"));
    // Unchecking jacket #3 clears bit 2: the stored mask 0b1011 below has every other bit set.
    checkBox(dialog, QStringLiteral("Jacket/Scale #3"))->setChecked(false);
    checkBox(dialog, QStringLiteral("Perform automatic analysis at the end of recording"))
        ->setChecked(false);
    const QString folder = m_dir->filePath(QStringLiteral("files"));
    child<QLineEdit>(dialog, "dataDirectory")->setText(folder);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // No prompt means every number on every page passed, and of the ports only the instrument's
    // differs from what was loaded.
    QCOMPARE(prompter.count(), 0);
    QVERIFY(dialog.portChanges().instrument);
    QVERIFY(!dialog.portChanges().depthGauge && !dialog.portChanges().pressureGauge);

    // A second store opened on the same file reads back what accept() saved to disk.
    SettingsStore s(m_store->filePath());
    // The path typed with blanks around it is stored trimmed.
    QCOMPARE(s.readString("Settings", "DataPort", {}), QStringLiteral("/tmp/helixor-port"));
    QCOMPARE(s.readString("Settings", "HydroJacketName2", {}), QStringLiteral("North"));
    QCOMPARE(s.readInt("Settings", "HydroJacketEnableMask", -1), 0b1011);
    QCOMPARE(s.readInt("Preferences", "HydroDefaultUnits", -1), 1);
    QCOMPARE(s.readInt("Preferences", "PerformAutoAnalysis", -1), 0);
    // The data directory is stored with a trailing slash added.
    QCOMPARE(s.readString("Preferences", "Data Directory", {}), folder + u'/');
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
