/*
 * Draws each reminder row of a ReminderListModel as a card and turns clicks and tooltips on it
 * into signals. paint lays the row out right to left: the card from paintListCard, the menu glyph
 * in menuRect, the status chip just left of it, and the title in whatever width remains. Below
 * come the day, time and client chips, then up to two description lines. menuRect is the one
 * geometry that paint, editorEvent and helpEvent all use, so the drawn menu button and its hit
 * area always match. sizeHint fixes every row at RowHeight, whatever the description length.
 */
#include "screens/agenda/recordatorio_card_delegate.h"

#include "agenda/agenda.h"
#include "screens/agenda/recordatorio_list_model.h"
#include "widgets/icons.h"
#include "widgets/list_card.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {
// Space between cards: menuRect takes half of it off the top and half off the bottom of the row,
// and paintListCard is given the same value.
constexpr int Gap = 10;
// Inner horizontal padding of the card, used on both the left (text start) and the right (menu and
// description end).
constexpr int Pad = 18;

// Maps a badge tone to a theme colour; Naranja, and any tone not listed, falls through to orange.
QColor tono(Agenda::Insignia::Tono t)
{
    switch (t) {
    case Agenda::Insignia::Tono::Verde:
        return Theme::green();
    case Agenda::Insignia::Tono::Rojo:
        return Theme::danger();
    case Agenda::Insignia::Tono::Naranja:
        break;
    }
    return Theme::orange();
}

// Up to `lines` lines of `text` in `rect`, breaking anywhere a long word needs it; the last
// line cut with an ellipsis.
void drawLines(QPainter& p, const QRect& rect, const QString& text, int lines)
{
    const QFontMetrics fm(p.font());
    // Newlines become spaces so the description flows as one paragraph; each drawn line is a
    // single-line drawText.
    QString rest = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int y = rect.top();
    for (int i = 0; i < lines && !rest.isEmpty(); ++i) {
        QString line;
        // The last allowed line takes all the remaining text, elided, so nothing is left over for
        // a further line.
        if (i == lines - 1) {
            line = fm.elidedText(rest, Qt::ElideRight, rect.width());
            rest.clear();
        } else {
            // The layout only measures how many characters fit on one line of this width;
            // WrapAtWordBoundaryOrAnywhere lets a word wider than the rect break mid-word instead
            // of overflowing.
            QTextLayout layout(rest, p.font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine first = layout.createLine();
            first.setLineWidth(rect.width());
            layout.endLayout();
            line = rest.left(first.textLength());
            rest = rest.mid(first.textLength());
        }
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.height() + 2;
    }
}
} // namespace

ReminderCardDelegate::ReminderCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QSize ReminderCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Width follows the view and height is fixed, so all rows are the same height even without a
    // description.
    return QSize(option.rect.width(), RowHeight);
}

QRect ReminderCardDelegate::menuRect(const QRect& rowRect)
{
    // Example: with card.right() at 400, the button spans x 350 to 385 and y from 12 to 47 below
    // the card top, just above where the chip row starts at 48.
    const QRect card = rowRect.adjusted(0, Gap / 2, -1, -Gap / 2);
    return QRect(card.right() - Pad - 32, card.top() + 12, 36, 36);
}

bool ReminderCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    // Only a left-button release is consumed; presses and other events return false and keep their
    // default handling.
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    // The mouse position is in viewport coordinates, the same space as option.rect, so the row
    // rect can be hit-tested directly.
    if (menuRect(option.rect).contains(mouse->position().toPoint())) {
        Q_EMIT menuRequested(index.row(), mouse->globalPosition().toPoint());
    } else {
        Q_EMIT cardClicked(index.row());
    }
    return true;
}

