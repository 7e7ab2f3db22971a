#include "reports/ComingDueLoader.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QPointer>
#include <QSqlDatabase>

namespace helixor
{

namespace
{

// The worker's connection tells nobody anything: its failure comes back as the error.
class KeptMessages final : public Prompter
{
public:
    QString last;
    void showMessage(const QString &text, Icon) override { last = text; }
    bool askYesNo(const QString &text, Icon) override
    {
        last = text;
        return false;
    }
    bool askOkCancel(const QString &text, Icon) override
    {
        last = text;
        return false;
    }
    Answer askYesNoCancel(const QString &text, Icon) override
    {
        last = text;
        return Answer::Cancel;
    }
};

} // namespace

ComingDueLoader::ComingDueLoader(CHelixorODBCDatabase &db, QObject *parent)
    : QObject(parent), m_db(db)
{
    qRegisterMetaType<QList<helixor::DueCylinder>>();
}

ComingDueLoader::~ComingDueLoader()
{
    stop();
}

void ComingDueLoader::stop()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(false);
}

void ComingDueLoader::cancel()
{
    ++m_generation;
    stop();
}

void ComingDueLoader::start(const RetestIntervals &intervals, const ComingDueWindow &window)
{
    cancel();
    const quint64 generation = m_generation;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    const QSqlDatabase source = m_db.connection();
    const QString driver = source.driverName();
    const QString target = source.databaseName();
    const int blankCalibration = m_db.blankCalibrationRecordId();
    const int blankHydro = m_db.blankHydroRecordId();
    SettingsStore &settings = m_db.settings();
    auto cancelled = m_cancelled;
    QPointer<ComingDueLoader> self(this);
    m_running.store(true);
    m_thread = std::thread([=, &settings] {
        QList<DueCylinder> rows;
        QString error;
        {
            KeptMessages messages;
            CHelixorODBCDatabase db(settings, messages);
            const bool opened = driver == QLatin1String("QSQLITE")
                                    ? db.OpenFile(target, false, false)
                                    : db.OpenDataSource(target, false);
            if (!opened) {
                error = messages.last.isEmpty()
                            ? QStringLiteral("The database could not be opened.")
                            : messages.last;
            } else {
                db.setBlankCalibrationRecordId(blankCalibration);
                db.setBlankHydroRecordId(blankHydro);
                const auto read = ReadComingDue(db, intervals, window, &error, cancelled.get());
                if (read)
                    rows = *read;
            }
        }
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            self,
            [self, generation, rows, error] {
                if (!self || self->m_generation != generation)
                    return;
                self->stop();
                emit self->finished(rows, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace helixor
