#pragma once

class QWidget;

// The page a screen shows while its first load runs: one large spinner in the middle.
QWidget* loadingPage();
