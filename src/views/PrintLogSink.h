#pragma once

#include <QString>

#include <functional>

namespace helixor
{

// Where printing writes its step-by-step log lines; the application connects
// its print log, tests record the lines.
class PrintLogSink
{
public:
    virtual ~PrintLogSink() = default;
    virtual void append(const QString &message) = 0;
};

// A sink over a function (the application's print log append).
class FunctionPrintLog : public PrintLogSink
{
public:
    explicit FunctionPrintLog(std::function<void(const QString &)> append)
        : m_append(std::move(append))
    {
    }
    void append(const QString &message) override
    {
        if (m_append)
            m_append(message);
    }

private:
    std::function<void(const QString &)> m_append;
};

} // namespace helixor
