#pragma once

#include <QWidget>

class QLabel;

// "Nothing here yet": an icon, a title and an optional line, centred.
class EmptyState : public QWidget
{
    Q_OBJECT
public:
    EmptyState(const QString& icon, const QString& title, const QString& line = {}, QWidget* parent = nullptr);
    // For lists whose empty text depends on a filter.
    void setTexts(const QString& title, const QString& line);
    QString title() const;

private:
    QLabel* m_title;
    QLabel* m_line = nullptr;
};
