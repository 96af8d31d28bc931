/*
 * Measures and paints catalogue rows as cards. A card can have a lead square holding an icon glyph
 * or a round text badge. It has a title, with an optional upper-case status at its right, and a
 * subtitle capped at a number of lines. Extra coloured lines and wrapping chip rows can follow,
 * plus an optional trailing action glyph. alturaPara and paint share the same constants and the
 * same line-breaking helper. Any change to spacing or wrapping in one must be matched in the
 * other, or text gets clipped or gaps appear.
 */
#include "screens/centro_tecnico/catalogo_card_delegate.h"

#include "screens/centro_tecnico/catalogo_list_model.h"
#include "widgets/icons.h"
#include "widgets/list_card.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

namespace {

// Gap is passed to paintListCard and added to every row height. Pad is the inner padding, Lead the
// side of the lead square, and Trail the width of the action glyph's box. ChipHeight is the row
// height used when wrapping chips.
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Lead = 44;
constexpr int Trail = 28;
constexpr int ChipHeight = 26;

const QFont& tituloFont()
{
    // The static font is built once, on first use, and then shared by measuring and painting, so
    // both break lines the same way.
    static const QFont f = Theme::font(16, QFont::Bold);
    return f;
}

const QFont& textoFont()
{
    static const QFont f = Theme::font(13);
    return f;
}

// Lays `text` out over at most `maxLines` lines of `width` (0: no limit), breaking long
// words anywhere; the last line kept ends in an ellipsis when text was left out.
QStringList lineas(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0) {
        return out;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // When the last allowed line is reached, all remaining text goes into it, with line breaks
        // collapsed and elided to the width. With maxLines 2, line one is kept as laid out and
        // line two holds the elided rest. A maxLines of 0 never triggers this.
        if (maxLines > 0 && out.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space left at a word break, so wrapped lines do not start or end with
        // whitespace.
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

bool conLead(const FilaCatalogo& fila)
{
    return !fila.icono.isEmpty() || !fila.badge.isEmpty();
}

int anchoTexto(int cardWidth, const FilaCatalogo& fila)
{
    // For example, a 400px card with both a lead and an action leaves 400 - 32 - 58 - 36 = 274px
    // for text.
    return cardWidth - 2 * Pad - (conLead(fila) ? Lead + 14 : 0) - (fila.accion.isEmpty() ? 0 : Trail + 8);
}

int alturaChips(const FilaCatalogo& fila, int width)
{
    if (fila.chips.isEmpty()) {
        return 0;
    }
    int x = 0;
    int rows = 1;
    for (const FilaCatalogo::Chip& chip : fila.chips) {
        const int w = StatusChip::sizeFor(chip.texto).width();
        // The x > 0 test always puts the first chip of a row in place, even if it is wider than
        // the row.
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w + 8;
    }
    // For example, with a 200px width and chips 120 and 100 wide, 128 + 100 > 200 wraps the second
    // chip. That gives 2 rows and 2 * 32 + 4 = 68.
    return rows * (ChipHeight + 6) + 4;
}

} // namespace

CatalogoCardDelegate::CatalogoCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

int CatalogoCardDelegate::alturaPara(const FilaCatalogo& fila, int width)
{
    const int texto = anchoTexto(width, fila);
    // The top pad plus the 24px title line; each subtitle or extra line then adds 19px, and each
    // extra block adds a 4px gap.
    int h = Pad + 24;
    h += int(lineas(fila.subtitulo, textoFont(), texto, fila.subtituloLineas).size()) * 19;
    for (const FilaCatalogo::Linea& linea : fila.lineas) {
        h += int(lineas(linea.texto, textoFont(), texto, 0).size()) * 19 + 4;
    }
    h += alturaChips(fila, texto);
    h += Pad;
    // The floor keeps the lead square and its padding inside the card (44 + 32 = 76) even when the
    // text is short, and Gap is then added below.
    return std::max(h, conLead(fila) ? Lead + 2 * Pad : 0) + Gap;
}

QSize CatalogoCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const CatalogoListModel*>(index.model());
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The viewport width is used so each card spans the visible list; option.rect is the fallback
    // when there is no view.
    const int width = view ? view->viewport()->width() : option.rect.width();
    if (!model) {
        // A model of another type gets a plain 80px row, and paint then draws nothing for it.
        return {width, 80};
    }
    return {width, alturaPara(model->fila(index.row()), width)};
}

void CatalogoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const CatalogoListModel*>(index.model());
    if (!model) {
        return;
    }
    const FilaCatalogo& f = model->fila(index.row());
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = paintListCard(p, option, Gap);

