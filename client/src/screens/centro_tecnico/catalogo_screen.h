#pragma once

#include "api/async.h"
#include "api/result.h"

#include <QFuture>
#include <QWidget>
#include <functional>

class ErrorPanel;
class QLabel;
class QStackedWidget;
class QToolButton;

// The frame of every pushed library page: an app bar with the way back, the title and a
// refresh action (disabled while loading), and a body that is a progress indicator while
// loading, an error card with "Reintentar" after a failure, or the page's own content.
class CatalogoScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Vista { Cargando, Error, Contenido };

    Vista vista() const;
    QString errorText() const;
    QString titulo() const;
    QToolButton* refreshButton() const { return m_refresh; }

public Q_SLOTS:
    // Loads the page's data again.
    void recargar() { cargar(); }

Q_SIGNALS:
    void loaded();

protected:
    CatalogoScreen(const QString& titulo, const QString& objectName, QWidget* parent = nullptr);

    virtual void cargar() = 0;
    // Shows the progress, then hands the list to `aplicar` and shows the content, or the error card.
    template <typename T>
    void cargarLista(const QFuture<Result<QList<T>, ErrorMessage>>& future,
                     std::function<void(const QList<T>&)> aplicar)
    {
        mostrarCargando();
        whenDone(future, this, [this, aplicar](const Result<QList<T>, ErrorMessage>& result) {
            if (!result.ok()) {
                mostrarError(result.error().text);
                return;
            }
            aplicar(result.value());
            mostrarContenido();
        });
    }
    void setContenido(QWidget* content);
    void mostrarCargando();
    void mostrarError(const QString& message);
    void mostrarContenido();

private:
    QLabel* m_titulo;
    QToolButton* m_refresh;
    QStackedWidget* m_pages;
    ErrorPanel* m_error;
};
