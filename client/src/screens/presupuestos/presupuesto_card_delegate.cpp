/*
 * Paints each quote card of the list screen from the model's Presupuesto, in one of two layouts
 * chosen by the wide flag that the screen sets. sizeHint takes the width the view offers and the
 * height of the current layout, so every row has the same height. The wide layout keeps the text
 * on the left and the amount, date and a chevron on the right; the stacked layout puts the chip
 * and job under the badge and the date and amount along the bottom. Both layouts use the two
 * helpers here, which cut text to its box with an ellipsis.
 */
#include "screens/presupuestos/presupuesto_card_delegate.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "screens/presupuestos/estado_look.h"
#include "screens/presupuestos/presupuesto_list_model.h"
#include "widgets/list_card.h"
#include "widgets/icons.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Passed to paintListCard, which gets the card rect from the item rect using this value.
constexpr int Gap = 10; // between cards
constexpr int Pad = 18;
constexpr int Badge = 46;

// Up to `maxLines` lines of `text` in `rect`, the last one cut with an ellipsis.
void drawWrapped(QPainter& p, const QRect& rect, const QString& text, const QFont& font, int maxLines)
{
    // Only the rect's top, left and width are used, so lines are not clipped to its height. Each
    // line is one font height plus 2 pixels below the one before it.
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    int y = rect.top();
    int lines = 0;
    p.setFont(font);
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(rect.width());
        // Every line but the last keeps the break found by QTextLayout. The last line takes all
        // the remaining text, with whitespace collapsed, and cuts it to one line with an ellipsis.
        const bool last = lines == maxLines - 1;
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        if (last) {
            piece = fm.elidedText(piece.simplified(), Qt::ElideRight, rect.width());
        }
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, piece.trimmed());
        y += fm.height() + 2;
        ++lines;
    }
    // endLayout runs after at most maxLines lines, so the text past them is never laid out.
    layout.endLayout();
}

