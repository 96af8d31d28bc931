/*
 * Draws each client of a ClienteListModel as a card of fixed height. The card holds a round badge
 * with the client's initials, the name elided to one line, a menu glyph at the right, and the
 * contact items (phone, email, town) packed into as many lines as fit. placeItems decides the
 * lines and widths, paint draws them and helpEvent shows the full, uncut texts in a tooltip. A
 * left click on the menu square emits menuRequested and a click anywhere else emits cardClicked,
 * both with the row number.
 */
#include "screens/clientes/cliente_card_delegate.h"

#include "screens/clientes/cliente_list_model.h"
#include "widgets/list_card.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Vertical space between cards; menuRect takes half of it from the top and half from the bottom.
constexpr int Gap = 10;
constexpr int Pad = 16;
// Diameter of the initials badge.
constexpr int Badge = 48;
// Height of one line of contact items; placeItems stacks the lines at this pitch.
constexpr int ItemLineHeight = 19;
constexpr int IconWidth = 20;   // the icon and its gap, left of each item's text
constexpr int ItemSpacing = 16; // between one item's text and the next item's icon

// The phone always comes first, with a placeholder when it is blank. Email and town follow only
// when they are non-blank. All values are trimmed.
QList<QPair<QString, QString>> contactItems(const Cliente& c)
{
    QList<QPair<QString, QString>> items;
    const QString telefono = c.telefono.trimmed();
    items.append({QStringLiteral("phone"), telefono.isEmpty() ? QStringLiteral("Sin teléfono") : telefono});
    if (!c.email.trimmed().isEmpty()) {
        items.append({QStringLiteral("mail"), c.email.trimmed()});
    }
    if (!c.localidad.trimmed().isEmpty()) {
        items.append({QStringLiteral("location_on"), c.localidad.trimmed()});
    }
    return items;
}
} // namespace

ClienteCardDelegate::ClienteCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QSize ClienteCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row has the same height and spans the full width of the view.
    return QSize(option.rect.width(), RowHeight);
}

// A 36px square whose right edge sits Pad inside the card's right edge, centred vertically. Both
// paint and editorEvent use it, so the menu glyph and its hit area always coincide.
QRect ClienteCardDelegate::menuRect(const QRect& rowRect)
{
    const QRect card = rowRect.adjusted(0, Gap / 2, -1, -Gap / 2);
    return QRect(card.right() - Pad - 36, card.center().y() - 18, 36, 36);
}

// Only a left-button release is handled, and it is consumed, so it never reaches the base class.
// Other events, other buttons included, return false.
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

// Lays items out in a text area width wide, with at most lines lines, and returns rects relative
// to that area's top-left corner. The rects cover only the text, since each icon sits in the
// IconWidth just to the left. Each natural width is the text width rounded up plus 4, but no wider
// than one item alone can fit.
QList<ClienteCardDelegate::PlacedItem> ClienteCardDelegate::placeItems(const QList<QPair<QString, QString>>& items,
                                                                      int width, int lines,
                                                                      const QFontMetricsF& metrics)
{
    QList<int> natural;
    for (const auto& item : items) {
        natural.append(std::min(int(std::ceil(metrics.horizontalAdvance(item.second))) + 4, width - IconWidth));
    }
    // Fill the lines in order; the last one takes whatever is left.
    QList<QList<qsizetype>> rows(1);
    int x = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (x > 0 && x + IconWidth + natural.at(i) > width && rows.size() < lines) {
            rows.append(QList<qsizetype>{});
            x = 0;
        }
        rows.last().append(i);
        x += IconWidth + natural.at(i) + ItemSpacing;
    }
    QList<PlacedItem> placed;
    for (qsizetype line = 0; line < rows.size(); ++line) {
        const QList<qsizetype>& row = rows.at(line);
        // When the line is too short, share it fairly: short items keep their width, long ones are cut.
        int available = width - int(row.size()) * IconWidth - int(row.size() - 1) * ItemSpacing;
        QList<int> widths;
        for (qsizetype i : row) {
            widths.append(natural.at(i));
        }
        QList<qsizetype> order(row.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return widths.at(a) < widths.at(b); });
        for (qsizetype k = 0; k < order.size(); ++k) {
            // The share is clamped to 0 so a line narrower than its icons and gaps gives zero
            // widths instead of negative ones.
            const int share = std::max(0, available / int(order.size() - k));
            widths[order.at(k)] = std::min(widths.at(order.at(k)), share);
            available -= widths.at(order.at(k));
        }
        int left = 0;
        for (qsizetype k = 0; k < row.size(); ++k) {
            const auto& item = items.at(row.at(k));
            // Texts are elided to their final widths. Rects are placed left to right in the
            // original item order, not in the sorted order.
            placed.append({item.first, metrics.elidedText(item.second, Qt::ElideRight, widths.at(k)),
                           QRect(left + IconWidth, int(line) * ItemLineHeight, widths.at(k), ItemLineHeight)});
            left += IconWidth + widths.at(k) + ItemSpacing;
        }
    }
    return placed;
}

// Tooltips are handled only for a ClienteListModel; other events or models fall back to the base
// class. The tooltip shows the full name and every contact item, one per line.
bool ClienteCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const auto* model = qobject_cast<const ClienteListModel*>(index.model());
    if (!model || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // Whatever the card had to cut, whole.
    const Cliente& c = model->cliente(index.row());
    QStringList lines{ClienteTextos::nombreVisible(c)};
    for (const auto& item : contactItems(c)) {
        lines.append(item.second);
    }
    QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), view);
    return true;
}

// Draws nothing when the model is not a ClienteListModel. The painter state is saved and restored
// around all drawing.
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

    // The card rectangle returned here anchors the badge, the name and the contact items.
    const QRect card = paintListCard(p, option, Gap);

    const QString nombre = ClienteTextos::nombreVisible(c);
    // The badge sits Pad inside the card's left edge and is centred vertically.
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

    // The text column runs from 14px right of the badge to 10px left of the menu square. Both the
    // name and the contact items are elided to it.
    const int left = badge.right() + 14;
    const int right = menu.left() - 10;
    const QFont nameFont = Theme::font(16, QFont::Bold);
    p.setFont(nameFont);
    p.setPen(pal.text);
    p.drawText(QRect(left, card.top() + 18, right - left, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(nombre, Qt::ElideRight, right - left));

    const QFont itemFont = Theme::font(13);
    const int top = card.top() + 48;
    // Counts how many 19px lines fit between 48px below the card top and 4px above its bottom,
    // never fewer than 1. For example, 40px of space gives 2 lines.
    const int lines = std::max(1, (card.bottom() - 4 - top) / ItemLineHeight);
    for (const PlacedItem& item : placeItems(contactItems(c), right - left, lines, QFontMetricsF(itemFont))) {
        const QRect box = item.rect.translated(left, top);
        p.setPen(pal.textSecondary);
        p.setFont(Icons::font(15));
        // The icon is drawn in a 16px box 20px left of its text, inside the IconWidth that
        // placeItems reserved.
        p.drawText(QRect(box.left() - 20, box.top(), 16, box.height()), Qt::AlignCenter, Icons::glyph(item.icon));
        p.setFont(itemFont);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, item.text);
    }
    p.restore();
}
