#include "screens/clientes/cliente_card_delegate.h"

#include "screens/clientes/cliente_list_model.h"
#include "widgets/list_card.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Badge = 48;
} // namespace

ClienteCardDelegate::ClienteCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QSize ClienteCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), RowHeight);
}

QRect ClienteCardDelegate::menuRect(const QRect& rowRect)
{
    const QRect card = rowRect.adjusted(0, Gap / 2, -1, -Gap / 2);
    return QRect(card.right() - Pad - 36, card.center().y() - 18, 36, 36);
}

bool ClienteCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (menuRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT menuRequested(index.row());
        } else {
            Q_EMIT cardClicked(index.row());
        }
        return true;
    }
    return false;
}

void ClienteCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ClienteListModel*>(index.model());
    if (!model) {
        return;
    }
    const Cliente& c = model->cliente(index.row());
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    const QRect card = paintListCard(p, option, Gap);

    const QString nombre = ClienteTextos::nombreVisible(c);
    const QRect badge(card.left() + Pad, card.center().y() - Badge / 2, Badge, Badge);
    QColor wash = Theme::purple();
    wash.setAlphaF(0.2f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(badge);
    p.setPen(Theme::purple().lighter(135));
    p.setFont(Theme::font(17, QFont::ExtraBold));
    p.drawText(badge, Qt::AlignCenter, ClienteTextos::inicialesTarjeta(nombre));

    const QRect menu = menuRect(option.rect);
    p.setPen(pal.textSecondary);
    p.setFont(Icons::font(22));
    p.drawText(menu, Qt::AlignCenter, Icons::glyph(QStringLiteral("more_vert")));

    const int left = badge.right() + 14;
    const int right = menu.left() - 10;
    const QFont nameFont = Theme::font(16, QFont::Bold);
    p.setFont(nameFont);
    p.setPen(pal.text);
    p.drawText(QRect(left, card.top() + 18, right - left, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(nombre, Qt::ElideRight, right - left));

    // The small items wrap onto a second line when they do not fit.
    struct Item
    {
        QString icon;
        QString text;
    };
    QList<Item> items;
    const QString telefono = c.telefono.trimmed();
    items.append({QStringLiteral("phone"), telefono.isEmpty() ? QStringLiteral("Sin teléfono") : telefono});
    if (!c.email.trimmed().isEmpty()) {
        items.append({QStringLiteral("mail"), c.email.trimmed()});
    }
    if (!c.localidad.trimmed().isEmpty()) {
        items.append({QStringLiteral("location_on"), c.localidad.trimmed()});
    }
    const QFont itemFont = Theme::font(13);
    const QFontMetricsF fm(itemFont);
    int x = left;
    int y = card.top() + 48;
    const int lineHeight = 19;
    for (const Item& item : std::as_const(items)) {
        const int available = right - x - 20;
        int width = std::min(int(std::ceil(fm.horizontalAdvance(item.text))) + 4, right - left - 20);
        if (width > available && x > left) {
            x = left;
            y += lineHeight;
            if (y + lineHeight > card.bottom() - 4) {
                break;
            }
        }
        width = std::min(width, right - x - 20);
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(15));
        p.drawText(QRect(x, y, 16, lineHeight), Qt::AlignCenter, Icons::glyph(item.icon));
        p.setFont(itemFont);
        p.drawText(QRect(x + 20, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(item.text, Qt::ElideRight, width));
        x += 20 + width + 16;
    }
    p.restore();
}
