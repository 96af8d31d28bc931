/*
 * The account holder's name, email, phone and city, compared field by field.
 */
#pragma once

#include <QJsonObject>
#include <QString>

struct AccountProfile
{
    QString name;
    QString email;
    QString phone;
    QString city;

    static AccountProfile fromJson(const QJsonObject& json);
    bool operator==(const AccountProfile&) const = default;
};
