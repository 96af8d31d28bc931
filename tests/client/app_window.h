#pragma once

#include "widgets/navigation_stack.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// A top-level window holding a root navigation stack, as the app's own window does.
struct AppWindow
{
    explicit AppWindow(QWidget* first, int width = 1366, int height = 800)
        : window(std::make_unique<QWidget>())
        , stack(new NavigationStack(window.get()))
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->push(first);
        window->resize(width, height);
        window->show();
    }

    void resize(int width) { window->resize(width, window->height()); }

    std::unique_ptr<QWidget> window;
    NavigationStack* stack;
};
