/*
 * Declares the agenda screen. It loads every reminder, filters them by status and search, and
 * shows counters plus a menu of actions for each reminder. Besides the slots, it exposes its
 * derived lists, current view and inner widgets through read-only accessors.
 */
#pragma once

#include "api/app_context.h"
#include "models/recordatorio.h"

#include <QMap>
#include <QWidget>

class ErrorPanel;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class ReminderCardDelegate;
class ReminderListModel;
class StatTile;

// "Agenda": every reminder with counters, a search, a status filter and per-reminder actions.
class RemindersScreen : public QWidget
{
    Q_OBJECT
public:
    // Width at which applyWidth lays the header out in a row instead of a column.
    static constexpr int HeaderBreakpoint = 620;
    // The enumerators follow the order in which the constructor adds pages to m_pages, and each
    // value is used as a page index.
    enum class Vista { Cargando, Error, Vacio, Contenido };

    explicit RemindersScreen(const AppContext& context, bool overWholeWindow = false, QWidget* parent = nullptr);

    Vista vista() const;
    QString errorText() const;
    // Every loaded reminder, in the order Agenda::ordenar gives; it stays empty until the first
    // successful load.
    const QList<Reminder>& recordatorios() const { return m_ordenados; }
    // Returns a copy of the filtered subset, which is rebuilt on every refilter.
    QList<Reminder> visibles() const { return m_visibles; }
    QString filtro() const { return m_filtro; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* chip(const QString& estado) const { return m_chips.value(estado); }
    QListView* listView() const { return m_view; }
    QWidget* sinResultados() const { return m_sinResultados; }
    QString registradosTexto() const;
    QString conteoTexto() const;
    QList<StatTile*> tiles() const { return m_tiles; }
    int tileColumns() const { return m_tileColumns; }

public Q_SLOTS:
    void cargar();
    void setFiltro(const QString& estado);
    void abrirNuevo(const std::optional<Reminder>& reminder = std::nullopt);
    void marcarHecho(const Reminder& reminder);
    void confirmarEliminar(const Reminder& reminder);
    void eliminar(const Reminder& reminder);
    void probarNotificacion();

Q_SIGNALS:
    void loaded();
    void writeFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    void refilter();
    void applyWidth();
    void showVista(Vista vista);
    void mostrarMenu(int row, const QPoint& globalPos);

    AppContext m_context;
    bool m_overWholeWindow;
    QList<Reminder> m_ordenados;
    QList<Reminder> m_visibles;
    QString m_filtro = QStringLiteral("todos");
    // Holds the last column count used by applyWidth; the grid itself stays empty until the first
    // call.
    int m_tileColumns = 4;

    // Null unless the screen was built over the whole window.
    QWidget* m_stateBack = nullptr;
    QStackedWidget* m_pages;
    ErrorPanel* m_errorPanel = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_registrados = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QList<StatTile*> m_tiles;
    QLineEdit* m_search = nullptr;
    QMap<QString, QPushButton*> m_chips;
    QLabel* m_conteo = nullptr;
    QListView* m_view = nullptr;
    QWidget* m_sinResultados = nullptr;
    ReminderListModel* m_model;
    ReminderCardDelegate* m_delegate;
};
