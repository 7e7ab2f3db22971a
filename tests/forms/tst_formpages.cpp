// The inspection form's pages as windows: each page shows the model's values
// and gives them back unchanged, nothing is cut off, a stored inspection is
// read-only but for the video button, and a picture of every page is kept in
// the build folder (grabs/) to look at.
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "forms/FormDepthTools.h"
#include "forms/InspectionFormModel.h"
#include "forms/ui/CLoadCylinderDataDlg.h"
#include "forms/ui/CPSIFormPages.h"
#include "forms/ui/CPSIFormPropSheet.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace helixor;

namespace
{

// The tools report available, but every probe returns false. This lets enabled states be checked
// without adding any measurements.
class ReadyTools : public FormDepthTools
{
public:
    bool available() const override { return true; }
    bool openInternalProbe(CKTMeasurementList &) override { return false; }
    bool openVideoProbe(CKTMeasurementList &) override { return false; }
    bool openExternalProbe(QString &) override { return false; }
};

// Every label, check box, radio and push button shows its whole text.
void verifyNothingCutOff(QWidget *page, const QString &name)
{
    // Only widgets visible within the page are checked, and of those only labels and buttons. Each
    // widget's rectangle, mapped into page coordinates, must lie inside the page. A word-wrapped
    // label needs at least heightForWidth at its current width, and every other widget needs its
    // full sizeHint.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page))
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else
            continue;
        const QSize hint = w->sizeHint();
        const bool wraps = qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->wordWrap();
        const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
        QVERIFY2(page->rect().contains(inPage),
                 qPrintable(name + QStringLiteral(": outside the page: ") + text));
        if (wraps)
            QVERIFY2(w->height() >= w->heightForWidth(w->width()),
                     qPrintable(name + QStringLiteral(": wrapped text cut: ") + text));
        else
            QVERIFY2(w->width() >= hint.width() && w->height() >= hint.height(),
                     qPrintable(name + QStringLiteral(": cut off: ") + text));
    }
}

} // namespace

class TestFormPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagesShowAndGiveBackTheModel();
    void failedInspectionShowsCondemned();
    void storedInspectionIsReadOnly();
    void pageControlsFollowTheRules();
    void furtherPageCanHoldOK();
    void loadDialog();

private:
    void fill(CHelixorDoc &doc);
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CHelixorDoc> m_doc;
};

void TestFormPages::initTestCase()
{
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath("settings.ini"));
}

void TestFormPages::init()
{
    m_doc = std::make_unique<CHelixorDoc>(*m_settings, m_prompter);
    m_doc->OnNewDocument();
    fill(*m_doc);
}

// Fills the document fields and the form items: items 1 to 5 hold the owner's details, several
// text and choice items are set, and item 41 holds noon on the inspection date as seconds since
// the epoch.
void TestFormPages::fill(CHelixorDoc &doc)
{
    DocumentFields &f = doc.fields();
    f.customerName = QStringLiteral("Harbour Dive Centre");
    f.serialNumber = QStringLiteral("LX-1001");
    f.manufacturer = QStringLiteral("Luxfer");
    f.specification = QStringLiteral("DOT-3AL");
    f.inspectorName = QStringLiteral("J. Smith");
    f.inspectionDate = DateValue::fromDate(QDate(2024, 3, 5));
    f.originalManufacturingDate = DateValue::fromDate(QDate(1998, 7, 1));
    f.lastHydroDate = DateValue::fromDate(QDate(2022, 1, 1));
    doc.inspectorFormNumber = QStringLiteral("PSI-1234");
    CPSIFormData &form = doc.inspectionForm();
    const char *owner[] = {"12 Harbour Road", "Portsmouth", "NH", "03801", "603-555-0100"};
    for (int i = 1; i <= 5; ++i)
        form.setText(i, QLatin1String(owner[i - 1]));
    const std::pair<int, const char *> texts[] = {
        {6, "80 cu ft"},   {7, "Scuba"},       {8, "Silver"},  {9, "3000 PSI"},
        {10, "Aluminum"},  {11, "K"},          {12, "Air"},    {19, "light scratches"},
        {20, "none"},      {23, "dry, empty"}, {24, "clean"},  {25, "none found"},
        {27, "good"},      {28, "no cracks"},  {29, "smooth"}, {31, "ok"},
        {32, "worn"},      {33, "n/a"},        {34, "clean"},  {38, "none"},
        {42, "tumbled"},   {43, "retest"},     {44, "return"}, {95, "DOT"},
        {96, "7.25 x 26"}, {100, "TRK-77"}};
    for (const auto &[item, text] : texts)
        form.setText(item, QLatin1String(text));
    for (int item : {13, 15, 21, 36, 40, 75})
        form.setIntValue(item, 1);
    form.setIntValue(22, 0);
    form.setIntValue(26, 1);
    form.setIntValue(30, 2);
    form.setIntValue(39, 1);
    form.setIntValue(45, 0);
    form.setTimeValue(41, QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toSecsSinceEpoch());
}

