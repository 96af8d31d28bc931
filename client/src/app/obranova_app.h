#pragma once

#include "api/app_context.h"

#include <QWidget>
#include <chrono>

class NavigationStack;

// The root of the app: the window and its top-level navigation stack, which starts at the
// splash screen. What follows a session's start or end is app/session_flow.cpp.
class ObranovaApp : public QWidget
{
    Q_OBJECT
public:
    explicit ObranovaApp(const AppContext& context,
                         std::chrono::milliseconds splashDelay = std::chrono::milliseconds(2000),
                         QWidget* parent = nullptr);

    NavigationStack* navigation() const { return m_stack; }

private:
    NavigationStack* m_stack;
};
