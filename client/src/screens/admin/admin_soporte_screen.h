#pragma once

#include "api/app_context.h"

#include <QWidget>

class AdminTicketCardDelegate;
class ErrorPanel;
class QLabel;
class QListView;
class QStackedWidget;
class TicketListModel;

// "Soporte · Usuarios": every user's tickets for support, open ones first, each with the number
// of user messages support has not read. A card opens the conversation in support mode; coming
// back reloads the list.
class AdminSupportScreen : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Failed, Loaded };

    explicit AdminSupportScreen(const AppContext& context, QWidget* parent = nullptr);

    State state() const;
    QString errorText() const;
    QString activeText() const;
    bool showsNoTickets() const;
    TicketListModel* model() const { return m_model; }
    QListView* listView() const { return m_view; }

    // "1 consulta activa", "2 consultas activas": the tickets that are not closed.
    static QString activeLine(int active);

public Q_SLOTS:
    void reload();
    void openTicket(int row);

Q_SIGNALS:
    void loaded();

private:
    AppContext m_context;
    QStackedWidget* m_pages;
    ErrorPanel* m_error;
    TicketListModel* m_model;
    AdminTicketCardDelegate* m_delegate;
    QLabel* m_active = nullptr;
    QWidget* m_noTickets = nullptr;
    QListView* m_view = nullptr;
    int m_generation = 0;
};
