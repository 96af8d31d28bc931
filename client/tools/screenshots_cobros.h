#pragma once

#include "api/app_context.h"

#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The payments and material list screens for the screenshot tool, driven through the tool's own
// window and save steps.
namespace ScreenshotsCobros {

struct Hooks
{
    std::function<QWidget*(QWidget* screen)> window; // a new window whose stack holds the screen
    std::function<void(QWidget* root, const QString& name)> save;
    std::function<void(const QSize& size)> setSize;
};

// Sample receipts and material lists (plain, priced, long) beside the quote PDFs.
void writePdfs(const QString& dir, const QString& logoPath);
// Both screens and their dialogs on the seeded account, at both window sizes and around each breakpoint.
// Returns the number of failures.
int shoot(const Hooks& hooks, const AppContext& context);

} // namespace ScreenshotsCobros
