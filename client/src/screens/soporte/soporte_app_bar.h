#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar on top of the support screens: an optional back arrow, the title (cut with an
// ellipsis, whole in its tooltip) over an optional small line, and the screen's actions on the
// right.
class SupportAppBar : public QWidget
{
    Q_OBJECT
public:
    SupportAppBar(QWidget* screen, const QString& title, bool withBack, QWidget* parent = nullptr);

    void setSubtitle(const QString& text);
    // The refresh button ("Actualizar"), added on the right.
    QToolButton* addRefresh();
    void addTrailing(QWidget* action);
    QString title() const { return m_fullTitle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullTitle;
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_actions;
};