    const QRect lead(card.left() + Pad, card.top() + Pad, Lead, Lead);
    QColor wash = f.color;
    wash.setAlphaF(0.18f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    if (!conLead(f)) {
        // Text only: it starts at the card's edge.
    } else if (f.icono.isEmpty()) {
        p.drawEllipse(lead);
        p.setPen(f.color.lighter(125));
        p.setFont(Theme::font(16, QFont::ExtraBold));
        p.drawText(lead, Qt::AlignCenter, f.badge);
    } else {
        p.drawRoundedRect(lead, 12, 12);
        p.setPen(f.color);
        p.setFont(Icons::font(24));
        p.drawText(lead, Qt::AlignCenter, Icons::glyph(f.icono));
    }

    // The text column starts 14px after the lead square, or at the card's padding when there is no
    // lead.
    const int left = conLead(f) ? lead.right() + 14 : card.left() + Pad;
    const int width = anchoTexto(card.width(), f);
    if (!f.accion.isEmpty()) {
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(22));
        p.drawText(QRect(card.right() - Pad - Trail, card.top(), Trail, card.height()), Qt::AlignCenter,
                   Icons::glyph(f.accion));
    }

    int y = card.top() + Pad;
    int tituloWidth = width;
    // The status sits at the right end of the title line, and the title loses its width plus 10px.
    // For example, a 60px status on a 274px column leaves 204px for the title.
    if (!f.estado.isEmpty()) {
        const QFont estadoFont = Theme::font(12, QFont::Bold);
        const QString estado = f.estado.toUpper();
        const int w = QFontMetrics(estadoFont).horizontalAdvance(estado) + 4;
        p.setFont(estadoFont);
        p.setPen(f.estadoColor);
        p.drawText(QRect(left + width - w, y, w, 24), Qt::AlignRight | Qt::AlignVCenter, estado);
        tituloWidth -= w + 10;
    }
    p.setFont(tituloFont());
    p.setPen(pal.text);
    p.drawText(QRect(left, y, tituloWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(tituloFont()).elidedText(f.titulo, Qt::ElideRight, tituloWidth));
    y += 24;

    p.setFont(textoFont());
    p.setPen(pal.textSecondary);
    for (const QString& line : lineas(f.subtitulo, textoFont(), width, f.subtituloLineas)) {
        p.drawText(QRect(left, y, width, 19), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 19;
    }
    for (const FilaCatalogo::Linea& linea : f.lineas) {
        y += 4;
        p.setPen(linea.color.isValid() ? linea.color : pal.textSecondary);
        for (const QString& line : lineas(linea.texto, textoFont(), width, 0)) {
            p.drawText(QRect(left, y, width, 19), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += 19;
        }
    }
    if (!f.chips.isEmpty()) {
        y += 6;
        int x = left;
        for (const FilaCatalogo::Chip& chip : f.chips) {
            const int w = StatusChip::sizeFor(chip.texto).width();
            // This uses the same wrap rule as alturaChips, measured from the text column's left
            // edge, so the painted rows match the measured height.
            if (x > left && x + w > left + width) {
                x = left;
                y += ChipHeight + 6;
            }
            // The next chip starts 8px after the right edge of the chip just painted.
            x = StatusChip::paint(p, QPoint(x, y), chip.texto, chip.icono, f.color).right() + 8;
        }
    }
    p.restore();
}
