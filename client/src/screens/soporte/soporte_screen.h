#pragma once

#include "api/app_context.h"

#include <QWidget>

class ErrorPanel;
class QListView;
class QPushButton;
class QStackedWidget;
class TicketCardDelegate;
class TicketListModel;

// "Soporte Obranova": the user's own tickets, newest activity first, with the button that
// opens a new one. Each card opens its conversation; coming back reloads the list.
class SupportScreen : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Failed, Empty, Loaded };

    explicit SupportScreen(const AppContext& context, bool overWholeWindow = false, QWidget* parent = nullptr);

    State state() const;
    QString errorText() const;
    TicketListModel* model() const { return m_model; }
    QListView* listView() const { return m_view; }
    QPushButton* newButton() const { return m_new; }

public Q_SLOTS:
    void reload();
    void newTicket();
    void openTicket(int row);

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(State state);

    AppContext m_context;
    QStackedWidget* m_pages;
    ErrorPanel* m_error;
    TicketListModel* m_model;
    TicketCardDelegate* m_delegate;
    QListView* m_view = nullptr;
    QPushButton* m_new;
    int m_generation = 0;
};
