#pragma once

#include "dinero/dinero.h"

#include <QString>
#include <QTest>

// A failed comparison of amounts prints their cents.
inline char* toString(const Dinero& d)
{
    return QTest::toString(QString::number(d.enCentavos()) + QStringLiteral(" centavos"));
}

inline Dinero cts(qint64 centavos)
{
    return Dinero::centavos(centavos);
}
