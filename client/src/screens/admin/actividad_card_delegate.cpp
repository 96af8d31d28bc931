/*
 * Paints each audit log entry as a card from the JSON object the list model holds for that row,
 * and sizes the row to fit the same content. lineas is the shared source of text: paint draws it,
 * altura counts it for sizeHint, and the tooltip shows the title plus it, so height, drawing and
 * tooltip stay in step. The colour and icon come from classifying the entry's event_type. The
 * date, module and IP are read from other fields of the same object.
 */
#include "screens/admin/actividad_card_delegate.h"

#include "admin/actividad_admin.h"
#include "screens/admin/admin_page.h"
#include "screens/admin/json_list_model.h"
#include "widgets/icons.h"
#include "widgets/list_card.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Layout metrics in pixels: Gap above each card, Pad inside it, Icon the side of the badge square,
// Line the height of each text line.
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Icon = 40;
constexpr int Line = 20;
} // namespace

ActividadCardDelegate::ActividadCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

// The actor line always comes first. The subject is added only when it is present and differs from
// the actor, so an action on one's own account lists one name. The detail, when non-empty, goes
// last, and paint relies on that order to colour it.
QStringList ActividadCardDelegate::lineas(const QJsonObject& e)
{
    const QString actor = ActividadAdmin::actor(e);
    const QString sujeto = ActividadAdmin::sujeto(e);
    QStringList lines{QStringLiteral("Actor: ") + actor};
    if (!sujeto.isEmpty() && sujeto != actor) {
        lines.append(QStringLiteral("Usuario: ") + sujeto);
    }
    const QString detalle = ActividadAdmin::detalle(e);
    if (!detalle.isEmpty()) {
        lines.append(detalle);
    }
    return lines;
}

int ActividadCardDelegate::altura(const QJsonObject& e)
{
    // Sums the gap, top padding, the 24 px title row, one Line per text line, 8 px spacing, the 24
    // px chip row and bottom padding. With actor, subject and detail that is 10+16+24+3*20+8+24+16
    // = 158. With the actor line only it is 118.
    return Gap + Pad + 24 + int(lineas(e).size()) * Line + 8 + 24 + Pad;
}

QSize ActividadCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const JsonListModel*>(index.model());
    // Without a JsonListModel the row can't be read, so a fixed 100 px height is used. The width
    // always follows the view.
    return QSize(option.rect.width(), model ? altura(model->row(index.row())) : 100);
}

bool ActividadCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const auto* model = qobject_cast<const JsonListModel*>(index.model());
    // Only tooltip events over a JsonListModel are handled here; every other help event goes to
    // the base class.
    if (!model || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QJsonObject& e = model->row(index.row());
    // The tooltip holds the full title and lines, one per row, because paint elides them to the
    // card width.
    QToolTip::showText(event->globalPos(), (QStringList{ActividadAdmin::titulo(e)} + lineas(e)).join(QLatin1Char('\n')),
                       view);
    return true;
}

void ActividadCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const JsonListModel*>(index.model());
    if (!model) {
        return;
    }
    const QJsonObject& e = model->row(index.row());
    const ActividadAdmin::Clase clase = ActividadAdmin::clase(ActividadAdmin::texto(e, "event_type"));
    const QColor color = AdminPage::color(clase.tono);
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    // The painter's state is saved so the pen, brush, font and antialiasing set below don't carry
    // over to other rows. It is restored at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = paintListCard(p, option, Gap);

    const QRect icon(card.left() + Pad, card.top() + Pad, Icon, Icon);
    // The icon square is filled with the kind's colour at 18% opacity, and the glyph is drawn on
    // top in the full colour.
    QColor wash = color;
    wash.setAlphaF(0.18f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(icon, 12, 12);
    p.setPen(color);
    p.setFont(Icons::font(22));
    p.drawText(icon, Qt::AlignCenter, Icons::glyph(clase.icono));

    const int left = icon.right() + 14;
    const int right = card.right() - Pad;
    const QFont small = Theme::font(12);
    const QString date = ActividadAdmin::fecha(ActividadAdmin::texto(e, "created_at"), ActividadAdmin::Separador::Punto);
    // The date is measured first, plus 4 px of slack, so the title only gets the room that is left
    // over.
    const int dateWidth = QFontMetrics(small).horizontalAdvance(date) + 4;
    p.setFont(small);
    p.setPen(pal.textSecondary);
    p.drawText(QRect(right - dateWidth, card.top() + Pad, dateWidth, 22), Qt::AlignRight | Qt::AlignVCenter, date);
    const QFont titleFont = Theme::font(15, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(pal.text);
    // The title room is the space between the icon and the date, less a 10 px gap, and never below
    // 20 px. The title is elided to fit it.
    const int titleRoom = std::max(20, right - dateWidth - 10 - left);
    p.drawText(QRect(left, card.top() + Pad, titleRoom, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(ActividadAdmin::titulo(e), Qt::ElideRight, titleRoom));

    const QFont lineFont = Theme::font(13);
    int y = card.top() + Pad + 24;
    const QStringList lines = lineas(e);
    const bool hasDetail = !ActividadAdmin::detalle(e).isEmpty();
    for (int i = 0; i < lines.size(); ++i) {
        // Only the last line is the detail, and only when the entry has one, since lineas appends
        // it last. It is drawn bold in the kind's colour.
        const bool detail = hasDetail && i == lines.size() - 1;
        p.setFont(detail ? Theme::font(13, QFont::DemiBold) : lineFont);
        p.setPen(detail ? color : pal.textSecondary);
        p.drawText(QRect(left, y, right - left, Line), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(lines.at(i), Qt::ElideRight, right - left));
        y += Line;
    }
    // The chips start 6 px below the last line. The module chip's returned width plus 6 px moves
    // the origin along for the IP chip.
    QPoint at(left, y + 6);
    at.rx() += StatusChip::paint(p, at, ActividadAdmin::modulo(ActividadAdmin::texto(e, "module")),
                                 QStringLiteral("dashboard"), color)
                   .width()
               + 6;
    const QString ip = ActividadAdmin::texto(e, "ip_address");
    if (!ip.isEmpty()) {
        StatusChip::paint(p, at, QStringLiteral("IP ") + ip, QStringLiteral("language"), pal.textSecondary);
    }
    p.restore();
}
