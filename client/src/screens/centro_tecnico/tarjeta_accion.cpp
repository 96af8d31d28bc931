/*
 * Builds a pressable card from an icon on a tinted square, a title elided to one line and a
 * secondary text clipped to a given number of lines. It is laid out as a tile (icon above the
 * texts) or as a row (icon beside them). The full title is kept apart and elided again on every
 * resize. The style sheet is rebuilt on hover enter and leave. A left click released inside the
 * card, or Enter, Return or Space, emits pressed().
 */
#include "screens/centro_tecnico/tarjeta_accion.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

// The title label starts empty; elidir() fills it from m_tituloTexto, which keeps the full string
// for titulo() and for later resizes.
TarjetaAccion::TarjetaAccion(Forma forma, const QString& icono, const QColor& color, const QString& titulo,
                             const QString& texto, int textoLineas, const QString& final, QWidget* parent)
    : QFrame(parent)
    , m_tituloTexto(titulo)
    , m_titulo(new QLabel(this))
    , m_texto(new QLabel(texto, this))
{
    setObjectName(QStringLiteral("tarjetaAccion"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Applies the normal, non-hover style before any child exists.
    pintar(false);

    // Tiles get a 26px glyph in a 48px square, rows a 22px glyph in a 40px square.
    auto* icon = Icons::label(icono, forma == Forma::Tile ? 26 : 22, color, this);
    icon->setFixedSize(forma == Forma::Tile ? 48 : 40, forma == Forma::Tile ? 48 : 40);
    QColor wash = color;
    // The square behind the icon uses the same colour at 20% opacity.
    wash.setAlphaF(0.2f);
    icon->setStyleSheet(icon->styleSheet()
                        + QStringLiteral(" background: %1; border-radius: 12px;").arg(Theme::css(wash)));

    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setToolTip(titulo);
    m_titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; background: transparent;"));
    // The minimum width matches the 20px floor in elidir(), so the label never collapses to zero.
    m_titulo->setMinimumWidth(20);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setWordWrap(true);
    m_texto->setStyleSheet(QStringLiteral("font-size: 13px; background: transparent; color: %1;")
                               .arg(Theme::css(Theme::main().textSecondary)));
    // Caps the text at textoLineas lines of the 13px font plus 4px. With 2 lines, for example,
    // anything past the second line is cut off.
    m_texto->setMaximumHeight(QFontMetrics(Theme::font(13)).lineSpacing() * textoLineas + 4);
    // An empty text is hidden so it takes no space in the layout.
    m_texto->setVisible(!texto.isEmpty());

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_titulo);
    texts->addWidget(m_texto);
    // The trailing icon exists only when final is non-empty.
    QLabel* trailing = final.isEmpty() ? nullptr : Icons::label(final, 22, Theme::main().textSecondary, this);

    if (forma == Forma::Tile) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 16, 18, 16);
        column->setSpacing(10);
        auto* top = new QHBoxLayout;
        top->addWidget(icon);
        top->addStretch();
        if (trailing) {
            top->addWidget(trailing);
        }
        column->addLayout(top);
        column->addLayout(texts);
        column->addStretch();
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        if (trailing) {
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        }
    }
    elidir();
}

QString TarjetaAccion::texto() const
{
    return m_texto->text();
}

// Hover switches to the raised background and an accent border. The focus rule always uses an
// accent border, so keyboard focus stays visible without hover.
void TarjetaAccion::pintar(bool hover)
{
    const Theme::Palette& pal = Theme::alternate();
    setStyleSheet(QStringLiteral("#tarjetaAccion { background: %1; border: 1px solid %2; border-radius: 16px; }"
                                 "#tarjetaAccion:focus { border: 1px solid %3; }")
                      .arg(Theme::css(hover ? Theme::raised() : pal.card),
                           Theme::css(hover ? pal.accent : Theme::main().border), Theme::css(pal.accent)));
}

void TarjetaAccion::elidir()
{
    // Elides to the label's current width, never below 20px. The metrics use the 15px bold font so
    // that they agree with the label's style sheet.
    m_titulo->setText(QFontMetrics(Theme::font(15, QFont::Bold))
                          .elidedText(m_tituloTexto, Qt::ElideRight, std::max(20, m_titulo->width())));
}

void TarjetaAccion::mouseReleaseEvent(QMouseEvent* event)
{
    // The press counts only if the release happens inside the card, so dragging off before
    // releasing cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT pressed();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TarjetaAccion::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space press the card, which together with StrongFocus makes it usable from
    // the keyboard.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT pressed();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TarjetaAccion::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The label's width can change with the card's, so the title is elided again.
    elidir();
}

void TarjetaAccion::enterEvent(QEnterEvent* event)
{
    pintar(true);
    QFrame::enterEvent(event);
}

void TarjetaAccion::leaveEvent(QEvent* event)
{
    pintar(false);
    QFrame::leaveEvent(event);
}
