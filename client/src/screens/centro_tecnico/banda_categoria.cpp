/*
 * Builds the category header band. On the left is an icon tile tinted with the category colour. In
 * the middle is a column of text lines, and on the right is a large count label. The band paints
 * itself as a rounded card whose gradient runs from the category colour to the theme's card
 * colour. setLineas rebuilds the text column each time it is called, and lineas and cantidad read
 * back exactly what is shown.
 */
#include "screens/centro_tecnico/banda_categoria.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

BandaCategoria::BandaCategoria(const QString& icono, const QColor& color, QWidget* parent)
    : QFrame(parent)
    , m_color(color)
    , m_texts(new QVBoxLayout)
    , m_cantidad(new QLabel(this))
{
    setObjectName(QStringLiteral("bandaCategoria"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    auto* icon = Icons::label(icono, 30, color, this);
    icon->setFixedSize(52, 52);
    QColor wash = color;
    // At 22% opacity the tile carries only a faint tint of the category colour behind the
    // full-colour glyph.
    wash.setAlphaF(0.22f);
    // The rule is appended to the label's existing stylesheet rather than replacing it, so the
    // style set by Icons::label is kept.
    icon->setStyleSheet(icon->styleSheet()
                        + QStringLiteral(" background: %1; border-radius: 14px;").arg(Theme::css(wash)));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_texts->setSpacing(2);
    row->addLayout(m_texts, 1);
    m_cantidad->setObjectName(QStringLiteral("bandaCantidad"));
    m_cantidad->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; background: transparent;"));
    row->addWidget(m_cantidad, 0, Qt::AlignVCenter);
}

void BandaCategoria::setLineas(const QStringList& lineas)
{
    // Deleting the old labels also removes them from m_texts. Without this, each call would stack
    // new lines under the old ones.
    qDeleteAll(m_lineas);
    m_lineas.clear();
    for (int i = 0; i < lineas.size(); ++i) {
        auto* label = new QLabel(lineas.at(i), this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        // Only the first line gets the large bold title style; every later line is smaller and
        // uses the theme's secondary text colour.
        label->setStyleSheet(i == 0 ? QStringLiteral("font-size: 20px; font-weight: 800; background: transparent;")
                                    : QStringLiteral("font-size: 13px; background: transparent; color: %1;")
                                          .arg(Theme::css(Theme::main().textSecondary)));
        m_texts->addWidget(label);
        m_lineas.append(label);
    }
}

void BandaCategoria::setCantidad(int n)
{
    m_cantidad->setText(QString::number(n));
}

QStringList BandaCategoria::lineas() const
{
    QStringList out;
    for (QLabel* label : m_lineas) {
        out << label->text();
    }
    return out;
}

QString BandaCategoria::cantidad() const
{
    return m_cantidad->text();
}

void BandaCategoria::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs horizontally along the top edge, so the tint is strongest at the left and
    // fades into the card colour at the right.
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    QColor start = m_color;
    start.setAlphaF(0.30f);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, Theme::main().card);
    p.setPen(QPen(Theme::main().border, 1));
    p.setBrush(gradient);
    // The half-pixel inset keeps the 1px border stroke inside the widget's rectangle, so its outer
    // half is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
