#pragma once

#include "api/app_context.h"
#include "screens/centro_tecnico/catalogo_screen.h"
#include "screens/centro_tecnico/fila_catalogo.h"
#include "services/admin_centro_tecnico_service.h"

#include <QJsonObject>

class ListaCatalogo;
class QPushButton;
class OverlayDialog;

// The review of users' contributions: the list by state, the contributed file, and the
// decision that publishes a pending one or keeps it out, with a text for its author.
class AdminAportesCentroTecnicoScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    explicit AdminAportesCentroTecnicoScreen(const AppContext& context, QWidget* parent = nullptr);

    ListaCatalogo* lista() const { return m_lista; }
    QString estado() const { return m_estado; }
    void elegirEstado(const QString& estado);
    QList<QPushButton*> chips() const { return m_chips; }
    const QList<QJsonObject>& visibles() const { return m_visibles; }

    // What a card offers: the file, and for a pending one the decision.
    void abrirAcciones(int row);
    void abrirArchivo(const QJsonObject& aporte);
    // The decision dialog; on its filled button the decision is sent.
    OverlayDialog* resolver(const QJsonObject& aporte, bool aprobar);

    static FilaCatalogo fila(const QJsonObject& aporte);

protected:
    void cargar() override;

private:
    void mostrar();

    AppContext m_context;
    AdminCentroTecnicoService m_service;
    ListaCatalogo* m_lista;
    QList<QPushButton*> m_chips;
    QList<QJsonObject> m_todos;
    QList<QJsonObject> m_visibles;
    QString m_estado = QStringLiteral("pendiente");
    int m_carga = 0;
};
