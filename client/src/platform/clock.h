#pragma once

#include <QDateTime>

// The time of day as the app sees it. Tests substitute their own to move time at will.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
