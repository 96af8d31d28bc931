#pragma once

#include <QWidget>

// The brand block above the form when there is no room for the brand panel.
class CompactBrand : public QWidget
{
    Q_OBJECT
public:
    // An empty title: the product name and tagline.
    CompactBrand(const QString& logoIcon, int logoSize, const QString& title = {}, const QString& line = {},
                 QWidget* parent = nullptr);
};
