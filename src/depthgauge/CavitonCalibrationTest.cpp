/*
 * Runs the Caviton depth-gauge calibration check without a window. KTProbeTest walks one probe
 * through five reference pits, rounds each reading to the readout's precision and judges it
 * against a fixed target and tolerance in the display unit; CavitonCalibrationTest holds an
 * external and an internal instance that share the configured units. The calls follow the wizard's
 * pages: connect, acceptPreparation, then for each probe page needsProbe, selectProbe, startPage
 * and record for each reading, and finally finish, which stores the test and its ten detail rows
 * in one transaction and may print a service label.
 */
#include "depthgauge/CavitonCalibrationTest.h"

#include "calibration/CalibrationWizardModel.h"
#include "core/Prompter.h"
#include "database/CalibrationRecords.h"
#include "database/HelixorODBCDatabase.h"
#include "database/ReferenceRecords.h"
#include "devices/CCavitonDevice.h"
#include "devices/CavitonProtocol.h"

#include <cmath>

namespace helixor
{

namespace
{
// Step 2, for example, is 0.09 in or 2.29 mm, whereas 0.09 × 25.4 would give 2.286.
constexpr double kInchTargets[KTProbeTest::kSteps] = {0.03, 0.06, 0.09, 0.12, 0.15};
constexpr double kMillimetreTargets[KTProbeTest::kSteps] = {0.76, 1.52, 2.29, 3.05, 3.81};
} // namespace

// --- One probe -----------------------------------------------------------------

KTProbeTest::KTProbeTest(bool external, int units)
    : m_external(external), m_units(units == 1 ? 1 : 0)
{
    // m_step stays -1 here, so record() refuses readings until start(); the instruction is built
    // now so the page has text before it is activated.
    m_instruction = firstInstruction();
}

double KTProbeTest::target(int step, int units)
{
    // An out-of-range step gives 0.0 rather than reading past the tables.
    if (step < 0 || step >= kSteps)
        return 0.0;
    return units == 1 ? kMillimetreTargets[step] : kInchTargets[step];
}

double KTProbeTest::target(int step) const
{
    return target(step, m_units);
}

double KTProbeTest::tolerance() const
{
    return m_units == 1 ? kMillimetreTolerance : kInchTolerance;
}

double KTProbeTest::shownValue(double inches, int units)
{
    // Rounding goes through the readout's text: 0.0904 in becomes "0.090", so 0.090; in
    // millimetres 0.0904 × 25.4 = 2.29616 becomes "2.30", so 2.30.
    const QString text =
        units == 1 ? QString::asprintf("%.2f", inches * 25.4) : QString::asprintf("%.3f", inches);
    return text.toDouble();
}

bool KTProbeTest::passes(double shown, double target, double tolerance)
{
    // The bound is inclusive: with the inch target 0.090 and tolerance 0.0031, shown values from
    // 0.087 to 0.093 pass and 0.094 fails.
    return std::fabs(shown - target) <= tolerance;
}

void KTProbeTest::start()
{
    // Everything is reset, so a page opened again after an unfinished run starts over; m_allPassed
    // starts true and only a failed step clears it.
    m_step = 0;
    m_allPassed = true;
    m_completed = false;
    m_actual.fill(0.0);
    m_passed.fill(false);
    m_measured.fill(false);
    m_instruction = firstInstruction();
}

bool KTProbeTest::record(double inches)
{
    // After the fifth step m_step is -1, so further readings are rejected until start() runs
    // again.
    if (m_step < 0 || m_step >= kSteps)
        return false;
    const int k = m_step;
    m_actual[k] = shownValue(inches, m_units);
    m_passed[k] = passes(m_actual[k], target(k), tolerance());
    m_measured[k] = true;
    if (!m_passed[k])
        m_allPassed = false;
    // Earlier steps move on to the next pit's instruction; the last one marks the probe completed
    // and replaces the instruction with the outcome.
    if (k + 1 < kSteps) {
        m_step = k + 1;
        m_instruction = nextInstruction();
    } else {
        m_step = -1;
        m_completed = true;
        m_instruction = outcome();
    }
    return true;
}

QString KTProbeTest::targetCell(int step) const
{
    // The target always has three decimals in both units, e.g. step 1 in millimetres gives "1.520
    // ± 0.081 mm", while the actual cell uses the readout's precision.
    return m_units == 1 ? QString::asprintf("%.3f ± %.3f mm", target(step), tolerance())
                        : QString::asprintf("%.3f ± %.3f in", target(step), tolerance());
}

QString KTProbeTest::actualCell(int step) const
{
    // Unmeasured or out-of-range steps give empty cells, so the list fills in as the pits are
    // read.
    if (step < 0 || step >= kSteps || !m_measured[size_t(step)])
        return QString();
    return m_units == 1 ? QString::asprintf("%.2f mm", m_actual[size_t(step)])
                        : QString::asprintf("%.3f in", m_actual[size_t(step)]);
}

QString KTProbeTest::resultCell(int step) const
{
    if (step < 0 || step >= kSteps || !m_measured[size_t(step)])
        return QString();
    return m_passed[size_t(step)] ? QStringLiteral("Passed") : QStringLiteral("Failed");
}

QString KTProbeTest::firstInstruction() const
{
    return m_units == 1
               ? QString::asprintf("Please set probe zero on a flat part of the Caviton Reference "
                                   "Gauge. After zeroing please measure pit marked %.2f mm.",
                                   target(0))
               : QString::asprintf("Please set probe zero on a flat part of the Caviton Reference "
                                   "Gauge. After zeroing please measure pit marked %.3f in.",
                                   target(0));
}

QString KTProbeTest::nextInstruction() const
{
    return m_units == 1 ? QString::asprintf("Please measure pit marked %.2f mm.", target(m_step))
                        : QString::asprintf("Please measure pit marked %.3f in.", target(m_step));
}

QString KTProbeTest::outcome() const
{
    // The external outcome sends the operator on to the internal page with Next whether or not it
    // passed; the internal one ends with Finish.
    if (m_external)
        return m_allPassed ? QStringLiteral("External probe test completed successfully. Please "
                                            "click Next to test the internal probe.")
                           : QStringLiteral("External probe test failed. Please click Cancel to "
                                            "stop testing or Next to test the internal probe.");
    return m_allPassed ? QStringLiteral("Internal probe test completed successfully. Please click "
                                        "Finish to complete the test.")
                       : QStringLiteral("Internal probe test failed. Please click Finish to "
                                        "complete the test.");
}

// --- The wizard ------------------------------------------------------------------

CavitonCalibrationTest::CavitonCalibrationTest(Services services)
    : m_s(std::move(services)), m_external(true, m_s.units), m_internal(false, m_s.units)
{
}

bool CavitonCalibrationTest::databaseOpen() const
{
    // A null pointer and a closed database are treated alike; each public method that reaches the
    // database checks this first.
    return m_s.database && m_s.database->isOpen();
}

QList<CavitonCalibrationTest::Inspector> CavitonCalibrationTest::inspectors() const
{
    QList<Inspector> list;
    // No database or a failed list query gives an empty list, not an error.
    if (!databaseOpen())
        return list;
    CInspectors rs(*m_s.database);
    if (!rs.OpenList())
        return list;
    for (; !rs.IsEOF(); rs.MoveNext())
        list.append({rs.text(CInspectors::Name), rs.intValue(CInspectors::ID)});
    return list;
}

bool CavitonCalibrationTest::inspectorListRestricted() const
{
    if (!databaseOpen())
        return false;
    // The list counts as restricted when a Settings row named for the delete-button password
    // exists; a failed query counts as unrestricted.
    qint64 rows = 0;
    return m_s.database->selectInt(
               QStringLiteral("SELECT COUNT(*) FROM Settings WHERE Name = ?"),
               {CHelixorODBCDatabase::settingName(CHelixorODBCDatabase::DeleteButtonPassword)},
               rows) &&
           rows > 0;
}

QString CavitonCalibrationTest::preselectedInspector() const
{
    // Only testing modes 1 to 3 preselect the document's inspector; any other mode gives an empty
    // name.
    return m_s.testingMode >= 1 && m_s.testingMode <= 3 ? m_s.documentInspectorName : QString();
}

QString CavitonCalibrationTest::firmwareVersionText(int v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v / 1000)
        .arg((v / 100) % 10)
        .arg((v / 10) % 10)
        .arg(v % 10);
}

