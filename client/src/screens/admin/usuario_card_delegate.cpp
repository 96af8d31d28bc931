/*
 * Draws each user row of a JsonListModel as a fixed-height card with QPainter, reading its fields
 * through UsuarioAdmin. A left click becomes a row signal and a tooltip request shows the name and
 * e-mail. Rows of any other model get nothing painted and the base tooltip handling.
 */
#include "screens/admin/usuario_card_delegate.h"

#include "admin/usuario_admin.h"
#include "screens/admin/json_list_model.h"
#include "widgets/icons.h"
#include "widgets/list_card.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Gap is handed to paintListCard; Pad insets the avatar and chevron from the card edges; Avatar is
// the circle's side in pixels.
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Avatar = 48;
} // namespace

UsuarioCardDelegate::UsuarioCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QSize UsuarioCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row gets the same height and the view's full width; the fixed offsets used in paint
    // assume this height.
    return QSize(option.rect.width(), RowHeight);
}

bool UsuarioCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                                      const QModelIndex& index)
{
    // Any left-button release on a row emits its index and consumes the event; the model is never
    // edited. Other events pass through unhandled.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT cardClicked(index.row());
        return true;
    }
    return false;
}

bool UsuarioCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const auto* model = qobject_cast<const JsonListModel*>(index.model());
    // Only tooltip events on JsonListModel rows are answered here; everything else falls back to
    // the base delegate.
    if (!model || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QJsonObject& u = model->row(index.row());
    QToolTip::showText(event->globalPos(), UsuarioAdmin::nombre(u) + QLatin1Char('\n') + UsuarioAdmin::email(u), view);
    return true;
}

void UsuarioCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const JsonListModel*>(index.model());
    // Without a JsonListModel there is no row object to read, so not even the card background is
    // drawn.
    if (!model) {
        return;
    }
    const QJsonObject& u = model->row(index.row());
    const bool suspendido = UsuarioAdmin::estaSuspendido(u);
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    // save and restore bracket every pen, brush and font change, so the view's painter is left as
    // it came in.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = paintListCard(p, option, Gap);
    // Suspended users get an extra 1.5 px red outline at 60% opacity with 18 px corners. It is
    // inset half a pixel so the stroke falls inside the card rectangle.
    if (suspendido) {
        QColor border = Theme::danger();
        border.setAlphaF(0.6f);
        p.setPen(QPen(border, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

    // The avatar is a 48 px circle placed 16 px from the card's top-left corner. It is filled with
    // the accent colour at 20% opacity and shows the user's initial in a lighter accent.
    const QRect avatar(card.left() + Pad, card.top() + Pad, Avatar, Avatar);
    QColor wash = pal.accent;
    wash.setAlphaF(0.2f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(avatar);
    p.setPen(pal.accent.lighter(130));
    p.setFont(Theme::font(18, QFont::ExtraBold));
    p.drawText(avatar, Qt::AlignCenter, UsuarioAdmin::inicial(u));

    // The 24 px chevron sits 16 px from the right edge and is centred vertically. The text column
    // runs from the avatar's right edge plus 14 px to the chevron's left edge minus 8 px.
    const QRect chevron(card.right() - Pad - 24, card.center().y() - 12, 24, 24);
    p.setPen(pal.textSecondary);
    p.setFont(Icons::font(22));
    p.drawText(chevron, Qt::AlignCenter, Icons::glyph(QStringLiteral("chevron_right")));

    const int left = avatar.right() + 14;
    const int right = chevron.left() - 8;
    const QString number = QStringLiteral("#%1").arg(UsuarioAdmin::id(u));
    const QFont numberFont = Theme::font(12, QFont::Bold);
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(number) + 4;
    const QFont nameFont = Theme::font(16, QFont::Bold);
    // The name gets the column minus the "#id" width and an 8 px gap, but never less than 20 px.
    // For example, a 300 px column with a 40 px number leaves 252 px for the elided name.
    const int nameRoom = std::max(20, right - left - numberWidth - 8);
    const QString name = QFontMetrics(nameFont).elidedText(UsuarioAdmin::nombre(u), Qt::ElideRight, nameRoom);
    p.setFont(nameFont);
    p.setPen(pal.text);
    p.drawText(QRect(left, card.top() + 12, nameRoom, 24), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The elided name's own width is measured, not its room, so the number follows right after the
    // visible text instead of at a fixed column.
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
    p.setFont(numberFont);
    p.setPen(pal.textSecondary);
    p.drawText(QRect(left + nameWidth + 8, card.top() + 12, numberWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, number);

    const QFont small = Theme::font(13);
    p.setFont(small);
    p.drawText(QRect(left, card.top() + 36, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(UsuarioAdmin::email(u), Qt::ElideRight, right - left));

    // Chips start 60 px below the card top. When the ADMIN chip is drawn, its painted width plus 6
    // px pushes the status chip to the right.
    QPoint at(left, card.top() + 60);
    if (UsuarioAdmin::esAdmin(u)) {
        at.rx() += StatusChip::paint(p, at, QStringLiteral("ADMIN"), QStringLiteral("admin_panel_settings"),
                                     Theme::purple())
                       .width()
                   + 6;
    }
    StatusChip::paint(p, at, suspendido ? QStringLiteral("SUSPENDIDO") : QStringLiteral("ACTIVO"),
                      suspendido ? QStringLiteral("block") : QStringLiteral("check_circle"),
                      suspendido ? Theme::danger() : Theme::green());

    // The last-access line is anchored 28 px above the card's bottom. The clock glyph sits in a 16
    // px box and the text fills the rest up to the right limit.
    const QRect clock(left, card.bottom() - 28, 16, 20);
    p.setPen(pal.textSecondary);
    p.setFont(Icons::font(15));
    p.drawText(clock, Qt::AlignCenter, Icons::glyph(QStringLiteral("access_time")));
    p.setFont(small);
    // ultimoAcceso formats the raw last_login_at value, and the result is elided to the width that
    // remains.
    p.drawText(QRect(clock.right() + 6, clock.top(), right - clock.right() - 6, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(UsuarioAdmin::ultimoAcceso(u.value(QLatin1String("last_login_at"))),
                                              Qt::ElideRight, right - clock.right() - 6));
    p.restore();
}
