#pragma once

#include "api/app_context.h"
#include "screens/centro_tecnico/catalogo_screen.h"
#include "screens/centro_tecnico/fila_catalogo.h"
#include "services/admin_centro_tecnico_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>

class ListaCatalogo;
class QLabel;
class QPushButton;
class FlowLayout;

// The frame every library administration list shares: a header card with its summary chips,
// a filter on the device, the cards (model/view), a floating "new" button, and the action
// sheet a card opens (edit, switch on or off, delete). Subclasses say what their rows are.
class AdminListaScreen : public CatalogoScreen
{
    Q_OBJECT
public:
    struct Config
    {
        QString titulo; // app bar
        QString objectName;
        QString icono;
        QColor color;
        QString encabezado;
        QString texto;
        QString filtro; // hint
        QString nuevo; // floating button
        QString endpoint; // the main list
        QStringList extras; // lists loaded beside it ("categorias", ...)
    };

    ListaCatalogo* lista() const { return m_lista; }
    QPushButton* botonNuevo() const { return m_nuevo; }
    const QList<QJsonObject>& todos() const { return m_todos; }
    const QList<QJsonObject>& visibles() const { return m_visibles; }
    QList<QJsonObject> extra(const QString& endpoint) const { return m_extras.value(endpoint); }
    QStringList chips() const;

    // The choices of a card's action sheet, opened as Enter or a click on it does.
    void abrirAcciones(int row);
    // The form for an object (empty: a new one).
    virtual void editar(const QJsonObject& objeto) = 0;

protected:
    AdminListaScreen(const AppContext& context, const Config& config, QWidget* parent = nullptr);

    void cargar() override;
    void resizeEvent(QResizeEvent* event) override;

    virtual FilaCatalogo fila(const QJsonObject& o) const = 0;
    virtual QStringList resumen(const QList<QJsonObject>& todos) const = 0;
    virtual bool coincide(const QJsonObject& o, const QString& filtro) const = 0;
    virtual bool activo(const QJsonObject& o) const = 0;
    virtual void cambiarEstado(const QJsonObject& o, bool activo) = 0;
    virtual void eliminar(const QJsonObject& o) = 0;
    // The empty card's texts, with or without a filter typed.
    virtual void textosVacio(bool conFiltro, QString& titulo, QString& texto) const = 0;

    // Shows an action's outcome (the answer's message, else the screen's own) and reloads on success.
    template <typename T>
    void informar(const AdminCentroTecnicoService::ApiResult<T>& r, const QString& exito, const QString& fallo)
    {
        mensaje(r.ok, r.message.value_or(r.ok ? exito : fallo));
        if (r.ok) {
            cargar();
        }
    }
    virtual void mensaje(bool ok, const QString& texto);
    // Asks before deleting; on "Eliminar" runs `borrar`.
    void confirmarEliminar(const QString& titulo, const QString& texto, std::function<void()> borrar);

    AppContext m_context;
    AdminCentroTecnicoService m_service;

private:
    void refiltrar();

    Config m_config;
    ListaCatalogo* m_lista;
    QWidget* m_chips;
    FlowLayout* m_chipsFlow;
    QPushButton* m_nuevo;
    QList<QJsonObject> m_todos;
    QList<QJsonObject> m_visibles;
    QHash<QString, QList<QJsonObject>> m_extras;
    int m_carga = 0;
};
