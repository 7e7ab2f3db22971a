#pragma once

#include "core/Prompter.h"

#include <QTextStream>

#include <mutex>

namespace helixor
{

// For runs with nobody at a screen (the command line, --grab): every text goes to
// a stream, one per line, and every question gets its cautious answer (No, Cancel),
// so nothing is started or changed on anyone's behalf. Safe to call from any thread.
class StreamPrompter final : public Prompter
{
public:
    // prefix stands before every line ("helixor: "); empty for none.
    explicit StreamPrompter(QTextStream &stream, QString prefix = {});

    void showMessage(const QString &text, Icon icon = Icon::Information) override;
    bool askYesNo(const QString &text, Icon icon = Icon::Question) override;
    bool askOkCancel(const QString &text, Icon icon = Icon::Question) override;
    Answer askYesNoCancel(const QString &text, Icon icon = Icon::Question) override;

private:
    void write(const QString &line);

    std::mutex m_mutex;
    QTextStream &m_stream;
    QString m_prefix;
};

} // namespace helixor
