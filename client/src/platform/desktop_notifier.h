#pragma once

#include <QString>

// The desktop's own notification facility. Where the desktop has none, show() does nothing.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual bool available() const = 0;
    virtual void show(const QString& title, const QString& body) = 0;
};

// The freedesktop notification service on the session bus, where there is one.
class DbusDesktopNotifier : public DesktopNotifier
{
public:
    bool available() const override;
    void show(const QString& title, const QString& body) override;
};
