#pragma once

#include "widgets/overlay_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class TextField;

// A dialog holding a form: each field shows its rule's message right under it, and a click beside
// the card does not throw what was typed away (Escape and "Cancelar" still close it).
class FormDialog : public OverlayDialog
{
    Q_OBJECT
public:
    using Rule = std::function<std::optional<QString>()>;

    FormDialog(QWidget* anchor, const QString& title, int width);

    // Checks every field, shows the messages and focuses the first field that failed.
    bool validate();
    // The message under `field`, empty when it passed.
    QString problem(const TextField* field) const;

protected:
    TextField* addField(const QString& label, const QString& icon, Rule rule, bool password = false);
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Checked
    {
        TextField* field;
        QLabel* message;
        Rule rule;
    };
    std::vector<Checked> m_checks;
};

// "Editar perfil": name, e-mail, phone and city; a different e-mail also asks the current password.
class EditarPerfilDialog : public FormDialog
{
    Q_OBJECT
public:
    struct Valores
    {
        QString nombre, correo, telefono, ciudad, contrasenaActual;
    };
    EditarPerfilDialog(QWidget* anchor, const Valores& actuales);

    Valores valores() const;
    bool pideContrasena() const;
    TextField* nombreField() const { return m_nombre; }
    TextField* correoField() const { return m_correo; }
    TextField* telefonoField() const { return m_telefono; }
    TextField* ciudadField() const { return m_ciudad; }
    TextField* contrasenaField() const { return m_contrasena; }
    QPushButton* guardarButton() const { return m_guardar; }

private:
    void actualizarCorreo();

    QString m_correoActual;
    TextField* m_nombre;
    TextField* m_correo;
    TextField* m_telefono;
    TextField* m_ciudad;
    QLabel* m_aviso;
    TextField* m_contrasena;
    QPushButton* m_guardar;
};

// "Cambiar contraseña": the current one and the new one twice.
class CambiarContrasenaDialog : public FormDialog
{
    Q_OBJECT
public:
    explicit CambiarContrasenaDialog(QWidget* anchor);

    TextField* actualField() const { return m_actual; }
    TextField* nuevaField() const { return m_nueva; }
    TextField* repetirField() const { return m_repetir; }
    QPushButton* cambiarButton() const { return m_cambiar; }

private:
    TextField* m_actual;
    TextField* m_nueva;
    TextField* m_repetir;
    QPushButton* m_cambiar;
};

// "Eliminar cuenta": the password twice and the box saying the user understands.
class EliminarCuentaDialog : public FormDialog
{
    Q_OBJECT
public:
    explicit EliminarCuentaDialog(QWidget* anchor);

    TextField* contrasenaField() const { return m_contrasena; }
    TextField* repetirField() const { return m_repetir; }
    QCheckBox* entiendoBox() const { return m_entiendo; }
    QPushButton* solicitarButton() const { return m_solicitar; }

private:
    TextField* m_contrasena;
    TextField* m_repetir;
    QCheckBox* m_entiendo;
    QPushButton* m_solicitar;
};
