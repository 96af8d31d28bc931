/*
 * Draws one pending job as a clickable card: the client, the quote number, an optional job
 * description cut to two lines, and three amount tiles above two action buttons. colocar lays out
 * the tiles and the actions again whenever the card is resized, switching each between a row and a
 * stack at its own width threshold, and cuts the description again for the new width. Clicking the
 * card, pressing Enter or Space on it, or pressing the "Cobros y pagos" button each emit
 * pagosRequested; only the primary button emits marcarRequested.
 */
#include "screens/ingresos/pendiente_card.h"

#include "widgets/buttons.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A caption over an amount, on a raised background.
QWidget* importeMini(const QString& caption, const QString& valor, const QColor& color, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(u"importeMini"_s);
    box->setStyleSheet(u"#importeMini { background: %1; border-radius: 12px; }"_s.arg(Theme::css(Theme::raised())));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto* c = new QLabel(caption, box);
    c->setProperty("role", u"secondary"_s);
    c->setStyleSheet(u"font-size: 11px; font-weight: 700; letter-spacing: 1px;"_s);
    column->addWidget(c);
    auto* v = new QLabel(valor, box);
    // The object name is built from the caption, such as "importeTOTAL", so each tile's value can
    // be found by name.
    v->setObjectName(u"importe"_s + caption);
    v->setStyleSheet(u"font-size: 16px; font-weight: 800; color: %1;"_s.arg(Theme::css(color)));
    column->addWidget(v);
    return box;
}

// At most two lines, the rest cut with an ellipsis; the whole text in the tooltip.
QString dosLineas(const QString& texto, const QFont& font, int ancho)
{
    QTextLayout layout(texto, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Lines are created one at a time, and each gets its width before the next one is made; that
    // is how QTextLayout decides where the first line breaks.
    QTextLine primera = layout.createLine();
    if (!primera.isValid()) {
        layout.endLayout();
        // No line could be created, so there is nothing to cut.
        return texto;
    }
    primera.setLineWidth(ancho);
    QTextLine segunda = layout.createLine();
    if (!segunda.isValid()) {
        layout.endLayout();
        // The text fits on one line.
        return texto;
    }
    segunda.setLineWidth(ancho);
    const int finSegunda = segunda.textStart() + segunda.textLength();
    layout.endLayout();
    const QString cabeza = texto.left(primera.textStart() + primera.textLength());
    // The second line already reaches the end of the text, so two lines hold all of it.
    if (finSegunda >= texto.size()) {
        return texto;
    }
    // Everything from the second line on is joined into one run with its whitespace collapsed,
    // then elided to a single line of the given width. A four-line text, for example, keeps its
    // first line and shows the rest as one line ending in an ellipsis.
    const QString resto = QFontMetrics(font).elidedText(texto.mid(segunda.textStart()).simplified(), Qt::ElideRight, ancho);
    return cabeza.trimmed() + QLatin1Char('\n') + resto;
}

} // namespace

