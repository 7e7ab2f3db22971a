/*
 * Unit tests, run under QtTest without a GUI, for a few core pieces. They cover converting between
 * QDateTime and a day count, a prompter that replays scripted answers, reading only regular files
 * up to a size cap, refusing a save commit when the disk fills, pinning the local time zone
 * through TZ, and finding a shared data file beside the program or where it is installed. Each
 * data-driven test pairs a _data function that adds named rows with a test function that fetches
 * each row's columns by name. Tests that change process state put it back on leaving a scope: the
 * file-size limit and SIGXFSZ handler through test::FileSizeLimit, and TZ through a scope guard.
 */
#include "core/AppPaths.h"
#include "core/DateValue.h"
#include "core/FileAccess.h"
#include "core/FileSizeLimit.h"
#include "core/LocalTimeZone.h"
#include "support/ScriptedPrompter.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>

#include <ctime>
#include <sys/stat.h>

using namespace helixor;

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void dateValueRoundTrip_data();
    void dateValueRoundTrip();
    void dateValueStatus();
    void scriptedPrompterAnswersInOrder();
    void readsOnlyRegularFiles();
    void commitRefusesACutOffFile();
    void pinnedZoneIsTheSystemZone();
    void sharedFileBesideOrInstalled_data();
    void sharedFileBesideOrInstalled();
};

void TestCore::dateValueRoundTrip_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("days");
    // Day 0 is 1899-12-30 at midnight, and the fraction is the part of a day gone by. So
    // 1899-12-31 12:00 is one day plus half a day, 1.5.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon after epoch") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    // Before day 0 the whole part still picks the day, and the fraction counts forward from that
    // day's midnight. So 1899-12-29 06:00 is day -1 plus 0.25, written -1.25, not the -0.75 a
    // plain linear count would give.
    QTest::newRow("before epoch counts time forward")
        << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("y2k") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
    QTest::newRow("evening") << QDateTime(QDate(2026, 12, 13), QTime(18, 0)) << 46369.75;
}

void TestCore::dateValueRoundTrip()
{
    QFETCH(QDateTime, when);
    QFETCH(double, days);
    const DateValue v = DateValue::fromDateTime(when);
    QCOMPARE(v.days(), days);
    // The reverse conversion must land on exactly the same QDateTime, so a rounding loss in either
    // direction fails the row.
    QCOMPARE(DateValue::fromDays(days).toDateTime(), when);
}

void TestCore::dateValueStatus()
{
    QVERIFY(!DateValue::null().isValid());
    QVERIFY(DateValue::null().isNull());
    // A huge day count and NaN must both give a value reported invalid rather than some date.
    QVERIFY(!DateValue::fromDays(1e12).isValid());
    QVERIFY(!DateValue::fromDays(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!DateValue::invalid().toDateTime().isValid());
    // datePart drops the fraction: 46369.75 keeps 46369, the midnight of the same day.
    QCOMPARE(DateValue::fromDays(46369.75).datePart().days(), 46369.0);
}

void TestCore::scriptedPrompterAnswersInOrder()
{
    ScriptedPrompter p;
    // Scripted answers are used in the order of the questions, and showMessage takes none. So No
    // answers "two", Cancel answers "three", and "four" falls back to the default Yes set on the
    // next line.
    p.script({Prompter::Answer::No, Prompter::Answer::Cancel});
    p.setDefaultAnswer(Prompter::Answer::Yes);
    p.showMessage(QStringLiteral("one"));
    QVERIFY(!p.askYesNo(QStringLiteral("two")));
    QVERIFY(!p.askOkCancel(QStringLiteral("three")));
    QVERIFY(p.askYesNo(QStringLiteral("four")));
    // Every prompt, messages included, is recorded in order together with its kind.
    QCOMPARE(p.texts(), (QStringList{"one", "two", "three", "four"}));
    QCOMPARE(p.entries().at(1).kind, ScriptedPrompter::Kind::YesNo);
}

void TestCore::readsOnlyRegularFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    using Status = FileAccess::ReadResult::Status;
    // A cap equal to the file size still reads it; one byte under, at 4, the result is TooLarge.
    FileAccess::ReadResult r = FileAccess::readRegularFile(file, 5);
    QCOMPARE(r.status, Status::Ok);
    QCOMPARE(r.bytes, QByteArray("12345"));
    QCOMPARE(FileAccess::readRegularFile(file, 4).status, Status::TooLarge);
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // mkfifo returns 0 on success; the named pipe lets the test check that the file type is judged
    // before any read.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    r = FileAccess::readRegularFile(pipe, 5); // no writer: would wait for one for good
    QCOMPARE(r.status, Status::NotRegular);
    QCOMPARE(r.error, QStringLiteral("Not a regular file"));
    // A character device and a folder are both refused as NotRegular.
    QCOMPARE(FileAccess::readRegularFile(QStringLiteral("/dev/zero"), 5).status,
             Status::NotRegular);
    QCOMPARE(FileAccess::readRegularFile(dir.path(), 5).status, Status::NotRegular);
    // A missing file is CannotOpen and must carry a non-empty message.
    r = FileAccess::readRegularFile(dir.filePath(QStringLiteral("none")), 5);
    QCOMPARE(r.status, Status::CannotOpen);
    QVERIFY(!r.error.isEmpty());
}