void drawElided(QPainter& p, const QRect& rect, const QString& text, const QFont& font, int flags)
{
    p.setFont(font);
    // Single-line helper: cuts the text to the rect's width with a trailing ellipsis and draws it
    // with the given alignment.
    p.drawText(rect, flags, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

PresupuestoCardDelegate::PresupuestoCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QString PresupuestoCardDelegate::numeroTexto(const QString& numero)
{
    // A blank or whitespace-only number gets the placeholder; any other number is returned
    // untrimmed.
    return numero.trimmed().isEmpty() ? QStringLiteral("Presupuesto sin número") : numero;
}

QSize PresupuestoCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The index is ignored: the height depends only on the layout flag.
    return QSize(option.rect.width(), rowHeight());
}

void PresupuestoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const auto* model = qobject_cast<const PresupuestoListModel*>(index.model());
    // Rows from any other model paint nothing, not even the card background.
    if (!model) {
        return;
    }
    const Presupuesto& q = model->presupuesto(index.row());
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    // save and restore around the whole paint keep pen, brush, font and hints from leaking into
    // later rows.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    const QRect card = paintListCard(p, option, Gap);

    const QRect inner = card.adjusted(Pad, Pad, -Pad, -Pad);
    // Receipt badge.
    const QRect badge(inner.left(), inner.top(), Badge, Badge);
    QColor wash = pal.accent;
    wash.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(badge, 14, 14);
    p.setPen(pal.accent);
    p.setFont(Icons::font(24));
    p.drawText(badge, Qt::AlignCenter, Icons::glyph(QStringLiteral("receipt")));

    const QString numero = numeroTexto(q.numero);
    const QString cliente = q.clienteNombre.isEmpty() ? QStringLiteral("Cliente sin nombre") : q.clienteNombre;
    const QString trabajo = q.trabajo.isEmpty() ? QStringLiteral("Sin trabajo cargado") : q.trabajo;
    const QString fecha = DateFormat::dayMonthYear(q.fecha.date());
    const QString importe = MoneyFormat::spaced(q.importePrincipal());
    const EstadoPresupuesto::Kind kind = q.estadoKind();
    const QString chipText = EstadoPresupuesto::chipText(q.estado);
    const QSize chipSize = StatusChip::sizeFor(chipText);

    const QFont titleFont = Theme::font(16, QFont::Bold);
    const QFont clientFont = Theme::font(14, QFont::DemiBold);
    const QFont bodyFont = Theme::font(13);
    const QFont amountFont = Theme::font(19, QFont::ExtraBold);
    const QFont dateFont = Theme::font(12, QFont::DemiBold);
    const int textLeft = badge.right() + 14;

    // The icon is 16 wide, then a 4-pixel gap, then the text, so the text starts 20 pixels in. To
    // right-align, the whole group is shifted so its end meets the right side of the given width.
    auto drawDate = [&](const QPoint& at, int width, Qt::Alignment align) {
        const QFontMetrics fm(dateFont);
        const int textWidth = fm.horizontalAdvance(fecha);
        const int total = 16 + 4 + textWidth;
        const int x = align & Qt::AlignRight ? at.x() + width - total : at.x();
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(14));
        p.drawText(QRect(x, at.y(), 16, 18), Qt::AlignCenter, Icons::glyph(QStringLiteral("calendar_today")));
        p.setFont(dateFont);
        p.drawText(QRect(x + 20, at.y(), textWidth + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, fecha);
    };

    if (m_wide) {
        const int chevron = 22;
        // The amount column is never narrower than 150. For example, with inner.right() at 1000
        // and a 150-wide amount, rightEdge is 968, amountLeft 818 and the text ends at 802.
        const int amountWidth = std::max(150, QFontMetrics(amountFont).horizontalAdvance(importe) + 4);
        const int rightEdge = inner.right() - chevron - 10;
        const int amountLeft = rightEdge - amountWidth;
        const int textRight = amountLeft - 16;
        const int textWidth = textRight - textLeft;

        // Number and chip on the first line.
        p.setPen(pal.text);
        // The number takes its natural width unless that would push the chip, with its 10-pixel
        // gap, past the text column. In that case the number is cut so the chip still fits.
        const int numeroWidth
            = std::min(QFontMetrics(titleFont).horizontalAdvance(numero) + 2, textWidth - chipSize.width() - 10);
        drawElided(p, QRect(textLeft, inner.top(), numeroWidth, 24), numero, titleFont,
                   Qt::AlignLeft | Qt::AlignVCenter);
        // The chip follows right after the drawn number, not at a fixed place.
        StatusChip::paint(p, QPoint(textLeft + numeroWidth + 10, inner.top() - 1), chipText, EstadoLook::icon(kind),
                          EstadoLook::color(kind));
        p.setPen(pal.textSecondary);
        drawElided(p, QRect(textLeft, inner.top() + 26, textWidth, 20), cliente, clientFont,
                   Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(pal.text);
        drawWrapped(p, QRect(textLeft, inner.top() + 50, textWidth, 36), trabajo, bodyFont, 2);

        // Amount and date on the right, then the chevron.
        p.setPen(Theme::green());
        drawElided(p, QRect(amountLeft, inner.top() + 4, amountWidth, 28), importe, amountFont,
                   Qt::AlignRight | Qt::AlignVCenter);
        drawDate(QPoint(amountLeft, inner.top() + 40), amountWidth, Qt::AlignRight);
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(chevron));
        p.drawText(QRect(inner.right() - chevron, card.top(), chevron, card.height()), Qt::AlignCenter,
                   Icons::glyph(QStringLiteral("chevron_right")));
    } else {
        const int textWidth = inner.right() - textLeft;
        p.setPen(pal.text);
        drawElided(p, QRect(textLeft, inner.top(), textWidth, 24), numero, titleFont, Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(pal.textSecondary);
        drawElided(p, QRect(textLeft, inner.top() + 25, textWidth, 20), cliente, clientFont,
                   Qt::AlignLeft | Qt::AlignVCenter);
        StatusChip::paint(p, QPoint(inner.left(), badge.bottom() + 12), chipText, EstadoLook::icon(kind),
                          EstadoLook::color(kind));
        p.setPen(pal.text);
        drawWrapped(p, QRect(inner.left(), badge.bottom() + 46, inner.width(), 36), trabajo, bodyFont, 2);

        // The bottom band starts 24 above the inner bottom. The date fills the left half, and the
        // amount is right-aligned in the right two-thirds, so the two can overlap only in the
        // middle sixth.
        const int bottom = inner.bottom() - 24;
        drawDate(QPoint(inner.left(), bottom + 4), inner.width() / 2, Qt::AlignLeft);
        p.setPen(Theme::green());
        drawElided(p, QRect(inner.left() + inner.width() / 3, bottom - 2, inner.width() - inner.width() / 3, 28),
                   importe, amountFont, Qt::AlignRight | Qt::AlignVCenter);
    }
    p.restore();
}
