#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "widgets/overlay_dialog.h"
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The forms of the library administration: labelled fields in a scrolling column, each with
// its validation text under it, inside an overlay dialog with "Cancelar" and "Guardar".
// Saving is the owner's: it connects to guardarPulsado() and closes with cerrar().
class AdminFormulario : public QObject
{
    Q_OBJECT
public:
    AdminFormulario(QWidget* anchor, const QString& titulo, const QString& mensaje, int ancho);

    OverlayDialog* dialogo() const { return m_dialogo; }
    QWidget* cuerpo() const { return m_cuerpo; }
    QPushButton* guardar() const { return m_guardar; }
    QPushButton* cancelar() const { return m_cancelar; }

    // A one-line field; with `requerido` a blank text is refused with that message.
    QLineEdit* linea(const QString& key, const QString& etiqueta, const QString& texto, const QString& requerido = {},
                     const QString& ayuda = {});
    QPlainTextEdit* texto(const QString& key, const QString& etiqueta, const QString& texto, int lineas,
                          int maximo = 0);
    QComboBox* combo(const QString& key, const QString& etiqueta, const QString& requerido = {});
    QCheckBox* interruptor(const QString& etiqueta, const QString& ayuda, bool activo);
    // Several fields side by side (when wide) from what linea() made.
    void juntar(const QList<QWidget*>& campos);
    void agregar(QWidget* widget);

    QLineEdit* lineaDe(const QString& key) const { return m_lineas.value(key); }
    QPlainTextEdit* textoDe(const QString& key) const { return m_textos.value(key); }
    QComboBox* comboDe(const QString& key) const { return m_combos.value(key); }
    // The trimmed text of a field by its key.
    QString valor(const QString& key) const;
    // The error text shown under a field ("" when none).
    QString error(const QString& key) const;

    // Checks the required fields, shows the texts under the blank ones, focuses the first.
    bool validar();
    void setGuardando(bool guardando, const QString& textoGuardando = QStringLiteral("Guardando..."));
    void abrir();
    // Closes with "ok" (saved) or "" (anything else).
    void cerrar(bool guardado);

Q_SIGNALS:
    void guardarPulsado();
    void cerrado(bool guardado);

private:
    QWidget* campo(const QString& key, const QString& etiqueta, QWidget* editor, const QString& ayuda);

    QPointer<OverlayDialog> m_dialogo;
    QScrollArea* m_scroll;
    QWidget* m_cuerpo;
    QVBoxLayout* m_columna;
    QPushButton* m_cancelar;
    QPushButton* m_guardar;
    QString m_textoGuardar;
    QHash<QString, QLineEdit*> m_lineas;
    QHash<QString, QPlainTextEdit*> m_textos;
    QHash<QString, QComboBox*> m_combos;
    QHash<QString, QString> m_requeridos;
    QHash<QString, QLabel*> m_errores;
    QWidget* m_primero = nullptr;
};