// The last bytes of a file sit in Qt's buffer until the commit; a disk that
// fills up just then must fail the commit, not put a cut-off file in place.
void TestCore::commitRefusesACutOffFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the good old file");
    }
    bool committed;
    {
        // The 4096-byte cap lies below the 6000 bytes written, so the flush at commit time fails
        // with EFBIG, as a full disk would with ENOSPC.
        test::FileSizeLimit limit(4096);
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(6000, 'x')), 6000); // buffered: no error yet
        // FileAccess::commit must notice the failed flush and return false, and the save file must
        // hold an error text.
        committed = FileAccess::commit(file);
        QVERIFY(!file.errorString().isEmpty());
    }
    // By here the block has ended, so the limit and the signal handler are back before the old
    // file is read.
    QVERIFY(!committed);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the good old file"));
    // Only out.pdf may remain: QSaveFile's temporary file must be gone as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

// Naming the system zone file in TZ must change no local time the program
// shows, in the C library or in Qt, and must leave a TZ that is set alone.
void TestCore::pinnedZoneIsTheSystemZone()
{
    const QByteArray saved = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset TZ and for an empty one, so wasSet records
    // which of the two to put back.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    // Calling tzset after restoring makes the C library read TZ again, so later code sees the
    // original zone.
    auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        ::tzset();
    });
    // Samples noon on the 15th of each of 24 months from January 2025, taking both QDateTime's
    // local offset and the system zone's offset. Any change of offset over two years is therefore
    // compared too.
    const auto offsets = [] {
        QList<int> out;
        for (int month = 0; month < 24; ++month) {
            const QDateTime at(QDate(2025, 1, 15).addMonths(month), QTime(12, 0));
            out << at.offsetFromUtc() << QTimeZone::systemTimeZone().offsetFromUtc(at);
        }
        return out;
    };
    // The baseline is taken with TZ unset, so it is the zone the system itself reports.
    qunsetenv("TZ");
    ::tzset();
    const QList<int> before = offsets();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();
    pinLocalTimeZone();
    // The pinned value is only checked where /etc/localtime exists.
    if (QFileInfo::exists(QStringLiteral("/etc/localtime")))
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(offsets(), before);
    QCOMPARE(QTimeZone::systemTimeZoneId(), zoneBefore);

    // A TZ that is already set must come through pinLocalTimeZone unchanged.
    qputenv("TZ", "Asia/Kolkata");
    pinLocalTimeZone();
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kolkata"));
}

void TestCore::sharedFileBesideOrInstalled_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected"); // relative to the prefix
    QTest::newRow("build folder") << true << false << "bin/labels/a.lbl";
    QTest::newRow("installed") << false << true
                               << "bin/" HELIXOR_SHARED_DATA_FROM_BIN "/labels/a.lbl";
    // A copy beside the program wins, as in a portable copy.
    QTest::newRow("both") << true << true << "bin/labels/a.lbl";
    // Missing everywhere: the caller's message names the usual place.
    QTest::newRow("neither") << false << false << "bin/labels/a.lbl";
}

void TestCore::sharedFileBesideOrInstalled()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    // The prefix holds bin and, through the macro's relative path from bin, the installed
    // location, all inside one temporary folder.
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString relative = QStringLiteral("labels/a.lbl");
    // QVERIFY inside the lambda returns only from the lambda, so a failed create ends that call
    // while the test goes on to the comparison.
    auto put = [](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    QVERIFY(QDir().mkpath(bin));
    if (beside)
        put(bin + u'/' + relative);
    if (installed)
        put(QDir::cleanPath(bin + QStringLiteral("/" HELIXOR_SHARED_DATA_FROM_BIN "/") + relative));
    // Both sides go through cleanPath, so the separators and dot parts from the macro's path fold
    // the same way on each side.
    QCOMPARE(AppPaths::sharedFile(relative, bin), QDir::cleanPath(prefix.filePath(expected)));
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
