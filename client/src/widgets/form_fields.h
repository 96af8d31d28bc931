#pragma once

class QLabel;
class QPlainTextEdit;
class QString;
class QWidget;

// The pieces the quote forms and dialogs build their fields from.
namespace FormFields {

// The small bold caption above a field.
QLabel* label(const QString& text, QWidget* parent);
// A text area sized for a fixed number of lines; Tab moves on instead of typing a tab.
QPlainTextEdit* textArea(int lines, QWidget* parent);

} // namespace FormFields
