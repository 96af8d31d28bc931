/*
 * Declares the materials screen: its four Vista pages, the PDF generator type it accepts, the
 * read-only accessors and the slots for loading, adding, editing, deleting and generating. Private
 * flags let only one write and one PDF generation run at a time.
 */
#pragma once

#include "api/app_context.h"
#include "api/result.h"
#include "models/material_presupuesto.h"
#include "models/presupuesto.h"

#include <QFuture>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "Lista de materiales": a quote's material lines, added several at once, edited and deleted one by
// one, with the priced total and the material list PDF (plain or priced).
class MaterialesPresupuestoScreen : public QWidget
{
    Q_OBJECT
public:
    // The values double as page indexes of the stacked body, in this order.
    enum class Vista { Cargando, Error, Vacia, Lista };

    using GeneradorPdf = std::function<QFuture<Result<QString, ErrorMessage>>(const QList<MaterialPresupuesto>&,
                                                                              bool valorizada, const Presupuesto&)>;

    MaterialesPresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto, QWidget* parent = nullptr);

    // Replaces the default generator. The function receives the lines, whether prices are shown,
    // and the quote, and returns a future whose error text is shown in a snack bar.
    void setGeneradorPdf(GeneradorPdf generador) { m_generador = std::move(generador); }

    Vista vista() const { return m_vista; }
    const QList<MaterialPresupuesto>& materiales() const { return m_materiales; }
    QString error() const;
    QString resumenText() const;
    QString valorizadoText() const;
    QToolButton* pdfButton() const { return m_pdf; }
    QPushButton* agregarButton() const { return m_agregar; }

public Q_SLOTS:
    void cargar();
    void agregarMateriales();
    void editar(int index);
    void confirmarEliminar(int index);
    void mostrarOpcionesPdf();
    void generarPdf(bool valorizada);

Q_SIGNALS:
    void loaded();
    // A save, delete or PDF finished (whatever its outcome) with the screen still open.
    void operationFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSummary();
    QWidget* buildLine(int index);
    void escribir(QFuture<Result<bool, ErrorMessage>> write);
    void showVista(Vista vista);
    void showSummary();

    // Held by value; each load or write builds a service from its api.
    AppContext m_context;
    Presupuesto m_presupuesto;
    GeneradorPdf m_generador;
    QList<MaterialPresupuesto> m_materiales;
    Vista m_vista = Vista::Cargando;
    // True while an edit or delete is pending; it blocks new edits, deletes and writes.
    bool m_writing = false;
    // True while a PDF is being generated; it blocks a second generation.
    bool m_printing = false;

    // These stay null until the constructor and its build helpers create the widgets.
    QToolButton* m_pdf = nullptr;
    QLabel* m_cantidad = nullptr;
    QLabel* m_valorizado = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QPushButton* m_agregar = nullptr;
};