bool CavitonCalibrationTest::connect()
{
    if (connectGauge())
        return true;
    reportConnectFailure();
    return false;
}

void CavitonCalibrationTest::reportConnectFailure()
{
    m_s.prompter.showMessage(QStringLiteral("Could not connect to Caviton."),
                             Prompter::Icon::Error);
}

bool CavitonCalibrationTest::connectGauge()
{
    CCavitonDevice &gauge = m_s.gauge;
    // The state is taken before Connect, which may open the port; only a port already open
    // beforehand has its serial number and firmware read again.
    const bool wasOpen = gauge.isPortOpen();
    bool ok = gauge.Connect(true);
    if (ok && wasOpen) {
        // An open port may have been opened quietly, without "P" and "V".
        quint16 serial = 0;
        ok = gauge.ReadSerialNumber(serial) && gauge.ReadFirmwareVersion();
    }
    if (!ok)
        return false;
    // m_serial and m_firmware change only after a successful exchange; a failure leaves the
    // earlier values.
    m_serial = QString::fromLatin1(caviton::unitId(gauge.serialNumber()));
    m_firmware = firmwareVersionText(gauge.firmwareVersion());
    return true;
}

QString CavitonCalibrationTest::serialNumberLine() const
{
    return QStringLiteral("Caviton Serial Number: ") + m_serial;
}

