#pragma once

#include <QString>

// The shared peso texts. Whole pesos are the amount rounded to an integer, halves away from zero.
namespace MoneyFormat {

QString spaced(double amount); // "$ 1.234.568", "-$ 1.500"
QString spacedSign(double amount); // "$ 1.234.568", "- $ 1.500"
QString compact(double amount); // "$1.234.568", "$-1.500"
QString decimal(double amount); // "$1234567.50", "$-1500.00"

// "1.234.568" for 1234567.5: whole pesos without sign, "." between groups of three.
QString groupedWholePesos(double amount);

} // namespace MoneyFormat
