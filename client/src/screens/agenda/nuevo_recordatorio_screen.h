#pragma once

#include "api/app_context.h"
#include "models/recordatorio.h"
#include "widgets/unsaved_changes.h"

#include <QWidget>
#include <optional>

class PrimaryButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;

// Creates or edits one reminder. Given a reminder (even a new one, id 0, pre-filled from a quote or
// a client) it is in edit mode. Closes with true once saved.
class NuevoRecordatorioScreen : public QWidget, public UnsavedChanges
{
    Q_OBJECT
public:
    static constexpr int PairBreakpoint = 560; // date and time side by side from here

    NuevoRecordatorioScreen(const AppContext& context, std::optional<Reminder> reminder, QWidget* parent = nullptr);

    bool esEdicion() const { return m_reminder.has_value(); }
    bool isSaving() const { return m_saving; }
    QLineEdit* tituloField() const { return m_titulo; }
    QLineEdit* clienteField() const { return m_cliente; }
    QPlainTextEdit* descripcionField() const { return m_descripcion; }
    QDateEdit* fechaField() const { return m_fecha; }
    QTimeEdit* horaField() const { return m_hora; }
    QPushButton* sinHoraButton() const { return m_sinHora; }
    QComboBox* estadoField() const { return m_estado; }
    PrimaryButton* saveButton() const { return m_save; }
    QString titleText() const;
    std::optional<QTime> hora() const;
    void setHora(const std::optional<QTime>& time);
    // The reminder the form would save now.
    Reminder construir() const;
    bool hasUnsavedChanges() const override;

public Q_SLOTS:
    void guardar();

Q_SIGNALS:
    void saveFailed(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString snapshot() const;

    AppContext m_context;
    std::optional<Reminder> m_reminder;
    bool m_saving = false;
    bool m_hasTime = false;
    QString m_snapshot;
    QLabel* m_title;
    QLineEdit* m_titulo;
    QLineEdit* m_cliente;
    QDateEdit* m_fecha;
    QTimeEdit* m_hora;
    QPushButton* m_sinHora;
    QToolButton* m_quitarHora;
    QWidget* m_pickers;
    QComboBox* m_estado;
    QPlainTextEdit* m_descripcion;
    PrimaryButton* m_save;
};
