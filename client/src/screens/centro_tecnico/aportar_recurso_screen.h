/*
 * Declares the contribution form's state and widgets. The chosen category, brand, model and file
 * are each held as an optional value. Separate flags track the brand list loading, the model list
 * loading and the send in progress. Public slots let callers choose each level and trigger file
 * picking and sending. Signals report when categories, brands and models have arrived and when
 * sending ends, with a success flag. Accessors return the input widgets and the send button, so
 * code outside the class can read and drive the form.
 */
#pragma once

#include "api/app_context.h"
#include "models/centro_tecnico_catalogo.h"
#include "platform/file_picker.h"

#include <QWidget>
#include <optional>

class PrimaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The contribution form: a file with the category, brand and model it belongs to (or the
// names of a new brand or model to propose), its type, title and description. Uploads the
// file, creates the contribution and closes with true.
class AportarRecursoScreen : public QWidget
{
    Q_OBJECT
public:
    // The value is negative, so it is distinct from the catalogue ids held in m_categoria, m_marca
    // and m_modelo.
    static constexpr qint64 Nueva = -1; // "Agregar nueva marca" / "Agregar nuevo modelo"
    static const QStringList& extensiones();

    explicit AportarRecursoScreen(const AppContext& context, QWidget* parent = nullptr);

    bool cargandoCategorias() const;
    bool enviando() const { return m_enviando; }
    bool usaNuevoModelo() const;
    std::optional<qint64> categoria() const { return m_categoria; }
    std::optional<qint64> marca() const { return m_marca; }
    std::optional<qint64> modelo() const { return m_modelo; }
    const std::optional<ArchivoElegido>& archivo() const { return m_archivo; }
    QString tituloError() const;

    QComboBox* categoriaBox() const { return m_categoriaBox; }
    QComboBox* marcaBox() const { return m_marcaBox; }
    QComboBox* modeloBox() const { return m_modeloBox; }
    QComboBox* tipoBox() const { return m_tipoBox; }
    QLineEdit* nuevaMarcaField() const { return m_nuevaMarca; }
    QLineEdit* nuevoModeloField() const { return m_nuevoModelo; }
    QLineEdit* tituloField() const { return m_titulo; }
    QPlainTextEdit* descripcionField() const { return m_descripcion; }
    QPushButton* archivoButton() const { return m_archivoButton; }
    PrimaryButton* enviarButton() const { return m_enviar; }

public Q_SLOTS:
    void elegirCategoria(std::optional<qint64> id);
    void elegirMarca(std::optional<qint64> id);
    void elegirModelo(std::optional<qint64> id);
    void elegirArchivo();
    void enviar();

Q_SIGNALS:
    void categoriasCargadas();
    void marcasCargadas();
    void modelosCargados();
    void envioTerminado(bool ok);

private:
    QWidget* buildForm();
    void llenarMarcas();
    void llenarModelos();
    void actualizar();
    void error(const QString& message);
    void crear(const QJsonObject& subido);
    void terminarEnvio(const QString& fallo);

    // The context is held by value as a member, although the constructor receives it by const
    // reference.
    AppContext m_context;
    QList<CentroTecnicoCategoria> m_categorias;
    QList<CentroTecnicoMarca> m_marcas;
    QList<CentroTecnicoModelo> m_modelos;
    std::optional<qint64> m_categoria;
    std::optional<qint64> m_marca;
    std::optional<qint64> m_modelo;
    std::optional<ArchivoElegido> m_archivo;
    // Per-level loading flags for the brand and model lists, kept apart from m_enviando, which
    // covers the upload and create step.
    bool m_cargandoMarcas = false;
    bool m_cargandoModelos = false;
    bool m_enviando = false;

    QStackedWidget* m_pages;
    QWidget* m_form = nullptr;
    QComboBox* m_categoriaBox = nullptr;
    QProgressBar* m_marcasProgress = nullptr;
    QComboBox* m_marcaBox = nullptr;
    QWidget* m_nuevaMarcaRow = nullptr;
    QLineEdit* m_nuevaMarca = nullptr;
    QProgressBar* m_modelosProgress = nullptr;
    QComboBox* m_modeloBox = nullptr;
    QWidget* m_nuevoModeloRow = nullptr;
    QLineEdit* m_nuevoModelo = nullptr;
    QComboBox* m_tipoBox = nullptr;
    QLineEdit* m_titulo = nullptr;
    QLabel* m_tituloError = nullptr;
    QPlainTextEdit* m_descripcion = nullptr;
    QLabel* m_archivoNombre = nullptr;
    QPushButton* m_archivoButton = nullptr;
    PrimaryButton* m_enviar = nullptr;
};
