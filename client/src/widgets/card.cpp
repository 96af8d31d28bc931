/*
 * Builds a QFrame marked "card" for the style sheet, with a styled background and a vertical
 * layout padded equally on all sides, 14 px between items.
 */
#include "widgets/card.h"

#include <QVBoxLayout>

Card::Card(QWidget* parent, int padding)
    : QFrame(parent)
    , m_body(new QVBoxLayout(this))
{
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    m_body->setContentsMargins(padding, padding, padding, padding);
    m_body->setSpacing(14);
}