QString CavitonCalibrationTest::firmwareVersionLine() const
{
    return QStringLiteral("Caviton Firmware Version: ") + m_firmware;
}

CavitonCalibrationTest::PreparationResult
CavitonCalibrationTest::acceptPreparation(const QString &inspectorName)
{
    // The same rule and text as the calibration wizard's.
    if (CalibrationWizardModel::hasSpecialCharacter(inspectorName)) {
        m_s.prompter.showMessage(CalibrationWizardModel::specialCharactersMessage(),
                                 Prompter::Icon::Warning);
        return PreparationResult::SpecialCharacters;
    }
    // The special-character check sees the untrimmed text; trimming comes after, so a name of only
    // spaces fails as empty.
    const QString name = inspectorName.trimmed();
    if (name.isEmpty()) {
        m_s.prompter.showMessage(QStringLiteral("Please enter the inspected by name, this field "
                                                "is mandatory for calibration."));
        return PreparationResult::NoInspectorName;
    }
    m_inspectorName = name;
    // The ID is reset before the lookup, so it stays 0 when there is no database or the insert
    // yields no positive ID, and the stored test then names inspector 0.
    m_inspectorId = 0;
    takeInspector(name);
    // The date comes from the injected clock when preparation is accepted, not when the test is
    // stored.
    m_testDate = m_s.now();
    return PreparationResult::Accepted;
}

void CavitonCalibrationTest::takeInspector(const QString &name)
{
    if (!databaseOpen())
        return;
    CInspectors rs(*m_s.database);
    // An existing inspector wins and its stored spelling replaces the typed one; otherwise a new
    // inspector row is inserted under the trimmed name.
    if (rs.FindByName(name, 0) && !rs.IsEOF()) {
        m_inspectorId = rs.intValue(CInspectors::ID);
        m_inspectorName = rs.text(CInspectors::Name);
        return;
    }
    CInspectors added(*m_s.database);
    const qint64 id = added.Insert(name, QString(), 0);
    if (id > 0)
        m_inspectorId = int(id);
}

