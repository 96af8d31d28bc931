#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <utility>

// The one way screens wait for backend work: the callback gets the future's value on the UI
// thread, and only while `context` is alive. The watcher is a child of the context, so a screen
// that closes takes its pending callbacks with it and a late answer is simply dropped.
//
// (QFuture::then(context, ...) is not used for this: in Qt 6.4 a debug build asserts when the
// context dies before the future finishes.)
//
// Backend futures never carry exceptions: failures travel inside the value (ApiResult, Result).
template <typename T, typename Callback> void whenDone(const QFuture<T>& future, QObject* context, Callback&& callback)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, callback = std::forward<Callback>(callback)]() mutable {
                         const QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         // A future abandoned without a value (the frame went away) has nothing to say.
                         if (done.resultCount() > 0) {
                             callback(done.result());
                         }
                     });
    watcher->setFuture(future);
}
