#pragma once

#include <QWidget>

// "Nothing here yet": an icon, a title and an optional line, centred.
class EmptyState : public QWidget
{
    Q_OBJECT
public:
    EmptyState(const QString& icon, const QString& title, const QString& line = {}, QWidget* parent = nullptr);
};
