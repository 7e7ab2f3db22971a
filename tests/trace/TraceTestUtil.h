#pragma once

#include "trace/AngularTrace.h"
#include "trace/TraceScript.h"

#include <QStringList>
#include <QtTest>

namespace helixor::test
{

// Runs a trace script and fails the test on a syntax error.
inline void runScript(CAngularTrace &trace, const QString &script)
{
    QString error;
    QVERIFY2(TraceScript::Run(script, trace, &error), qPrintable(error));
}

// Checks "POS=VALUE ..." pairs against an array of the trace; a position may be
// a range "FROM..TO=VALUE". Returns a description of the first mismatch, or an
// empty text.
inline QString mismatch(const int32_t *array, int32_t count, const QString &expected)
{
    const QStringList pairs = expected.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const QStringList kv = pair.split(QLatin1Char('='));
        if (kv.size() != 2)
            return QStringLiteral("bad expectation %1").arg(pair);
        const QStringList range = kv[0].split(QStringLiteral(".."));
        const int from = range[0].toInt();
        const int to = range.size() > 1 ? range[1].toInt() : from;
        const int value = kv[1].toInt();
        for (int p = from; p <= to; ++p) {
            const int actual = p >= 0 && p < count ? array[p] : CAngularTrace::kNoData;
            if (actual != value)
                return QStringLiteral("at %1: %2, expected %3").arg(p).arg(actual).arg(value);
        }
    }
    return {};
}

} // namespace helixor::test
