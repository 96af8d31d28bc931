#pragma once

#include "api/app_context.h"
#include "screens/auth/glow_background.h"

#include <chrono>

// The first screen. After a minimum time it replaces itself with the main window when a
// session token is stored, with sign-in otherwise.
class SplashScreen : public GlowBackground
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultDelay{2000};

    explicit SplashScreen(const AppContext& context, std::chrono::milliseconds delay = DefaultDelay,
                          QWidget* parent = nullptr);

    // The decision itself, taken when the delay has passed.
    void iniciar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext m_context;
    std::chrono::milliseconds m_delay;
    bool m_started = false;
};
