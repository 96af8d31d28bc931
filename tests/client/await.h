#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTest>

// Runs the event loop until the future has its value (or the deadline passes).
template <typename T> T awaitResult(const QFuture<T>& future, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    if (!future.isFinished() || future.resultCount() == 0) {
        qFatal("the future did not complete in time");
    }
    return future.result();
}
