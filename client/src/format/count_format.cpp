#include "format/count_format.h"

#include "format/money_format.h"

namespace CountFormat {

QString count(qint64 n)
{
    const QString digits = MoneyFormat::groupedWholePesos(double(n));
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace CountFormat
