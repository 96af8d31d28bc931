/*
 * Declares the quote form screen along with its page enum, its field accessors, its load and save
 * slots, and signals that report when a client load or a save attempt ends. It keeps the loaded
 * client list, the saving and loading flags, the last error and the opening snapshot.
 */
#pragma once

#include "api/app_context.h"
#include "models/cliente.h"
#include "models/presupuesto.h"
#include "widgets/unsaved_changes.h"

#include <QList>
#include <QWidget>
#include <optional>

class ErrorPanel;
class MoneyField;
class PrimaryButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class RentabilidadPreview;

// Creates a quote or edits the one given: the client, the job, the price and, in a collapsible
// private section, the real costs with a live profit preview. Closes with true once saved.
class NuevoPresupuestoScreen : public QWidget, public UnsavedChanges
{
    Q_OBJECT
public:
    // The order must match the pages added in the constructor, since the enum value is used as the
    // stack index.
    enum class Vista { Cargando, Error, SinClientes, Formulario };

    explicit NuevoPresupuestoScreen(const AppContext& context, std::optional<Presupuesto> presupuesto = std::nullopt,
                                    QWidget* parent = nullptr);

    // Editing is decided only by whether a quote was passed in.
    bool esEdicion() const { return m_presupuesto.has_value(); }
    Vista vista() const;
    QString errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }
    // The list is sorted by name after each load, and its indices match the client box entries.
    const QList<Cliente>& clientes() const { return m_clientes; }
    std::optional<Cliente> clienteSeleccionado() const;

    QComboBox* clienteBox() const { return m_cliente; }
    QLineEdit* trabajoField() const { return m_trabajo; }
    QPlainTextEdit* materialesField() const { return m_materiales; }
    MoneyField* precioField() const { return m_precio; }
    // Materials, assistant, fuel, tolls, meals, others.
    const QList<MoneyField*>& costoFields() const { return m_costos; }
    QPlainTextEdit* observacionesField() const { return m_observaciones; }
    PrimaryButton* saveButton() const { return m_save; }
    RentabilidadPreview* preview() const { return m_preview; }
    bool costosExpanded() const;
    // True when the current fields differ from the snapshot taken when the screen opened.
    bool hasUnsavedChanges() const override;

public Q_SLOTS:
    void cargarClientes();
    void guardarPresupuesto();
    void setCostosExpanded(bool expanded);

Q_SIGNALS:
    // Emitted after every client load reply, whether it succeeds or fails.
    void clientesLoaded();
    // A save that left the screen open (refused, unreachable, no session).
    void saveFailed(const QString& message);

private:
    QWidget* buildForm();
    void showVista(Vista vista);
    void actualizarPreview();
    void setSaving(bool saving);
    Presupuesto presupuestoEditado(const Cliente& cliente) const;

    AppContext m_context;
    std::optional<Presupuesto> m_presupuesto;
    QList<Cliente> m_clientes;
    bool m_loading = true;
    bool m_saving = false;
    QString m_error;
    QString m_snapshot; // the fields as opened

    QStackedWidget* m_pages;
    ErrorPanel* m_errorPanel = nullptr;
    QComboBox* m_cliente = nullptr;
    QLineEdit* m_trabajo = nullptr;
    QPlainTextEdit* m_materiales = nullptr;
    MoneyField* m_precio = nullptr;
    // The six cost fields. Indices 0 to 5 are read by presupuestoEditado and filled by the
    // constructor.
    QList<MoneyField*> m_costos;
    QWidget* m_costosBody = nullptr;
    QToolButton* m_costosToggle = nullptr;
    QGridLayout* m_costosGrid = nullptr;
    RentabilidadPreview* m_preview = nullptr;
    QPlainTextEdit* m_observaciones = nullptr;
    PrimaryButton* m_save = nullptr;
};
