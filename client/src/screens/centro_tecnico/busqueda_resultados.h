#pragma once

#include "models/centro_tecnico_busqueda.h"

#include <QWidget>

class QVBoxLayout;

// The hits of the global search in up to three sections that open and close: models,
// resources and error codes, each in the server's order.
class BusquedaResultados : public QWidget
{
    Q_OBJECT
public:
    explicit BusquedaResultados(QWidget* parent = nullptr);

    void mostrar(const CentroTecnicoBusqueda& busqueda);
    QString encabezado() const;
    QStringList secciones() const; // the section titles shown

Q_SIGNALS:
    void modeloElegido(const CentroTecnicoResultadoModelo& modelo);
    void recursoElegido(const CentroTecnicoResultadoRecurso& recurso);
    void codigoElegido(const CentroTecnicoResultadoCodigo& codigo);

private:
    QVBoxLayout* seccion(const QString& icono, const QString& titulo);

    QVBoxLayout* m_column;
    QWidget* m_contenido = nullptr;
    QString m_encabezado;
    QStringList m_secciones;
};