void TestFormPages::pagesShowAndGiveBackTheModel()
{
    InspectionFormModel model(*m_doc, 0, nullptr);
    // The model is copied before the sheet loads it. After accept, each value can then be compared
    // with the copy to prove that the pages give back what they showed.
    const InspectionFormModel before = model;
    CPSIFormPropSheet sheet(model, FormLists(), m_doc.get());
    QCOMPARE(sheet.windowTitle(), CPSIFormPropSheet::caption());
    QStringList titles;
    for (int i = 0; i < sheet.tabs()->count(); ++i)
        titles << sheet.tabs()->tabText(i);
    QCOMPARE(titles,
             QStringList({"General", "External", "Internal", "Threading", "Valve", "Condition"}));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // The grabs folder is created here. loadDialog also saves into it and relies on this test
    // having run first, which it does because QtTest runs slots in the order they are declared.
    const QString folder = qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/grabs");
    QDir().mkpath(folder);
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        sheet.tabs()->setCurrentIndex(i);
        QWidget *page = sheet.tabs()->widget(i);
        // The layout is activated and events are processed first, so the geometry checked below is
        // the page's final geometry.
        page->layout()->activate();
        QApplication::processEvents();
        verifyNothingCutOff(page, titles[i]);
        QVERIFY(sheet.grab().save(folder + QStringLiteral("/psi-form-%1.png").arg(titles[i])));
    }
    // Without depth tools the depth and video buttons are disabled.
    for (const char *name : {"measureExternal", "measureInternal", "recordVideo"})
        QVERIFY(!sheet.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
    sheet.accept();
    QVERIFY(model.form == before.form);
    QCOMPARE(model.customerName, before.customerName);
    QCOMPARE(model.serialNumber, before.serialNumber);
    QCOMPARE(model.manufacturer, before.manufacturer);
    QCOMPARE(model.specification, before.specification);
    QCOMPARE(model.manufacturingDate, before.manufacturingDate);
    QCOMPARE(model.lastHydroDate, before.lastHydroDate);
    QCOMPARE(model.inspectorName, before.inspectorName);
    QCOMPARE(model.formNumber, before.formNumber);
    // The stored "3000 PSI" comes back as text "3000" with unit 0.
    QCOMPARE(model.pressureText.trimmed(), QStringLiteral("3000"));
    QCOMPARE(model.pressureUnit, 0);
}

void TestFormPages::failedInspectionShowsCondemned()
{
    // Condition 2 checks the condemned radio button. Item 45 set to 3 leaves all three treatment
    // radios unchecked, and accepting keeps the value 3.
    m_doc->inspectionForm().setIntValue(39, 2);
    m_doc->inspectionForm().setIntValue(45, 3);
    InspectionFormModel model(*m_doc, 0, nullptr);
    CPSIFormPropSheet sheet(model, FormLists(), m_doc.get());
    auto *condemned = sheet.findChild<QRadioButton *>(QStringLiteral("condition2"));
    QVERIFY(condemned);
    QCOMPARE(condemned->text(), QStringLiteral("Unacceptable (Condemned)"));
    QVERIFY(condemned->isChecked());
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            !sheet.findChild<QRadioButton *>(QStringLiteral("treatment%1").arg(i))->isChecked());
    sheet.accept();
    QCOMPARE(model.form.intValue(45), 3);
}

void TestFormPages::storedInspectionIsReadOnly()
{
    m_doc->setLoadedInspection(true);
    InspectionFormModel model(*m_doc, 0, nullptr);
    ReadyTools tools;
    model.setDepthTools(&tools);
    CPSIFormPropSheet sheet(model, FormLists(), m_doc.get());
    QStringList editable;
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        for (QWidget *w : sheet.tabs()->widget(i)->findChildren<QWidget *>()) {
            // Each enabled line edit or button is collected by name and class, so a failure shows
            // which control is still editable. recordVideo is the only one allowed to stay
            // enabled.
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w);
            if (input && w->isEnabled() && w->objectName() != QStringLiteral("recordVideo"))
                editable << w->objectName() + u'/' +
                                QString::fromLatin1(w->metaObject()->className());
        }
    }
    QCOMPARE(editable, QStringList());
    QVERIFY(sheet.findChild<QPushButton *>(QStringLiteral("recordVideo"))->isEnabled());
    QVERIFY(!sheet.findChild<QPushButton *>(QStringLiteral("measureInternal"))->isEnabled());
}

