/*
 * Registers an application-wide event filter that adds room above every label's text whenever the
 * label is polished or its font changes. The room is how far accented capitals rise above the
 * font's ascent, plus one pixel. The amount added is kept in the label's "accentRoom" property, so
 * later events replace it instead of stacking it.
 */
#include "widgets/accent_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace {

class AccentRoom : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                makeRoom(label);
            }
        }
        // Returning false passes every event on to its target; the filter only observes.
        return false;
    }

private:
    static void makeRoom(QLabel* label)
    {
        const QFontMetrics metrics(label->font());
        // How far the tallest accented capitals rise above the line's ascent.
        const int overflow = std::max(0, -metrics.boundingRect(QStringLiteral("ÁÓÚÑÉÍ")).top() - metrics.ascent());
        const QMargins margins = label->contentsMargins();
        const int wanted = overflow + 1;
        const int added = label->property("accentRoom").toInt();
        if (added == wanted) {
            return;
        }
        label->setProperty("accentRoom", wanted);
        // Swaps the old extra for the new one: a top margin of 4 with 2 added before and 3 wanted
        // now becomes 4 - 2 + 3 = 5.
        label->setContentsMargins(margins.left(), margins.top() - added + wanted, margins.right(), margins.bottom());
    }
};

} // namespace

void installAccentRoom(QApplication& app)
{
    app.installEventFilter(new AccentRoom(&app));
}
