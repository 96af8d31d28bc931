#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A card the user can press: an icon on a tinted square, a title (one line, elided, whole in
// the tooltip), a text that wraps and a trailing icon. Tiles put the icon above the texts,
// rows beside them. Focusable: Enter or Space press it too.
class TarjetaAccion : public QFrame
{
    Q_OBJECT
public:
    enum class Forma { Tile, Fila };

    TarjetaAccion(Forma forma, const QString& icono, const QColor& color, const QString& titulo, const QString& texto,
                  int textoLineas, const QString& final, QWidget* parent = nullptr);

    QString titulo() const { return m_tituloTexto; }
    QString texto() const;

Q_SIGNALS:
    void pressed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void elidir();
    void pintar(bool hover);

    QString m_tituloTexto;
    QLabel* m_titulo;
    QLabel* m_texto;
};
