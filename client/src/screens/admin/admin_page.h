#pragma once

#include "admin/actividad_admin.h"

#include <QColor>
#include <QWidget>

class BusyOverlay;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The frame every back-office screen shares: a title bar (back arrow when pushed, title, refresh
// button), a centred spinner while loading, and a scrolling column for the content.
class AdminPage : public QWidget
{
    Q_OBJECT
public:
    AdminPage(const QString& objectName, const QString& title, const QString& refreshTip, bool withBack,
              QWidget* parent = nullptr);

    QToolButton* refreshButton() const { return m_refresh; }
    bool isLoading() const;
    bool isBusy() const;

    // The colour of a tone of the activity and alert screens.
    static QColor color(ActividadAdmin::Tono tono);
    // A section's title with its line under it.
    static QWidget* section(const QString& title, const QString& line, QWidget* parent);
    // A small rounded label in a colour ("ADMIN", "IP 10.0.0.1", "PENDIENTE").
    static QLabel* badge(const QString& text, const QColor& color, QWidget* parent);
    // A checkable filter chip; the checked one is highlighted.
    static QPushButton* chip(const QString& text, QWidget* parent);

public Q_SLOTS:
    // Pushes `screen` over this one; when it closes this screen reloads if asked to.
    void abrirPantalla(QWidget* screen, bool reloadOnReturn = true);

Q_SIGNALS:
    // The refresh button or F5 / Ctrl+R.
    void refreshRequested();

protected:
    void setLoading(bool loading);
    // Busy: a translucent layer with a spinner covers the screen and swallows input.
    void setBusy(bool busy);
    QVBoxLayout* column() const { return m_column; }
    // The list area of a page of cards, added to the column: a spinner page, a card holding
    // `emptyLabel` (centred, secondary) and the box the cards go in, in that order.
    struct CardArea
    {
        QStackedWidget* stack;
        QWidget* box;
        QVBoxLayout* cards;
    };
    CardArea addCardArea(QLabel* emptyLabel, int spacing);
    QScrollArea* scroll() const { return m_scroll; }
    // The content column, when the screen needs another layout than one column.
    QWidget* content() const { return m_content; }

private:
    QToolButton* m_refresh;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    BusyOverlay* m_overlay;
};