bool CavitonCalibrationTest::needsProbe(Page page) const
{
    // A completed page needs no probe, and neither does one whose gauge port is not open.
    return !probe(page).completed() && m_s.gauge.isPortOpen();
}

bool CavitonCalibrationTest::selectProbe(Page page)
{
    return m_s.gauge.SelectProbe(page == ExternalPage ? CCavitonDevice::ExternalProbe
                                                      : CCavitonDevice::InternalProbe);
}

qint64 CavitonCalibrationTest::finish()
{
    if (!databaseOpen())
        return 0;
    qint64 id = 0;
    if (!store(id)) {
        m_s.prompter.showMessage(
            QStringLiteral("The Caviton test could not be stored in the database."),
            Prompter::Icon::Error);
        return -1;
    }
    const bool bothPassed = m_external.completed() && m_external.allPassed() &&
                            m_internal.completed() && m_internal.allPassed();
    // The label prints only in test modes 1 to 3, with both probes completed and every step
    // passed, and only when a print callback is set.
    if (m_s.testingMode >= 1 && m_s.testingMode <= 3 && bothPassed && m_s.printLabel)
        m_s.printLabel({m_serial, m_testDate.date(), m_inspectorName});
    return id;
}

bool CavitonCalibrationTest::store(qint64 &id)
{
    CHelixorODBCDatabase &db = *m_s.database;
    // One transaction: a test is stored with all its details or not at all.
    if (!db.transaction())
        return false;
    CKTTestRecords test(db);
    test.AddNew();
    test.setValue(CKTTestRecords::TestDate, m_testDate);
    test.setValue(CKTTestRecords::TestedByID, m_inspectorId);
    test.setValue(CKTTestRecords::KTSerialNumber, m_serial);
    test.setValue(CKTTestRecords::KTFirmwareVersion, m_firmware);
    test.setValue(CKTTestRecords::TestDetailsUnits, m_s.units);
    test.setValue(CKTTestRecords::ExternalProbeSerialNo, QString());
    // Passed is allPassed as it stands: false for a page never started, but true for a started
    // page whose measured steps all passed even if it was not completed, so Tested tells the two
    // apart.
    test.setValue(CKTTestRecords::ExternalProbeTested, m_external.completed() ? 1 : 0);
    test.setValue(CKTTestRecords::ExternalProbePassed, m_external.allPassed() ? 1 : 0);
    test.setValue(CKTTestRecords::InternalProbeSerialNo, QString());
    test.setValue(CKTTestRecords::InternalProbeTested, m_internal.completed() ? 1 : 0);
    test.setValue(CKTTestRecords::InternalProbePassed, m_internal.allPassed() ? 1 : 0);
    test.setValue(CKTTestRecords::IsDeleted, 0);
    // The detail rows need the new row's ID, so a failed update or a missing ID rolls back before
    // any detail is written.
    if (!test.Update() || test.insertedId() <= 0) {
        db.rollback();
        return false;
    }
    id = test.insertedId();
    // Five rows per probe, external first, ten in all; steps never measured store actual 0 and
    // pass 0, and TargetDepth is in the display unit.
    for (const KTProbeTest *p : {&m_external, &m_internal}) {
        for (int k = 0; k < KTProbeTest::kSteps; ++k) {
            CKTTestRecordsDetails detail(db);
            detail.AddNew();
            detail.setValue(CKTTestRecordsDetails::KTTestRecordID, id);
            detail.setValue(CKTTestRecordsDetails::IsExternalProbe, p->external() ? 1 : 0);
            detail.setValue(CKTTestRecordsDetails::TargetDepth, p->target(k));
            detail.setValue(CKTTestRecordsDetails::ActualDepth, p->actual(k));
            detail.setValue(CKTTestRecordsDetails::ResultPass, p->passed(k) ? 1 : 0);
            if (!detail.Update()) {
                db.rollback();
                return false;
            }
        }
    }
    // Success is the commit's own result, so a failed commit makes finish show its message and
    // return -1.
    return db.commit();
}

} // namespace helixor
