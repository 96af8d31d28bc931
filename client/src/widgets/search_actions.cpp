/*
 * Puts a search icon at the start of a line edit and a clear action at its end. The clear action
 * shows only while the field has text, empties the field when triggered, and is returned to the
 * caller.
 */
#include "widgets/search_actions.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QAction>
#include <QLineEdit>

QAction* addSearchActions(QLineEdit* field)
{
    field->addAction(Icons::icon(QStringLiteral("search"), Theme::main().textSecondary, 20),
                     QLineEdit::LeadingPosition);
    QAction* clear = field->addAction(Icons::icon(QStringLiteral("close"), Theme::main().textSecondary, 20),
                                      QLineEdit::TrailingPosition);
    clear->setToolTip(QStringLiteral("Limpiar búsqueda"));
    clear->setVisible(false);
    // Clearing emits textChanged with empty text, which hides the clear action again.
    QObject::connect(clear, &QAction::triggered, field, &QLineEdit::clear);
    QObject::connect(field, &QLineEdit::textChanged, clear,
                     [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    return clear;
}
