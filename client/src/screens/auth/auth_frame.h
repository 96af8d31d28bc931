#pragma once

#include "screens/auth/glow_background.h"

class BreakpointWatcher;
class QGridLayout;
class QScrollArea;

// The shared frame of the sign-in and registration screens: brand panel and form card side by
// side from the breakpoint on, the compact brand above the card below it; the content is at
// most maxWidth wide, centred, and scrolls.
class AuthFrame : public GlowBackground
{
    Q_OBJECT
public:
    explicit AuthFrame(int breakpoint, int maxWidth = 1080, QWidget* parent = nullptr);

    bool isTwoColumn() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Called once by the screen with its three parts; the frame owns them from then on.
    void setParts(QWidget* brandPanel, QWidget* compactBrand, QWidget* card);

private:
    void arrange(bool wide);
    void fitCard();

    BreakpointWatcher* m_watcher;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QGridLayout* m_grid;
    QWidget* m_brandPanel = nullptr;
    QWidget* m_compactBrand = nullptr;
    QWidget* m_card = nullptr;
};
