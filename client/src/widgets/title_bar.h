#pragma once

#include <QWidget>

// The bar on top of a pushed screen: a back arrow (pops the screen) and the title.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(const QString& title, QWidget* parent = nullptr);
};
