#pragma once

#include "devices/InstrumentServiceTools.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace helixor
{

// One number asked for ("Oscillator Frequency", "Program Number of Flash
// Cycles"); nothing when cancelled.
std::optional<qint64> askServiceNumber(QWidget *parent, const QString &title, const QString &label,
                                       qint64 initial, qint64 minimum, qint64 maximum);

// "Program Serial Number": stays open so that several units can be
// programmed in a row; the field moves on after each unit that took its
// number.
class ProgramSerialNumberDlg : public QDialog
{
    Q_OBJECT
public:
    using Program = std::function<InstrumentServiceTools::SerialResult(quint16)>;
    explicit ProgramSerialNumberDlg(Program program, QWidget *parent = nullptr);

    QSpinBox *numberField() const { return m_number; }
    QString resultText() const;
    void programNext();

private:
    Program m_program;
    QSpinBox *m_number = nullptr;
    QLabel *m_result = nullptr;
};

// "Terminal": sends the typed text to the unit as it is and shows the one
// reply line.
class TerminalDlg : public QDialog
{
    Q_OBJECT
public:
    using Send = std::function<QByteArray(const QString &)>;
    explicit TerminalDlg(Send send, QWidget *parent = nullptr);

    QLineEdit *commandField() const { return m_command; }
    QString response() const;
    void sendCommand();

private:
    Send m_send;
    QLineEdit *m_command = nullptr;
    QLineEdit *m_response = nullptr;
};

} // namespace helixor
