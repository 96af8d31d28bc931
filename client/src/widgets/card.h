#pragma once

#include <QFrame>

class QVBoxLayout;

// The rounded, bordered surface most content sits on.
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr, int padding = 24);
    QVBoxLayout* body() const { return m_body; }

private:
    QVBoxLayout* m_body;
};
