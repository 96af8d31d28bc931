/*
 * Shows a tinted card with four caption and value rows: price, internal costs, estimated profit
 * and margin. The constructor builds the grid and immediately displays a default-constructed
 * Rentabilidad, so the labels and the result colour are never blank. mostrar refills all four
 * values and recolours profit and margin by the sign that esPositiva reports. The text getters
 * read back what the labels currently show.
 */
#include "screens/presupuestos/rentabilidad_preview.h"

#include "format/money_format.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds one caption label in column 0 and an empty right-aligned value label in column 1 of the
// given row, and returns the value label so the caller can keep it. Strong rows get a larger bold
// caption. Other rows are tagged role=secondary so the theme stylesheet can dim them.
QLabel* addRow(QGridLayout* grid, int row, const QString& caption, QWidget* parent, bool strong)
{
    auto* left = new QLabel(caption, parent);
    left->setStyleSheet(strong ? QStringLiteral("font-size: 15px; font-weight: 800;")
                               : QStringLiteral("font-size: 14px;"));
    if (!strong) {
        left->setProperty("role", QStringLiteral("secondary"));
    }
    auto* right = new QLabel(parent);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(left, row, 0);
    grid->addWidget(right, row, 1);
    return right;
}

} // namespace

RentabilidadPreview::RentabilidadPreview(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("rentabilidadPreview"));
    setAttribute(Qt::WA_StyledBackground);
    // The card follows the theme accent: the fill is the accent at 8 % opacity and the border is
    // the accent at 35 %.
    QColor wash = Theme::main().accent;
    wash.setAlphaF(0.08f);
    QColor edge = Theme::main().accent;
    edge.setAlphaF(0.35f);
    // The rule is scoped to the object name, so the background and border do not cascade to the
    // child labels or to the divider frame.
    setStyleSheet(QStringLiteral("#rentabilidadPreview { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(Theme::css(wash), Theme::css(edge)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(Icons::label(QStringLiteral("insights"), 20, Theme::main().accent, this));
    auto* title = new QLabel(QStringLiteral("Rentabilidad estimada"), this);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800;"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    m_presupuesto = addRow(grid, 0, QStringLiteral("Presupuesto"), this, false);
    m_costos = addRow(grid, 1, QStringLiteral("Costos internos"), this, false);
    auto* divider = new QFrame(this);
    divider->setProperty("divider", true);
    // The divider sits in row 2 and spans both columns, separating the inputs above from the
    // results below.
    grid->addWidget(divider, 2, 0, 1, 2);
    m_ganancia = addRow(grid, 3, QStringLiteral("Ganancia estimada"), this, true);
    m_margen = addRow(grid, 4, QStringLiteral("Margen"), this, true);
    m_ganancia->setObjectName(QStringLiteral("gananciaValue"));
    m_margen->setObjectName(QStringLiteral("margenValue"));
    column->addLayout(grid);
    // A default value is shown right away, so the labels are filled and resultColor holds a valid
    // colour before the first real call.
    mostrar(Rentabilidad{});
}

void RentabilidadPreview::mostrar(const Rentabilidad& r)
{
    m_presupuesto->setText(MoneyFormat::spaced(r.presupuesto));
    m_costos->setText(MoneyFormat::spaced(r.costos));
    m_ganancia->setText(r.gananciaTexto());
    m_margen->setText(r.margenTexto());
    // The colour is kept in m_resultColor as well as baked into the stylesheet, so resultColor()
    // can report it.
    m_resultColor = r.esPositiva() ? Theme::green() : Theme::danger();
    const QString strong
        = QStringLiteral("font-size: 16px; font-weight: 800; color: %1;").arg(Theme::css(m_resultColor));
    m_ganancia->setStyleSheet(strong);
    m_margen->setStyleSheet(strong);
    // addRow leaves the value labels unstyled, so their style is set on every call here, alongside
    // the result labels.
    const QString plain = QStringLiteral("font-size: 14px; font-weight: 700;");
    m_presupuesto->setStyleSheet(plain);
    m_costos->setStyleSheet(plain);
}

QString RentabilidadPreview::presupuestoText() const
{
    return m_presupuesto->text();
}

QString RentabilidadPreview::costosText() const
{
    return m_costos->text();
}

QString RentabilidadPreview::gananciaText() const
{
    return m_ganancia->text();
}

QString RentabilidadPreview::margenText() const
{
    return m_margen->text();
}
