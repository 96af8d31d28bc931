#pragma once

#include "api/app_context.h"
#include "widgets/overlay_dialog.h"

#include <QList>

class MaterialFila;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// "Agregar materiales": several rows typed at once and saved together. It stays open until the
// backend saved them (finished("Guardar materiales")) or the user cancels; a refusal keeps the rows.
class AgregarMaterialesDialog : public OverlayDialog
{
    Q_OBJECT
public:
    AgregarMaterialesDialog(QWidget* anchor, const AppContext& context, const QString& presupuestoId);

    void abrir();
    const QList<MaterialFila*>& filas() const { return m_filas; }
    bool isSaving() const { return m_saving; }
    QPushButton* guardarButton() const { return m_guardar; }
    QPushButton* agregarFilaButton() const { return m_agregarFila; }

public Q_SLOTS:
    MaterialFila* agregarFila();
    void guardar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While saving, Escape and the backdrop do not close the dialog: the rows must survive a refusal.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void quitarFila(MaterialFila* fila);
    void setSaving(bool saving);
    void fitHeight();

    AppContext m_context;
    QString m_presupuestoId;
    bool m_saving = false;
    QList<MaterialFila*> m_filas;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    QPushButton* m_cancelar;
    QPushButton* m_agregarFila;
    QPushButton* m_guardar;
};
