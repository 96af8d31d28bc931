#pragma once

#include "api/app_context.h"
#include "api/result.h"
#include "models/presupuesto.h"

#include <QFuture>
#include <QWidget>
#include <functional>

class BreakpointWatcher;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class StatusChip;

// One quote and everything done with it: send it (PDF, WhatsApp or both), change its status,
// edit, delete, and see how much of it was collected. Closes with true after any change so the
// opener reloads; the quote shown is the copy it was opened with.
class DetallePresupuestoScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderBreakpoint = 700; // "Programar" and the chip go under the texts below this
    static constexpr int TwoColumnBreakpoint = 900;

    // The PDF step of the send actions; by default the quote PDF service.
    using GeneradorPdf = std::function<QFuture<Result<QString, ErrorMessage>>(const Presupuesto&)>;

    DetallePresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto, QWidget* parent = nullptr);

    void setGeneradorPdf(GeneradorPdf generador) { m_generadorPdf = std::move(generador); }

    const Presupuesto& presupuesto() const { return m_presupuesto; }
    Dinero importePrincipal() const { return m_presupuesto.importePrincipal(); }
    Dinero cobrado() const { return m_cobrado; }
    Dinero saldoPendiente() const;
    bool isBusy() const { return m_busy; }
    // A document is being made (and its dialog may be open): repeat clicks are ignored.
    bool isMakingPdf() const { return m_makingPdf; }
    bool isLoadingCobros() const { return m_loadingCobros; }

    QString cobradoText() const;
    QString saldoText() const;
    QString saldoIcon() const { return m_saldoIconName; }
    bool headerStacked() const;
    bool twoColumns() const;
    QPushButton* button(const QString& objectName) const;

public Q_SLOTS:
    void cargarResumenCobros();
    void cambiarEstado();
    // The chosen label; nothing happens when it equals the stored status exactly.
    void aplicarEstado(const QString& estado);
    void confirmarEliminarPresupuesto();
    void eliminarPresupuesto();
    void editarPresupuesto();
    void mostrarOpcionesEnvio();
    void enviarPdfWhatsapp();
    void enviarWhatsapp();
    // Opens the reminder form with this job; back with a saved reminder, says so.
    void programarTrabajo();
    void generarPdf();
    void abrirMateriales();
    // Reloads the collections summary when the payments screen closes.
    void abrirCobros();

Q_SIGNALS:
    void cobrosLoaded();
    // A status change, deletion or send finished with the screen still open.
    void operationFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSummary();
    QWidget* buildActions();
    QWidget* section(const QString& icon, const QString& title, const QString& text);
    void applyWidth();
    void setBusy(bool busy);
    void setMakingPdf(bool making);
    void showCobros();
    void closeWithTrue();

    AppContext m_context;
    Presupuesto m_presupuesto;
    GeneradorPdf m_generadorPdf;
    bool m_busy = false;
    bool m_makingPdf = false;
    bool m_loadingCobros = true;
    Dinero m_cobrado;
    QString m_saldoIconName;

    QBoxLayout* m_headerLayout = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_sections = nullptr;
    QWidget* m_side = nullptr;
    QLabel* m_cobradoLabel = nullptr;
    QLabel* m_saldoLabel = nullptr;
    QLabel* m_saldoIcon = nullptr;
    QProgressBar* m_progress = nullptr;
};
