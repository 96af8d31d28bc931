/*
 * Shoots the earnings screen, its evolution dialog at six and twelve months, and the receivables
 * screen, once for each size in the loop. Each screen is placed in a window and waited on until
 * its view leaves Cargando, then saved. Both screens are shot again through a second context whose
 * client points at a local port with no listener, so their loads fail. That second context shares
 * the real session. shot.size is overridden for each size and restored at the end.
 */
#include "shots_ingresos.h"

#include "api/api_client.h"
#include "api/app_context.h"
#include "screens/ingresos/evolucion_dialog.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/ingresos/por_cobrar_screen.h"
#include "shooter.h"

#include <QPushButton>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;

void shootIngresos(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    // A port nobody listens on: the failed states.
    QTcpServer closed;
    // Port 0 lets the system choose a free port; closing the server right after leaves that port
    // with nothing listening.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    ApiClient offline(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), context.session);
    // The offline client must outlive the screens built from this context; every one of them is
    // closed inside the loop.
    const AppContext sinServidor{&offline, context.session};

    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        auto* screen = new IngresosScreen(context);
        QWidget* root = shot.window(screen);
        waitFor([screen] { return screen->vista() != IngresosScreen::Vista::Cargando; });
        shot.save(root, u"IngresosScreen"_s);
        // A month with collections and costs, the whole page.
        screen->cambiarMes(-1);
        waitFor([screen] { return screen->vista() != IngresosScreen::Vista::Cargando; });
        // Made 1900 tall for the full-page shot, then put back to the loop size before the dialog
        // is opened.
        root->resize(size.width(), 1900);
        shot.save(root, u"IngresosScreen-full"_s);
        root->resize(size);
        screen->abrirEvolucion();
        EvolucionDialog* dialog = screen->evolucion();
        // The evolution and receivables loads are given an explicit timeout of 30000.
        waitFor([dialog] { return dialog->vista() != EvolucionDialog::Vista::Cargando; }, 30000);
        shot.save(root, u"IngresosScreen-evolucion6"_s);
        dialog->botonRango(12)->click();
        waitFor([dialog] { return dialog->vista() != EvolucionDialog::Vista::Cargando; }, 30000);
        shot.save(root, u"IngresosScreen-evolucion12"_s);
        root->close();

        auto* cobrar = new PorCobrarScreen(context);
        root = shot.window(cobrar);
        waitFor([cobrar] { return cobrar->vista() != PorCobrarScreen::Vista::Cargando; }, 30000);
        shot.save(root, u"PorCobrarScreen"_s);
        // Acts on row 0; the saved image shows the screen after that call.
        cobrar->marcarComoCobrado(0);
        shot.save(root, u"PorCobrarScreen-marcar"_s);
        root->close();

        auto* caido = new IngresosScreen(sinServidor);
        root = shot.window(caido);
        waitFor([caido] { return caido->vista() != IngresosScreen::Vista::Cargando; });
        shot.save(root, u"IngresosScreen-error"_s);
        root->close();
        auto* cobrarCaido = new PorCobrarScreen(sinServidor);
        root = shot.window(cobrarCaido);
        waitFor([cobrarCaido] { return cobrarCaido->vista() != PorCobrarScreen::Vista::Cargando; });
        shot.save(root, u"PorCobrarScreen-error"_s);
        root->close();
    }
    // Restored so that later shots use the size the caller had set.
    shot.size = original;
}
