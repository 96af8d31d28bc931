#pragma once

#include "platform/print_share.h"

#include <QList>
#include <QPromise>
#include <memory>

// Stands in for the print/share dialog: keeps every document handed over and, unless told to hold
// them, reports each as shown at once. Installed for its lifetime.
class PrintShareRecorder : public PrintShare
{
public:
    struct Handed
    {
        QString fileName;
        QByteArray pdf;
    };

    PrintShareRecorder() { m_previous = PrintShare::install(this); }
    ~PrintShareRecorder() override { PrintShare::install(m_previous); }

    QFuture<bool> compartir(const QString& fileName, const QByteArray& pdf) override
    {
        handed.append({fileName, pdf});
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        if (hold) {
            m_pending.append(promise);
        } else {
            promise->addResult(true);
            promise->finish();
        }
        return promise->future();
    }

    // Closes the documents held so far, as the user closing the dialog.
    void closeAll()
    {
        for (const auto& promise : m_pending) {
            promise->addResult(true);
            promise->finish();
        }
        m_pending.clear();
    }

    QList<Handed> handed;
    bool hold = false;

private:
    PrintShare* m_previous = nullptr;
    QList<std::shared_ptr<QPromise<bool>>> m_pending;
};
