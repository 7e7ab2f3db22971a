// "Database Settings": what it writes, when the program must exit, and the
// data-source chooser's connect string.
#include "database/DatabaseSettingsChange.h"
#include "database/ui/DataSourceChooserDlg.h"
#include "database/ui/DatabaseSettingsDlg.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

// init runs before every test function and every data row, giving each one its own temporary
// directory and settings file.
class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void showsStoredValuesAndEnablesFields();
    void okWritesValuesAndAsksForExit_data();
    void okWritesValuesAndAsksForExit();
    void chosenConnectString_data();
    void chosenConnectString();
    void emptyDsnIsRefused();
    void passwordIsNeverStored_data();
    void passwordIsNeverStored();
    void chooserListsDataSources();

private:
    // A unique_ptr lets init swap in a new directory; the old one is removed when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    ScriptedPrompter m_prompter;
};

void TestSettingsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath("settings.ini"));
    m_prompter.clear();
}

void TestSettingsDialog::showsStoredValuesAndEnablesFields()
{
    // The stored 90 must show as the combo's current item.
    m_settings->writeInt("Database", "Backup Reminder Frequency", 90);
    // The label shows the database file inside the given directory. With the default radio chosen,
    // the DSN edit and browse button are disabled and the path label is enabled; choosing the DSN
    // radio flips all three.
    CDatabaseSettings dlg(*m_settings, m_prompter, "/data/Helixor/");
    QCOMPARE(dlg.windowTitle(), QString("Database Settings"));
    QCOMPARE(dlg.pathLabel()->text(), QString("/data/Helixor/helixor4.db"));
    QVERIFY(dlg.defaultRadio()->isChecked());
    QVERIFY(!dlg.dsnEdit()->isEnabled() && !dlg.browseButton()->isEnabled());
    QVERIFY(dlg.pathLabel()->isEnabled());
    QCOMPARE(dlg.frequencyCombo()->currentText(), QString("90"));
    QStringList items;
    for (int i = 0; i < dlg.frequencyCombo()->count(); ++i)
        items << dlg.frequencyCombo()->itemText(i);
    QCOMPARE(items, QStringList({"1", "7", "30", "90", "180", "356"}));
    dlg.dsnRadio()->setChecked(true);
    QVERIFY(dlg.dsnEdit()->isEnabled() && dlg.browseButton()->isEnabled());
    QVERIFY(!dlg.pathLabel()->isEnabled());
}

void TestSettingsDialog::okWritesValuesAndAsksForExit_data()
{
    // Each row changes one setting. Only a data-source or store-files change requires an exit, and
    // only a reminder change writes the next reminder date.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("reminderWritten");
    QTest::newRow("nothing") << "" << false << false;
    QTest::newRow("data source") << "dsn" << true << false;
    QTest::newRow("store files") << "store" << true << false;
    QTest::newRow("reminder frequency") << "frequency" << false << true;
    QTest::newRow("reminder switch") << "reminders" << false << true;
}

void TestSettingsDialog::okWritesValuesAndAsksForExit()
{
    QFETCH(QString, change);
    QFETCH(bool, exit);
    QFETCH(bool, reminderWritten);
    CDatabaseSettings dlg(*m_settings, m_prompter, "/data/");
    if (change == "dsn") {
        dlg.dsnRadio()->setChecked(true);
        dlg.dsnEdit()->setText("Shop Server");
    } else if (change == "store") {
        dlg.storeFilesCheck()->setChecked(true);
    } else if (change == "frequency") {
        dlg.frequencyCombo()->setCurrentText("7");
    } else if (change == "reminders") {
        dlg.remindersCheck()->setChecked(false);
    }
    // accept() stores the values; the exit notice is shown exactly when exitRequired is true.
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.exitRequired(), exit);
    QCOMPARE(m_prompter.texts(),
             exit ? QStringList({"Helixor needs to exit for database changes to take effect."})
                  : QStringList());
    const DatabaseSettings stored = DatabaseSettings::load(*m_settings);
    QCOMPARE(stored.connectionType, change == "dsn" ? 1 : 0);
    QCOMPARE(stored.dsn, change == "dsn" ? QString("Shop Server") : QString());
    QCOMPARE(stored.storeFilesToDatabase, change == "store");
    // Rows that leave the frequency alone keep the stored 30, so only the frequency row reads 7.
    QCOMPARE(stored.backupReminderFrequency, change == "frequency" ? 7 : 30);
    QCOMPARE(stored.enableBackupReminders, change != "reminders");
    // The fallback NOT SET shows whether the key was written at all.
    const QString next = m_settings->readString("Database", "Next Backup Reminder", "NOT SET");
    if (reminderWritten)
        QCOMPARE(next,
                 BackupReminder::formatDate(
                     QDate::currentDate().addDays(stored.backupReminderFrequency), QLocale()));
    else
        QCOMPARE(next, QString("NOT SET"));
}

