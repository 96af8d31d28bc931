/*
 * An empty fixed-size element; splitting it gives a spacer that fills the height left on the page,
 * with no tail.
 */
#include "pdf/spacer.h"

#include <memory>

namespace obr::pdf {

Spacer::Spacer(qreal width, qreal height)
    : m_width(qMax<qreal>(0, width))
    , m_height(qMax<qreal>(0, height))
{ }

QSizeF Spacer::doLayout(qreal width, qreal)
{
    return {qMin(m_width, width), m_height};
}

std::optional<Split> Spacer::split(qreal availableHeight, bool)
{
    return Split{std::make_shared<Spacer>(m_width, qMax<qreal>(0, availableHeight)), nullptr};
}

} // namespace obr::pdf
