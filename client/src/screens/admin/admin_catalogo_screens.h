/*
 * Declares the list screens for categories, brands and models. Each specialises AdminListaScreen
 * with its own row mapping, summary, text filter, active test, state change, delete, empty texts
 * and an editar() that opens a form. The three form classes are QObjects, not widgets: each wraps
 * an AdminFormulario, exposes its checkboxes and builds a request body with cuerpo().
 * CategoriaDialog announces a finished save with guardada and a message. MarcaDialog and
 * ModeloDialog instead emit the body itself through aceptada or aceptado.
 */
#pragma once

#include "screens/admin/admin_lista_screen.h"

#include <QJsonObject>
#include <QObject>
#include <functional>

class AdminFormulario;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;

// The categories with their icon, colour and order.
class AdminCategoriasScreen : public AdminListaScreen
{
    Q_OBJECT
public:
    explicit AdminCategoriasScreen(const AppContext& context, QWidget* parent = nullptr);
    void editar(const QJsonObject& objeto) override;

protected:
    FilaCatalogo fila(const QJsonObject& o) const override;
    QStringList resumen(const QList<QJsonObject>& todos) const override;
    bool coincide(const QJsonObject& o, const QString& filtro) const override;
    bool activo(const QJsonObject& o) const override;
    void cambiarEstado(const QJsonObject& o, bool activo) override;
    void eliminar(const QJsonObject& o) override;
    void textosVacio(bool conFiltro, QString& titulo, QString& texto) const override;
};

// The manufacturers.
class AdminMarcasScreen : public AdminListaScreen
{
    Q_OBJECT
public:
    explicit AdminMarcasScreen(const AppContext& context, QWidget* parent = nullptr);
    void editar(const QJsonObject& objeto) override;

protected:
    FilaCatalogo fila(const QJsonObject& o) const override;
    QStringList resumen(const QList<QJsonObject>& todos) const override;
    bool coincide(const QJsonObject& o, const QString& filtro) const override;
    bool activo(const QJsonObject& o) const override;
    void cambiarEstado(const QJsonObject& o, bool activo) override;
    void eliminar(const QJsonObject& o) override;
    void textosVacio(bool conFiltro, QString& titulo, QString& texto) const override;
    // Only the brand screen overrides how results are reported.
    void mensaje(bool ok, const QString& texto) override;
};

// The models of equipment, each under one category and one brand.
class AdminModelosScreen : public AdminListaScreen
{
    Q_OBJECT
public:
    explicit AdminModelosScreen(const AppContext& context, QWidget* parent = nullptr);
    void editar(const QJsonObject& objeto) override;

protected:
    FilaCatalogo fila(const QJsonObject& o) const override;
    QStringList resumen(const QList<QJsonObject>& todos) const override;
    bool coincide(const QJsonObject& o, const QString& filtro) const override;
    bool activo(const QJsonObject& o) const override;
    void cambiarEstado(const QJsonObject& o, bool activo) override;
    void eliminar(const QJsonObject& o) override;
    void textosVacio(bool conFiltro, QString& titulo, QString& texto) const override;
};

// The category form: it saves by itself and closes with true once saved.
class CategoriaDialog : public QObject
{
    Q_OBJECT
public:
    // The form is built over anchor, and this object makes itself a child of that form, so both
    // live and go together.
    CategoriaDialog(QWidget* anchor, const AppContext& context, const QJsonObject& categoria);

    AdminFormulario* formulario() const { return m_form; }
    // When no button is checked, these fall back to the first entry of the icon or colour list.
    QString icono() const;
    QString color() const;
    void elegirIcono(const QString& icono);
    void elegirColor(const QString& color);
    QCheckBox* activa() const { return m_activa; }
    // The body of the save, from what the form holds.
    QJsonObject cuerpo() const;

Q_SIGNALS:
    // Carries the server's message, or a default text when the server sends none.
    void guardada(const QString& mensaje);

private:
    void guardar();
    void pintarIconos();

    AppContext m_context;
    QJsonObject m_categoria;
    AdminFormulario* m_form;
    // Each button's object name holds the icon name or colour string that icono() and color() read
    // back.
    QButtonGroup* m_iconos;
    QButtonGroup* m_colores;
    QCheckBox* m_activa;
};

// The brand form: it hands the body back and the screen saves it.
class MarcaDialog : public QObject
{
    Q_OBJECT
public:
    MarcaDialog(QWidget* anchor, const QJsonObject& marca);
    AdminFormulario* formulario() const { return m_form; }
    QCheckBox* activa() const { return m_activa; }
    QJsonObject cuerpo() const;

Q_SIGNALS:
    void aceptada(const QJsonObject& cuerpo);

private:
    QJsonObject m_marca;
    AdminFormulario* m_form;
    QCheckBox* m_activa;
};

// The model form: the active categories and brands to choose from, then the model's data.
class ModeloDialog : public QObject
{
    Q_OBJECT
public:
    // The two lists are the choices offered for the model's category and brand.
    ModeloDialog(QWidget* anchor, const QJsonObject& modelo, const QList<QJsonObject>& categorias,
                 const QList<QJsonObject>& marcas);
    AdminFormulario* formulario() const { return m_form; }
    QCheckBox* destacado() const { return m_destacado; }
    QCheckBox* activo() const { return m_activo; }
    QJsonObject cuerpo() const;

Q_SIGNALS:
    void aceptado(const QJsonObject& cuerpo);

private:
    QJsonObject m_modelo;
    AdminFormulario* m_form;
    QCheckBox* m_destacado;
    QCheckBox* m_activo;
};
