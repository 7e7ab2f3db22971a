/*
 * Checks how ServiceCodes decides whether a typed code opens the Advanced or the Service menu, and
 * how ServiceMenuUnlocker asks for a code, records success and reports failure. ServiceCodes uses
 * a factory code for each menu unless the store holds a readable digest for that menu. The
 * unlocker combines the codes with a ScriptedPrompter, whose recorded messages the tests count.
 * Each slot gets a fresh settings file from init, so codes written by one slot never reach
 * another.
 */
#include "settings/SettingsStore.h"
#include "shell/ServiceMenus.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace helixor;

class TestServiceMenus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void factoryCodesOpenTheirOwnMenuOnly_data();
    void factoryCodesOpenTheirOwnMenuOnly();
    void interactiveUnlock();
    void storedCodeOpensSilently();
    void installationDigestReplacesTheFactoryCode();
    void damagedDigestFallsBackToTheFactoryCode();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
};

void TestServiceMenus::init()
{
    // QtTest calls init before every test function, so each one starts with a new directory and an
    // empty settings file.
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("s.ini")));
}

void TestServiceMenus::factoryCodesOpenTheirOwnMenuOnly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("service");
    // Matching is exact. Only the unchanged factory code opens its own menu; a case change, a
    // trailing blank or an empty string fails. The digest string itself also fails, so text copied
    // from the settings cannot be typed in as a code.
    QTest::newRow("advanced") << "ZQW604" << true << false;
    QTest::newRow("service") << "RXN529" << false << true;
    QTest::newRow("lower case") << "zqw604" << false << false;
    QTest::newRow("trailing blank") << "ZQW604 " << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("digest itself")
        << ServiceCodes::defaultDigest(ServiceMenu::Advanced) << false << false;
}

void TestServiceMenus::factoryCodesOpenTheirOwnMenuOnly()
{
    QFETCH(QString, code);
    QFETCH(bool, advanced);
    QFETCH(bool, service);
    ServiceCodes codes(*m_store);
    QCOMPARE(codes.matches(ServiceMenu::Advanced, code), advanced);
    QCOMPARE(codes.matches(ServiceMenu::Service, code), service);
}

void TestServiceMenus::interactiveUnlock()
{
    ServiceCodes codes(*m_store);
    ScriptedPrompter prompter;
    ServiceMenuUnlocker unlocker(codes, prompter);
    int asked = 0;
    // answer builds the prompt callback. Each call counts in asked and returns the given reply,
    // with std::nullopt standing for Cancel.
    auto answer = [&](std::optional<QString> reply) {
        return [&asked, reply]() {
            ++asked;
            return reply;
        };
    };

    // Silent mode (start-up) never asks.
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, true, answer(QStringLiteral("ZQW604"))));
    QCOMPARE(asked, 0);
    // Cancel: nothing shown, nothing added.
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, false, answer(std::nullopt)));
    // prompter.count tallies the messages shown. Cancelling shows none, while the wrong code shows
    // the one text compared next.
    QCOMPARE(prompter.count(), 0);
    // Wrong (case differs): the message, still locked.
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, false, answer(QStringLiteral("zqw604"))));
    QCOMPARE(prompter.texts(),
             QStringList{"The password is not correct. Please try again. The password is case "
                         "sensitive."});
    QVERIFY(!unlocker.isAdded(ServiceMenu::Advanced));
    // The other menu's code does not open this one.
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, false, answer(QStringLiteral("RXN529"))));
    QVERIFY(unlocker.unlock(ServiceMenu::Advanced, false, answer(QStringLiteral("ZQW604"))));
    QVERIFY(unlocker.isAdded(ServiceMenu::Advanced));
    QVERIFY(!unlocker.isAdded(ServiceMenu::Service));
    // Once added, the key does nothing more: no question, no second menu.
    asked = 0;
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, false, answer(QStringLiteral("ZQW604"))));
    QCOMPARE(asked, 0);
    // The two messages come from the lowercase attempt and from the other menu's code; the
    // successful unlock shows none.
    QCOMPARE(prompter.count(), 2);
}

void TestServiceMenus::storedCodeOpensSilently()
{
    m_store->writeString(QStringLiteral("Preferences"), QStringLiteral("SvcMP"),
                         QStringLiteral("RXN529"));
    m_store->writeString(QStringLiteral("Preferences"), QStringLiteral("AdvMP"),
                         QStringLiteral("RXN529")); // the wrong menu's code
    ServiceCodes codes(*m_store);
    ScriptedPrompter prompter;
    ServiceMenuUnlocker unlocker(codes, prompter);
    // In silent mode the stored entries are tried without asking, so an empty callback is enough.
    // The Advanced entry holds the Service menu's code, so that menu stays locked and no message
    // appears.
    QVERIFY(unlocker.unlock(ServiceMenu::Service, true, {}));
    QVERIFY(!unlocker.unlock(ServiceMenu::Advanced, true, {}));
    QCOMPARE(prompter.count(), 0);
}

void TestServiceMenus::installationDigestReplacesTheFactoryCode()
{
    // A digest stored under section() and digestName for Advanced replaces that menu's factory
    // code, while the Service menu keeps its own.
    m_store->writeString(ServiceCodes::section(), ServiceCodes::digestName(ServiceMenu::Advanced),
                         ServiceCodes::digest(QStringLiteral("ABC123")));
    ServiceCodes codes(*m_store);
    QVERIFY(codes.matches(ServiceMenu::Advanced, QStringLiteral("ABC123")));
    QVERIFY(!codes.matches(ServiceMenu::Advanced, QStringLiteral("ZQW604")));
    QVERIFY(codes.matches(ServiceMenu::Service, QStringLiteral("RXN529")));
}

void TestServiceMenus::damagedDigestFallsBackToTheFactoryCode()
{
    // An emptied or cut entry must not let an empty or any code in.
    for (const QString &bad : {QString(), QStringLiteral("abc"), QStringLiteral(" ")}) {
        m_store->writeString(ServiceCodes::section(),
                             ServiceCodes::digestName(ServiceMenu::Service), bad);
        ServiceCodes codes(*m_store);
        QVERIFY(!codes.matches(ServiceMenu::Service, QString()));
        QVERIFY(!codes.matches(ServiceMenu::Service, bad));
        QVERIFY(codes.matches(ServiceMenu::Service, QStringLiteral("RXN529")));
    }
}

QTEST_GUILESS_MAIN(TestServiceMenus)
#include "tst_servicemenus.moc"
