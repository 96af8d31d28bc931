#pragma once

// The pieces every screenshot set uses: waiting without blocking the event loop, and a
// window with a root navigation stack whose contents are saved as PNG files.

#include "widgets/navigation_stack.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <functional>

inline void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

struct Shooter
{
    QString dir;
    QSize size;
    int failures = 0;

    // A window with a root navigation stack, as the app has.
    QWidget* window(QWidget* screen, NavigationStack** stackOut = nullptr) const
    {
        auto* root = new QWidget;
        root->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new NavigationStack(root);
        layout->addWidget(stack);
        stack->push(screen);
        root->resize(size);
        root->show();
        if (stackOut) {
            *stackOut = stack;
        }
        return root;
    }

    void save(QWidget* root, const QString& name)
    {
        settle();
        const QString file
            = QDir(dir).filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        if (!root->grab().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
            return;
        }
        std::printf("%s\n", qPrintable(file));
    }
};