PendienteCard::PendienteCard(const PorCobrar::Pendiente& pendiente, QWidget* parent)
    : Card(parent, 16)
{
    setObjectName(u"pendienteCard"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    body()->setSpacing(10);

    auto* cliente = new QLabel(wrappable(PorCobrar::cliente(pendiente.presupuesto)), this);
    cliente->setObjectName(u"clienteLabel"_s);
    cliente->setWordWrap(true);
    cliente->setStyleSheet(u"font-size: 17px; font-weight: 800;"_s);
    body()->addWidget(cliente);
    auto* numero = new QLabel(wrappable(PorCobrar::numero(pendiente.presupuesto)), this);
    numero->setObjectName(u"numeroLabel"_s);
    numero->setWordWrap(true);
    numero->setProperty("role", u"secondary"_s);
    body()->addWidget(numero);
    const QString trabajo = pendiente.presupuesto.trabajo.trimmed();
    if (!trabajo.isEmpty()) {
        auto* label = new QLabel(this);
        label->setObjectName(u"trabajoLabel"_s);
        // The uncut text is kept in a property, so each resize cuts from it and not from an
        // already shortened text.
        label->setProperty("fullText", trabajo);
        label->setToolTip(trabajo);
        label->setProperty("role", u"secondary"_s);
        // Wrapping keeps the label from asking for the width of its longest line.
        label->setWordWrap(true);
        body()->addWidget(label);
    }

    auto* tiles = new QWidget(this);
    m_tiles = new QBoxLayout(QBoxLayout::LeftToRight, tiles);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(8);
    m_tiles->addWidget(importeMini(u"TOTAL"_s, PorCobrar::dinero(pendiente.total), Theme::main().text, tiles), 1);
    m_tiles->addWidget(importeMini(u"COBRADO"_s, PorCobrar::dinero(pendiente.cobrado), Theme::green(), tiles), 1);
    m_tiles->addWidget(importeMini(u"FALTA"_s, PorCobrar::dinero(pendiente.saldo), Theme::orange(), tiles), 1);
    body()->addWidget(tiles);

    m_pagos = Buttons::text(u"Cobros y pagos"_s, this);
    m_pagos->setObjectName(u"cobrosPagosButton"_s);
    connect(m_pagos, &QPushButton::clicked, this, &PendienteCard::pagosRequested);
    m_marcar = Buttons::primary(u"Marcar como cobrado"_s, u"check"_s, this);
    m_marcar->setObjectName(u"marcarCobradoButton"_s);
    connect(m_marcar, &QPushButton::clicked, this, &PendienteCard::marcarRequested);
    auto* actions = new QWidget(this);
    m_actions = new QBoxLayout(QBoxLayout::LeftToRight, actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    body()->addWidget(actions);
    // Places the buttons for the first time; until then m_actions is empty.
    colocar();
}

bool PendienteCard::tilesInRow() const
{
    return m_tiles->direction() == QBoxLayout::LeftToRight;
}

bool PendienteCard::actionsInRow() const
{
    // Reports false before the first colocar, while the layout holds nothing.
    return m_actions->count() > 0 && m_actions->direction() == QBoxLayout::LeftToRight;
}

void PendienteCard::resizeEvent(QResizeEvent* event)
{
    Card::resizeEvent(event);
    colocar();
}

void PendienteCard::colocar()
{
    // At 480 px wide the tiles stack (below 520) while the actions still fit on one row (430 or
    // more); at 400 px both stack.
    m_tiles->setDirection(width() >= TilesRowWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool enFila = width() >= ActionsRowWidth;
    // The action layout is rebuilt only on the first call or when the width crosses
    // ActionsRowWidth, not on every resize.
    if (m_actions->count() == 0 || enFila != actionsInRow()) {
        // In a row: right-aligned, "Cobros y pagos" first. Stacked: full width, the main action on top.
        while (m_actions->count() > 0) {
            // Deleting each layout item frees the stretch and the widget wrappers but not the
            // buttons, which stay children of the card and are added again below.
            delete m_actions->takeAt(0);
        }
        if (enFila) {
            m_actions->setDirection(QBoxLayout::LeftToRight);
            m_actions->addStretch(1);
            m_actions->addWidget(m_pagos);
            m_actions->addWidget(m_marcar);
        } else {
            m_actions->setDirection(QBoxLayout::TopToBottom);
            m_actions->addWidget(m_marcar);
            m_actions->addWidget(m_pagos);
        }
    }
    if (auto* trabajo = findChild<QLabel*>(u"trabajoLabel"_s)) {
        // Leaves a 32 px margin inside the contents, never under 80: a 100 px contents rect gives
        // 68, which is raised to 80.
        const int ancho = std::max(80, contentsRect().width() - 32);
        trabajo->setText(dosLineas(trabajo->property("fullText").toString(), trabajo->font(), ancho));
    }
}

void PendienteCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that ends inside the card counts, so pressing and dragging off cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT pagosRequested();
    }
    Card::mouseReleaseEvent(event);
}

void PendienteCard::keyPressEvent(QKeyEvent* event)
{
    // These keys are consumed here and not passed on to Card.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT pagosRequested();
        return;
    }
    Card::keyPressEvent(event);
}
