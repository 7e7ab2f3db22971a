#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace helixor
{

class HydroBench;
class Prompter;

// "Scale Test": zeroes and reads every enabled scale once a second, for
// service staff.
class CScaleTestDlg : public QDialog
{
    Q_OBJECT
public:
    CScaleTestDlg(HydroBench &bench, Prompter &prompter, QWidget *parent = nullptr);

    // The wall-clock text of each line and the one-second pauses; a test
    // gives its own.
    void setClock(std::function<QString()> now, std::function<void(int)> sleep);

    // Zeroes the scales; starts the timer unless told not to (a test ticks).
    void begin(bool startTimer = true);
    void tick();

    QPlainTextEdit *log() const { return m_log; }
    QTimer *timer() const { return m_timer; }

private:
    bool tareAll();
    void pause(int ms);

    HydroBench &m_bench;
    Prompter &m_prompter;
    QPlainTextEdit *m_log;
    QPushButton *m_close;
    QTimer *m_timer;
    bool m_firstTick = true;
    bool m_busy = false;   // a tare or a tick is under way
    bool m_closed = false; // the window has been closed
    std::function<QString()> m_now;
    std::function<void(int)> m_sleep;
};

} // namespace helixor
