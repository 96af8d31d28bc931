#pragma once

#include <QWidget>

// Stands in for a page whose screen is not part of the app yet: it shows the page's title.
// Pushed over the whole window it also carries a back bar.
class PageTitleScreen : public QWidget
{
    Q_OBJECT
public:
    PageTitleScreen(const QString& title, bool withBackBar, QWidget* parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};
