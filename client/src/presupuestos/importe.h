#pragma once

#include <QString>
#include <optional>

// Amounts as the technician types them and as the editor writes them back for editing.
namespace Importe {

// "$ 1.234.567", "1.234,50" (Argentine), "1,234.50" (English), "12.5": the amount, 0 when the text
// says nothing readable. A lone "." followed by exactly three digits is a thousands separator.
double leer(const QString& text);

// As leer, but a text that is not empty and does not read as an amount ("abc", "15mil") gives
// nothing instead of 0, so a form can refuse it. An empty text (or only "$") is 0.
std::optional<double> leerEstricto(const QString& text);

// 0 gives ""; whole numbers lose their decimals; otherwise up to two decimals with a comma
// (1500.5 gives "1500,5").
QString numeroEditable(double value);

} // namespace Importe