void TestSettingsDialog::chosenConnectString_data()
{
    // A DSN= entry ending in ';' gives the name. The second row's string gives an empty field, and
    // a driver connect string is kept exactly as typed.
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("dsn");
    QTest::newRow("listed source") << "DSN=Shop Server;"
                                   << "Shop Server";
    QTest::newRow("dsn without ';'") << "UID=x;DSN=Shop"
                                     << "";
    QTest::newRow("driver connect string") << "DRIVER={PostgreSQL Unicode};SERVER=db;"
                                           << "DRIVER={PostgreSQL Unicode};SERVER=db;";
}

void TestSettingsDialog::chosenConnectString()
{
    QFETCH(QString, connect);
    CDatabaseSettings dlg(*m_settings, m_prompter, "/data/");
    dlg.dsnRadio()->setChecked(true);
    // Starting from old shows that every row replaces the field, including the row that empties
    // it.
    dlg.dsnEdit()->setText("old");
    dlg.applyChosenConnectString(connect);
    QTEST(dlg.dsnEdit()->text(), "dsn");
}

// With the DSN radio chosen and no name entered, accept rejects the dialog, shows one prompt and
// stores nothing, so the connection type stays 0.
void TestSettingsDialog::emptyDsnIsRefused()
{
    CDatabaseSettings dlg(*m_settings, m_prompter, "/data/");
    dlg.dsnRadio()->setChecked(true);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(m_prompter.count(), 1);
    QCOMPARE(DatabaseSettings::load(*m_settings).connectionType, 0);
}

void TestSettingsDialog::passwordIsNeverStored_data()
{
    // PWD and Password keys are removed wherever they appear, in any case and with spaces around
    // '='. A braced value goes with its inner ';'. The last row drops pwd = x but keeps the ';'
    // before it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no password") << "DRIVER={PostgreSQL Unicode};SERVER=db;UID=shop"
                                 << "DRIVER={PostgreSQL Unicode};SERVER=db;UID=shop";
    QTest::newRow("middle") << "DRIVER={PostgreSQL Unicode};PWD=s3cret;UID=shop"
                            << "DRIVER={PostgreSQL Unicode};UID=shop";
    QTest::newRow("first, braced with ';'") << "Password={a;b};SERVER=db"
                                            << "SERVER=db";
    QTest::newRow("last, lower case") << "SERVER=db;pwd = x"
                                      << "SERVER=db;";
}

void TestSettingsDialog::passwordIsNeverStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    DatabaseSettings v;
    v.connectionType = 1;
    v.dsn = typed;
    // The notice about the dropped password appears exactly when the stored string differs from
    // the typed one.
    DatabaseSettingsChange::apply(*m_settings, v, DatabaseSettings::load(*m_settings),
                                  QDate(2026, 12, 13), m_prompter);
    QCOMPARE(DatabaseSettings::load(*m_settings).dsn, stored);
    QCOMPARE(m_prompter.texts().contains(
                 "The password in the connect string was not stored. Keep the password in the "
                 "ODBC data source's own configuration and enter the data source name here."),
             stored != typed);
}

void TestSettingsDialog::chooserListsDataSources()
{
    // Under scripts/with-postgres unixODBC knows the test server's source.
    CDataSourceChooserDlg chooser;
    // The chooser must hold its list even when no source is configured, so the skip comes after
    // this check.
    auto *list = chooser.findChild<QListWidget *>();
    QVERIFY(list);
    if (qEnvironmentVariableIsEmpty("HELIXOR_TEST_PG_DSN"))
        QSKIP("no data source is configured (run through scripts/with-postgres)");
    const auto items =
        list->findItems(qEnvironmentVariable("HELIXOR_TEST_PG_DSN"), Qt::MatchStartsWith);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
    QCOMPARE(chooser.connectString(), "DSN=" + qEnvironmentVariable("HELIXOR_TEST_PG_DSN") + ";");
}

// QTEST_MAIN builds a QApplication, which the dialogs' widgets need.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
