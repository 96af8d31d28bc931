#pragma once

#include "api/app_context.h"
#include "models/cliente.h"
#include "widgets/unsaved_changes.h"

#include <QList>
#include <QWidget>
#include <optional>

class PrimaryButton;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The client form, new or edit: four cards of fields, "Cancelar" and the save button. Only the
// first name is required. Closes with true once saved, with nothing when cancelled.
class ClienteFormScreen : public QWidget, public UnsavedChanges
{
    Q_OBJECT
public:
    static constexpr int PairBreakpoint = 650; // the two fields of a card side by side from here

    bool esEdicion() const { return m_cliente.has_value(); }
    bool isSaving() const { return m_saving; }

    QLineEdit* nombreController() const { return m_nombre; }
    QLineEdit* apellidoController() const { return m_apellido; }
    QLineEdit* telefonoController() const { return m_telefono; }
    QLineEdit* emailController() const { return m_email; }
    QLineEdit* direccionController() const { return m_direccion; }
    QLineEdit* localidadController() const { return m_localidad; }
    QPlainTextEdit* observacionesController() const { return m_observaciones; }
    PrimaryButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // Whether the fields of the first three cards stand side by side.
    bool pairsSideBySide() const;
    bool hasUnsavedChanges() const override { return fieldSnapshot(this) != m_snapshot; }

public Q_SLOTS:
    void guardar();

Q_SIGNALS:
    // A save that left the form open.
    void saveFailed(const QString& message);

protected:
    ClienteFormScreen(const AppContext& context, std::optional<Cliente> cliente, QWidget* parent);

private:
    void setSaving(bool saving);
    void close(const QVariant& result);

    AppContext m_context;
    std::optional<Cliente> m_cliente;
    bool m_saving = false;
    QString m_snapshot; // the fields as opened
    QLineEdit* m_nombre;
    QLineEdit* m_apellido;
    QLineEdit* m_telefono;
    QLineEdit* m_email;
    QLineEdit* m_direccion;
    QLineEdit* m_localidad;
    QPlainTextEdit* m_observaciones;
    PrimaryButton* m_save;
    QPushButton* m_cancel;
    QList<QWidget*> m_pairs;
};

class AgregarClienteScreen : public ClienteFormScreen
{
    Q_OBJECT
public:
    explicit AgregarClienteScreen(const AppContext& context, QWidget* parent = nullptr);
};

class EditarClienteScreen : public ClienteFormScreen
{
    Q_OBJECT
public:
    EditarClienteScreen(const AppContext& context, const Cliente& cliente, QWidget* parent = nullptr);
};
