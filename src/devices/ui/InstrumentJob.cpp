#include "devices/ui/InstrumentJob.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

namespace helixor
{

namespace
{
// Escape and the close button cancel when the work can stop, and do nothing
// when it cannot: the window must stay until the work has ended.
class JobDialog final : public QDialog
{
public:
    JobDialog(QWidget *parent, const QString &label, bool cancellable,
              InstrumentJob::Progress &progress)
        : QDialog(parent), m_progress(progress), m_cancellable(cancellable)
    {
        setWindowTitle(QStringLiteral("Helixor"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        m_label = new QLabel(label, this);
        m_label->setWordWrap(true);
        layout->addWidget(m_label);
        m_bar = new QProgressBar(this);
        m_bar->setMinimumWidth(320);
        layout->addWidget(m_bar);
        if (cancellable) {
            m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
            layout->addWidget(m_cancel, 0, Qt::AlignRight);
            connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
        }
        refresh();
    }

    void refresh()
    {
        const int total = m_progress.total;
        m_bar->setRange(0, total);
        if (total > 0)
            m_bar->setValue(std::min<int>(m_progress.done, total));
    }

    void reject() override
    {
        if (!m_cancellable || m_progress.cancel)
            return;
        m_progress.cancel = true;
        m_cancel->setEnabled(false);
        m_label->setText(m_label->text() + QStringLiteral("\nStopping…"));
    }

private:
    InstrumentJob::Progress &m_progress;
    bool m_cancellable;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
} // namespace

void InstrumentJob::run(QWidget *parent, const QString &label, bool cancellable, const Work &work)
{
    Progress progress;
    std::thread worker([&] {
        work(progress);
        progress.finished = true;
    });

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (progress.finished)
            loop.quit();
    });
    poll.start(20);
    // The quiet moment: messages of the work still show (a message box runs
    // a loop of its own), clicks on the window wait.
    QTimer::singleShot(kQuietMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!progress.finished) {
        JobDialog dialog(parent, label, cancellable, progress);
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            dialog.refresh();
            if (progress.finished)
                dialog.done(QDialog::Accepted);
        });
        dialog.exec();
    }
    worker.join();
}

} // namespace helixor
