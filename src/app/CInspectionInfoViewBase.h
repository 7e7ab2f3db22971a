#pragma once

#include "document/RecordingControl.h"
#include "forms/FormRecords.h"
#include "forms/InspectionPanelRules.h"

#include <QWidget>

class QComboBox;
class QVBoxLayout;

class QGroupBox;
class QLineEdit;

namespace helixor
{

struct DocumentFields;
struct InspectionPanelValues;

// The information panel at the right of the main window, in either variant:
// shows the document's identifying values and takes the typed ones back.
class CInspectionInfoViewBase : public QWidget
{
    Q_OBJECT
public:
    explicit CInspectionInfoViewBase(QWidget *parent = nullptr);

    virtual void showDocument(const DocumentFields &fields, const QString &trackingNumber) = 0;
    // Copies the typed values into the fields (and the tracking number).
    virtual void storeInto(DocumentFields &fields, QString &trackingNumber) const = 0;
    // While a trace exists every editable field is disabled.
    virtual void setTraceRecorded(bool recorded) = 0;

    // Puts the cursor into a mandatory field left empty; false when this
    // variant of the panel has no such field.
    bool focusField(RecordingControl::Field field);

    // The first field the panel's rules refuse, in reading order, or nothing.
    virtual std::optional<PanelRefusal> refusal() const = 0;
    // Puts the cursor into a refused field.
    void focusPanelField(PanelField field);

    // Fills the pick lists from the shop database (the typed and shown texts
    // stay); with the administrator password the inspector is only picked.
    virtual void fillLists(const FormLists &lists) = 0;
    // A customer the forms created, added to the list and selected.
    virtual void addCustomer(const QString &name, int id)
    {
        Q_UNUSED(name)
        Q_UNUSED(id)
    }

    static QStringList shortcutLines();

signals:
    // The serial number lost the focus to another field of the window: the
    // moment to offer an earlier inspection's description of the cylinder.
    void serialNumberLeft(const QString &serialNumber);

protected:
    virtual QWidget *fieldWidget(RecordingControl::Field field) const = 0;
    virtual QWidget *panelWidget(PanelField field) const = 0;
    // Shows what is typed into the serial number in upper case.
    static void keepUpperCase(QLineEdit *edit);
    // Reports when the serial number field loses the focus (serialNumberLeft).
    void watchSerialNumber(QLineEdit *edit);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Refills a list, keeping what it shows; data are the entries' IDs when
    // given.
    static void refill(QComboBox *box, const QStringList &texts, const QList<int> &ids = {});
    // The inspector list of either panel: names with IDs, a pick list only
    // while the administrator password exists.
    static void fillInspectors(QComboBox *box, const FormLists &lists);
    // A customer/inspector/value list that also takes typed text.
    static QComboBox *editableList(QWidget *parent, const QString &name);
    // The "Short Cut Keys" group both variants end with.
    static QGroupBox *shortcutBox(QWidget *parent);
    static QLineEdit *readOnlyField(QWidget *parent, const QString &name);

    QLineEdit *m_results, *m_alloy, *m_date;
    QLineEdit *m_watchedSerial = nullptr;
    // Ends the form both variants share: the read-only results, alloy and
    // date, the "Short Cut Keys" group; then puts the form into a scroll
    // area filling the panel.
    void finishForm(QWidget *form, QVBoxLayout *layout);
    // The read-only fields from the values shown.
    void showStatus(const InspectionPanelValues &values);
    void readStatus(InspectionPanelValues &values) const;
};

} // namespace helixor
