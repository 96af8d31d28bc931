#pragma once

#include <QWidget>

class QLabel;

// Shown in place of content whose load failed; "Reintentar" starts the load again.
class ErrorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorPanel(const QString& message = {}, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    // Off where the page shows its own icon and title above the panel.
    void setIconVisible(bool visible);

Q_SIGNALS:
    void retryRequested();

private:
    QLabel* m_icon;
    QLabel* m_message;
};
