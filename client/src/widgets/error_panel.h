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

// A whole page for a failed load: the cloud icon and a title above the panel's message and
// "Reintentar". The page's layout is a QVBoxLayout, for callers that add a way back on top.
QWidget* errorStatePage(const QString& title, ErrorPanel** panel, QWidget* parent = nullptr);
