#pragma once

#include "dinero/dinero.h"

#include <QString>

// The shared peso texts. Whole amounts print without decimals, as ever; an amount with cents prints
// them after a comma ("$ 100,42"), so no screen or document rounds away what it holds.
namespace MoneyFormat {

QString spaced(Dinero amount); // "$ 1.234.567,50", "-$ 1.500"
QString spacedSign(Dinero amount); // "$ 1.234.567,50", "- $ 1.500"
QString compact(Dinero amount); // "$1.234.567,50", "$-1.500"
QString decimal(Dinero amount); // "$1234567.50", "$-1500.00"

// "1.234.567,50" for 1234567.50, "1.500" for 1500: without sign, "." between groups of three, the
// cents after a comma only when there are some.
QString grouped(Dinero amount);
// What an amount field is filled with to edit the amount: grouped, "" for 0. It reads back the same.
QString editable(Dinero amount);

} // namespace MoneyFormat
