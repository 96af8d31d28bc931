#pragma once

#include <QWidget>

// The brand block above the form when there is no room for the brand panel.
class CompactBrand : public QWidget
{
    Q_OBJECT
public:
    CompactBrand(const QString& logoIcon, int logoSize, QWidget* parent = nullptr);
};
