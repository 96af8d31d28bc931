/*
 * Declares the users admin page. Its state is the full list as last loaded, the chosen status
 * filter and the registration flag; the list, count and counters are derived from these. The
 * accessors expose the widgets and the state. The slots start loading, filtering, opening a user,
 * changing a user's status and switching registrations. The signals report a finished load, an
 * opened sheet and the outcome of each change.
 */
#pragma once

#include "admin/usuario_admin.h"
#include "api/app_context.h"
#include "screens/admin/admin_page.h"

#include <QJsonObject>

class JsonListModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class StatTile;
class UsuarioCardDelegate;

// "Gestión de usuarios": every account with counters, the switch that opens or closes
// registrations, a search with status filters, and each user's sheet with suspend or reactivate.
class AdminUsersScreen : public AdminPage
{
    Q_OBJECT
public:
    explicit AdminUsersScreen(const AppContext& context, bool withBack = false, QWidget* parent = nullptr);

    // The unfiltered list, exactly as the last load left it.
    const QList<QJsonObject>& usuarios() const { return m_usuarios; }
    // Built from usuarios() with the current search text and filter.
    QList<QJsonObject> visibles() const;
    UsuarioAdmin::Filtro filtro() const { return m_filtro; }
    bool registroHabilitado() const { return m_registro; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* chipActivos() const { return m_activos; }
    QPushButton* chipSuspendidos() const { return m_suspendidos; }
    QCheckBox* registroSwitch() const { return m_switch; }
    QListView* listView() const { return m_view; }
    QString conteoTexto() const;
    // In this order: users, admins, suspended.
    QList<StatTile*> contadores() const { return m_contadores; }

public Q_SLOTS:
    void cargar();
    void elegirFiltro(UsuarioAdmin::Filtro filtro);
    // visibleRow indexes the filtered list shown, not usuarios().
    void abrirUsuario(int visibleRow);
    void cambiarEstado(const QJsonObject& usuario, bool suspender, const QString& motivo);
    void cambiarRegistro(bool abierto);

Q_SIGNALS:
    void loaded();
    void detailOpened(QWidget* sheet);
    void statusChanged(bool ok);
    void registroChanged(bool ok);

private:
    void refiltrar();
    void mostrarRegistro();
    void recargarUsuarios();

    AppContext m_context;
    QList<QJsonObject> m_usuarios;
    // Shown as open until the first answer arrives.
    bool m_registro = true;
    UsuarioAdmin::Filtro m_filtro = UsuarioAdmin::Filtro::Todos;

    QList<StatTile*> m_contadores;
    QLabel* m_lock;
    QLabel* m_registroTexto;
    QCheckBox* m_switch;
    QLineEdit* m_search;
    QPushButton* m_activos;
    QPushButton* m_suspendidos;
    QLabel* m_conteo;
    QListView* m_view;
    QWidget* m_vacio;
    JsonListModel* m_model;
    UsuarioCardDelegate* m_delegate;
};
