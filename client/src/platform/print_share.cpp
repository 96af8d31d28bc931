#include "platform/print_share.h"

#include <QPromise>

namespace {

// Stands in while nothing is installed (a tool or a test that did not ask for one): the document is
// reported as not shown instead of being dropped silently.
class NoPrintShare : public PrintShare
{
public:
    QFuture<bool> compartir(const QString&, const QByteArray&) override
    {
        QPromise<bool> promise;
        promise.start();
        promise.addResult(false);
        promise.finish();
        return promise.future();
    }
};

PrintShare* g_installed = nullptr;

} // namespace

PrintShare::~PrintShare()
{
    if (g_installed == this) {
        g_installed = nullptr;
    }
}

PrintShare& PrintShare::current()
{
    static NoPrintShare none;
    return g_installed ? *g_installed : none;
}

PrintShare* PrintShare::install(PrintShare* facility)
{
    PrintShare* previous = g_installed;
    g_installed = facility;
    return previous;
}
