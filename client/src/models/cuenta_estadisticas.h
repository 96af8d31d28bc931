/*
 * The account's counters, accepted amount and acceptance rate, read from stats and compared field
 * by field.
 */
#pragma once

#include "dinero/dinero.h"

#include <QJsonObject>

struct AccountStats
{
    qint64 clientsTotal = 0;
    qint64 budgetsTotal = 0;
    qint64 pending = 0;
    qint64 accepted = 0;
    Dinero acceptedAmount;
    double acceptanceRate = 0.0; // a percentage

    static AccountStats fromJson(const QJsonObject& json);
    bool operator==(const AccountStats&) const = default;
};