bool ReminderCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    // Other models, and help events other than tooltips, get the default behaviour.
    const auto* model = qobject_cast<const ReminderListModel*>(index.model());
    if (!model || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    if (menuRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Más opciones"), view);
        return true;
    }
    // Whatever the card had to cut, whole.
    const Reminder& r = model->reminder(index.row());
    // The full title, client and description are shown one per line, skipping empty ones, since
    // the card may have elided them.
    QStringList lines{r.titulo};
    if (!r.clienteNombre.isEmpty()) {
        lines.append(r.clienteNombre);
    }
    if (!r.descripcion.isEmpty()) {
        lines.append(r.descripcion);
    }
    QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), view);
    return true;
}

void ReminderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows from any other model are left blank.
    const auto* model = qobject_cast<const ReminderListModel*>(index.model());
    if (!model) {
        return;
    }
    const Reminder& r = model->reminder(index.row());
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    // Font, pen and brush are changed freely below; save/restore keeps them from leaking into the
    // next row.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = paintListCard(p, option, Gap);

    const QRect menu = menuRect(option.rect);
    p.setPen(pal.textSecondary);
    p.setFont(Icons::font(22));
    p.drawText(menu, Qt::AlignCenter, Icons::glyph(QStringLiteral("more_vert")));

    const int left = card.left() + Pad;
    // The right edge moves left twice: 8 px clear of the menu, then the badge width. Example:
    // menu.left() 350 and a 90 px badge put the badge at x 252, and the title gets 252 - left - 10
    // px.
    int right = menu.left() - 8;
    const Agenda::Insignia badge = Agenda::insignia(r.estado);
    const QSize badgeSize = StatusChip::sizeFor(badge.texto);
    right -= badgeSize.width();
    StatusChip::paint(p, QPoint(right, card.top() + 16), badge.texto, badge.icono, tono(badge.tono));

    const QFont titleFont = Theme::font(16, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(pal.text);
    p.drawText(QRect(left, card.top() + 14, right - left - 10, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(r.titulo, Qt::ElideRight, right - left - 10));

    // Chips: day, time, client (when there is one); the client's chip takes what is left.
    const QFont chipFont = Theme::font(12, QFont::DemiBold);
    p.setFont(chipFont);
    const QFontMetrics fm(chipFont);
    QList<QPair<QString, QString>> chips{{QStringLiteral("event"), Agenda::fechaTexto(r.fecha.date(), model->today())},
                                         {QStringLiteral("schedule"), Agenda::horaTexto(r.hora)}};
    if (!r.clienteNombre.isEmpty()) {
        chips.append({QStringLiteral("person"), r.clienteNombre});
    }
    int x = left;
    const int chipTop = card.top() + 48;
    // The chip row sits below the menu button, so chips may run as far as the menu's right edge.
    const int limit = menu.right();
    for (const auto& [icon, text] : chips) {
        // 34 px is the chip's fixed chrome: 8 px inset, a 16 px icon, 2 px gap (text starts at
        // 26), 8 px right inset. If under 30 px of text room is left, this chip and the rest are
        // dropped; otherwise the text is elided to fit, which is how the last chip (the client)
        // takes what is left.
        const int room = limit - x - 34;
        if (room < 30) {
            break;
        }
        const QString shown = fm.elidedText(text, Qt::ElideRight, room);
        const QRect chip(x, chipTop, fm.horizontalAdvance(shown) + 34, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::raised());
        p.drawRoundedRect(chip, 13, 13);
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(15));
        p.drawText(QRect(chip.left() + 8, chip.top(), 16, chip.height()), Qt::AlignCenter, Icons::glyph(icon));
        p.setFont(chipFont);
        p.setPen(pal.text);
        p.drawText(chip.adjusted(26, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x = chip.right() + 8;
    }

    if (!r.descripcion.isEmpty()) {
        p.setFont(Theme::font(13));
        p.setPen(pal.textSecondary);
        // The description starts 34 px below the chip top (26 px chip plus 8) and gets 40 px of
        // height for its two lines.
        drawLines(p, QRect(left, chipTop + 34, card.right() - Pad - left, 40), r.descripcion, 2);
    }
    p.restore();
}
