#pragma once

#include "centro_tecnico/ct_entity_type.h"
#include "platform/file_picker.h"
#include "screens/admin/admin_lista_screen.h"

#include <optional>

class AdminFormulario;
class QCheckBox;
class QLabel;
class QPushButton;

// One screen for what hangs below the catalogue: resources and manuals, error codes and tags.
class AdminCentroTecnicoCrudScreen : public AdminListaScreen
{
    Q_OBJECT
public:
    AdminCentroTecnicoCrudScreen(const AppContext& context, CtEntityType tipo, QWidget* parent = nullptr);
    CtEntityType tipo() const { return m_tipo; }
    void editar(const QJsonObject& objeto) override;

protected:
    FilaCatalogo fila(const QJsonObject& o) const override;
    QStringList resumen(const QList<QJsonObject>& todos) const override;
    bool coincide(const QJsonObject& o, const QString& filtro) const override;
    bool activo(const QJsonObject& o) const override;
    void cambiarEstado(const QJsonObject& o, bool activo) override;
    void eliminar(const QJsonObject& o) override;
    void textosVacio(bool conFiltro, QString& titulo, QString& texto) const override;

private:
    CtEntityType m_tipo;
};

// The form of a resource, an error code or a tag. A resource's picked file is uploaded when
// "Guardar" is pressed (again on every attempt while it stays picked), then the entity is saved.
class CrudFormDialog : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxBytes = 31'457'280;

    CrudFormDialog(QWidget* anchor, const AppContext& context, CtEntityType tipo, const QJsonObject& objeto,
                   const QList<QJsonObject>& modelos);

    AdminFormulario* formulario() const { return m_form; }
    QCheckBox* activo() const { return m_activo; }
    QCheckBox* descargable() const { return m_descargable; }
    QPushButton* elegirArchivo() const { return m_elegir; }
    QString textoArchivo() const;
    const std::optional<ArchivoElegido>& archivo() const { return m_archivo; }
    // The body of a save; `subido` is the upload's answer when a file went up first.
    QJsonObject cuerpo(const std::optional<QJsonObject>& subido = std::nullopt) const;
    void guardar();
    void elegir();

Q_SIGNALS:
    void guardado();

private:
    void mostrarArchivo();
    void error(const QString& texto);
    void enviar(const std::optional<QJsonObject>& subido);

    AppContext m_context;
    CtEntityType m_tipo;
    QJsonObject m_objeto;
    AdminFormulario* m_form;
    QCheckBox* m_activo;
    QCheckBox* m_descargable = nullptr;
    QLabel* m_archivoTexto = nullptr;
    QPushButton* m_elegir = nullptr;
    QPushButton* m_quitar = nullptr;
    std::optional<ArchivoElegido> m_archivo;
    bool m_subiendo = false;
};
