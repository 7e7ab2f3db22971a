#pragma once

#include "hydro/HydroDataEntryStation.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// "Hydro Data Entry": the window of the data entry station. The station
// holds the rules; this window shows its fields and passes its keys on.
// It closes with HandOff when the cylinder goes to the eddy-current
// inspection, so that its owner keeps it for the way back.
class CHydroAcqDataEntryDlg : public QDialog
{
    Q_OBJECT
public:
    enum { HandOff = 2 };

    CHydroAcqDataEntryDlg(HydroDataEntryStation &station, CHelixorODBCDatabase *db,
                          Prompter &prompter, QWidget *parent = nullptr);

    HydroDataEntryStation &station() { return m_station; }
    // Shown again after the eddy-current inspection.
    void reenter();
    // Shows the station's fields and what it enables.
    void showFields();

    QLineEdit *serialEdit() const { return m_serial; }
    QLineEdit *commentsEdit() const { return m_comments; }
    QPushButton *storeButton() const { return m_store; }
    QPushButton *handOffButton() const { return m_handOff; }
    QPushButton *resultButton(int result) const;
    QPlainTextEdit *logView() const { return m_log; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillLists();
    void takeFields();
    void focusProblem();
    void onSerialEntered();
    void onResult(int result);
    void onStore();
    void onClear();
    void onHandOff();
    void onLookupValve();

    HydroDataEntryStation &m_station;
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;

    QLineEdit *m_serial;
    QLineEdit *m_month;
    QLineEdit *m_year;
    QComboBox *m_manufacturer;
    QLineEdit *m_valve;
    QLineEdit *m_ree;
    QComboBox *m_reeSource;
    QGroupBox *m_group;
    QCheckBox *m_lock;
    QComboBox *m_customer;
    QLineEdit *m_customerTracking;
    QComboBox *m_agency;
    QComboBox *m_specification;
    QComboBox *m_pressure;
    QComboBox *m_size;
    QComboBox *m_gas;
    QComboBox *m_market;
    QGroupBox *m_visual;
    QButtonGroup *m_results;
    QLineEdit *m_comments;
    QPlainTextEdit *m_log;
    QPushButton *m_store;
    QPushButton *m_clear;
    QPushButton *m_lookupValve;
    QPushButton *m_handOff;
};

} // namespace helixor
