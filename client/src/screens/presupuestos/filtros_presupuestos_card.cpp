/*
 * Builds the filter card of the quote list and turns each control into a signal: search text, a
 * status chip, a period, and the sort and clear requests. The card keeps no filter state of its
 * own. The owner applies a choice and calls mostrar with the resulting FiltroPresupuestos, which
 * updates the controls without re-emitting them. Chips are kept in a map keyed by status label,
 * and each period item carries the period's int value as item data.
 */
#include "screens/presupuestos/filtros_presupuestos_card.h"

#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/search_actions.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

FiltrosPresupuestosCard::FiltrosPresupuestosCard(QWidget* parent)
    : QWidget(parent)
    , m_search(new QLineEdit(this))
    , m_period(new QComboBox(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this, 20);
    outer->addWidget(card);
    QVBoxLayout* body = card->body();

    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por número, cliente o trabajo"));
    // addSearchActions returns the action that clears the field; mostrar shows it only while the
    // search text is non-empty.
    m_clear = addSearchActions(m_search);
    // Fires on every keystroke, and also on setText unless the field's signals are blocked.
    connect(m_search, &QLineEdit::textChanged, this, &FiltrosPresupuestosCard::busquedaChanged);
    body->addWidget(m_search);

    auto* title = new QLabel(QStringLiteral("Filtrar por estado"), this);
    title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700;"));
    title->setProperty("role", QStringLiteral("secondary"));
    body->addWidget(title);
    auto* chipsHolder = new QWidget(this);
    auto* chips = new FlowLayout(chipsHolder, 8, 8);
    for (const QString& estado : FiltrosPresupuestos::estados()) {
        QPushButton* chip = filterChip(estado, chipsHolder);
        // A click only reports the chip's label; mostrar then sets the checked state of every chip
        // from the filter.
        connect(chip, &QPushButton::clicked, this, [this, estado] { Q_EMIT estadoChosen(estado); });
        chips->addWidget(chip);
        m_chips.insert(estado, chip);
    }
    body->addWidget(chipsHolder);

    auto* controlsHolder = new QWidget(this);
    auto* controls = new FlowLayout(controlsHolder, 10, 10);
    for (const PeriodoPresupuestos periodo : FiltrosPresupuestos::periodos()) {
        m_period->addItem(Icons::icon(QStringLiteral("calendar_today"), Theme::main().textSecondary, 18),
                          FiltrosPresupuestos::etiquetaDesplegable(periodo), int(periodo));
    }
    m_period->setObjectName(QStringLiteral("periodBox"));
    m_period->setMinimumWidth(200);
    m_period->setCursor(Qt::PointingHandCursor);
    // activated fires only for user choices, not for setCurrentIndex, so mostrar never re-emits
    // periodoChosen.
    connect(m_period, &QComboBox::activated, this,
            [this](int index) { Q_EMIT periodoChosen(PeriodoPresupuestos(m_period->itemData(index).toInt())); });
    controls->addWidget(m_period);
    m_sort = Buttons::outlined(QString(), QStringLiteral("sort"), controlsHolder);
    m_sort->setObjectName(QStringLiteral("sortButton"));
    connect(m_sort, &QPushButton::clicked, this, &FiltrosPresupuestosCard::ordenRequested);
    controls->addWidget(m_sort);
    m_clearFilters = Buttons::text(QStringLiteral("Limpiar filtros"), controlsHolder);
    m_clearFilters->setObjectName(QStringLiteral("clearFiltersButton"));
    m_clearFilters->setMinimumHeight(44);
    m_clearFilters->setIcon(Icons::icon(QStringLiteral("clear"), Theme::main().accent, 18));
    connect(m_clearFilters, &QPushButton::clicked, this, &FiltrosPresupuestosCard::limpiarRequested);
    controls->addWidget(m_clearFilters);
    body->addWidget(controlsHolder);
}

void FiltrosPresupuestosCard::mostrar(const FiltroPresupuestos& filtro)
{
    // Rewrites the text only when it differs, so a filter echoed back while the user types does
    // not move the cursor to the end.
    if (m_search->text() != filtro.busqueda) {
        const QSignalBlocker block(m_search);
        m_search->setText(filtro.busqueda);
        m_clear->setVisible(!filtro.busqueda.isEmpty());
    }
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        // Checks the one chip whose key equals filtro.estado; if no key matches, every chip ends
        // up unchecked.
        it.value()->setChecked(it.key() == filtro.estado);
    }
    // If the period is not in the box, findData returns -1 and the selection is cleared.
    m_period->setCurrentIndex(m_period->findData(int(filtro.periodo)));
    m_sort->setText(FiltrosPresupuestos::etiqueta(filtro.orden));
    // "Limpiar filtros" is visible only while the filter differs from its initial state.
    m_clearFilters->setVisible(!filtro.esInicial());
}