void TestFormPages::pageControlsFollowTheRules()
{
    // customerID 5 is set so that typing an owner name can be seen to clear it. Value list 5 puts
    // "207 BAR" into the pressure box.
    m_doc->customerID = 5;
    InspectionFormModel model(*m_doc, 0, nullptr);
    FormLists lists;
    lists.inspectors = {{QStringLiteral("A. Diver"), 3, QStringLiteral("PSI-88")}};
    lists.values[5] = QStringList{QStringLiteral("207 BAR")};
    CPSIFormPropSheet sheet(model, lists, m_doc.get());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));

    // Typing an owner name forgets the customer's particulars.
    auto *name = sheet.findChild<QComboBox *>(QStringLiteral("ownerName"));
    QTest::keyClicks(name->lineEdit(), QStringLiteral("X"));
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("address"))->text(), QString());
    QCOMPARE(model.customerID, 0);

    // A unit writes the pressure anew; a listed pressure brings its unit.
    auto *pressure = sheet.findChild<QComboBox *>(QStringLiteral("pressure"));
    auto *unit = sheet.findChild<QComboBox *>(QStringLiteral("pressureUnit"));
    // Choosing unit 2 rewrites the loaded "3000 PSI" as "3000 KPA". Choosing the listed "207 BAR"
    // sets the unit box to BAR.
    unit->setCurrentIndex(2);
    emit unit->activated(2);
    QCOMPARE(pressure->currentText(), QStringLiteral("3000 KPA"));
    QVERIFY(model.cylinderDataChanged);
    const int listed = pressure->findText(QStringLiteral("207 BAR"));
    QVERIFY(listed >= 0);
    pressure->setCurrentIndex(listed);
    emit pressure->activated(listed);
    QCOMPARE(unit->currentText(), QStringLiteral("BAR"));

    // Choosing an inspector brings the PSI number.
    auto *inspector = sheet.findChild<QComboBox *>(QStringLiteral("inspectorName"));
    inspector->setCurrentIndex(0);
    emit inspector->activated(0);
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("psiNumber"))->text(),
             QStringLiteral("PSI-88"));
    sheet.accept();
    // confirm is called after accept, which is what writes the joined pressure into item 9.
    model.confirm();
    QCOMPARE(model.form.text(9), QStringLiteral("207 BAR"));
    QCOMPARE(model.inspectorName, QStringLiteral("A. Diver"));
    QCOMPARE(model.formNumber, QStringLiteral("PSI-88"));
}

namespace
{
// A page that refuses its first OK and counts how often it comes to the front.
class HoldingPage : public CPSIFormPage
{
public:
    // validate refuses only its first call, and agrees once takes is above 1. store and activated
    // count how often they are called.
    explicit HoldingPage(InspectionFormModel &model) : CPSIFormPage(model, nullptr) {}
    void load() override {}
    void store() override { ++stores; }
    bool validate() override { return ++takes > 1; }
    void activated() override { ++shown; }
    int takes = 0, stores = 0, shown = 0;
};
} // namespace

void TestFormPages::furtherPageCanHoldOK()
{
    InspectionFormModel model(*m_doc, 0, nullptr);
    CPSIFormPropSheet sheet(model, FormLists(), m_doc.get());
    auto *extra = new HoldingPage(model);
    sheet.addPage(extra, QStringLiteral("Hydro"));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // Moving to tab 0 and then to the extra page calls activated once.
    sheet.tabs()->setCurrentIndex(0);
    sheet.tabs()->setCurrentWidget(extra);
    QCOMPARE(extra->shown, 1);
    // A page that refuses keeps the front; once it agrees it is stored as
    // it is left.
    sheet.tabs()->setCurrentIndex(0);
    QCOMPARE(sheet.tabs()->currentWidget(), extra);
    QCOMPARE(extra->stores, 0);
    sheet.tabs()->setCurrentIndex(0);
    QCOMPARE(sheet.tabs()->currentIndex(), 0);
    QCOMPARE(extra->stores, 1);
    // The first OK is refused by the page, which is then shown; nothing is
    // stored until every page agrees.
    extra->takes = 0;
    sheet.accept();
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.tabs()->currentWidget(), extra);
    QCOMPARE(extra->stores, 1);
    sheet.accept();
    QVERIFY(!sheet.isVisible());
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(extra->stores, 2);
}

void TestFormPages::loadDialog()
{
    PreviousInspection a{1, DateValue::fromDate(QDate(2020, 5, 1)), QStringLiteral("Luxfer"),
                         DateValue::fromDate(QDate(1998, 7, 1))};
    // One previous inspection is listed. chosen() stays -1 until a row is picked.
    CLoadCylinderDataDlg dlg({a});
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Load Cylinder Data From Database"));
    QCOMPARE(dlg.chosen(), -1);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString folder = qEnvironmentVariable("HELIXOR_BINARY_DIR") + QStringLiteral("/grabs");
    QVERIFY(dlg.grab().save(folder + QStringLiteral("/load-cylinder-data.png")));
}

// QTEST_MAIN creates the QApplication that the shown sheets and the dialog need.
QTEST_MAIN(TestFormPages)
#include "tst_formpages.moc"
