#pragma once

#include "api/app_context.h"
#include "screens/admin/admin_page.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// "Eliminación de cuentas": the deletion requests users send from their account, and the twice
// confirmed processing that deletes an account for good.
class AdminAccountDeletionsScreen : public AdminPage
{
    Q_OBJECT
public:
    enum class Lista { Cargando, Vacia, Solicitudes };

    explicit AdminAccountDeletionsScreen(const AppContext& context, bool withBack = true, QWidget* parent = nullptr);

    Lista lista() const;
    const QList<QJsonObject>& solicitudes() const { return m_solicitudes; }
    QString resumen() const;
    bool isProcessing() const { return m_processing; }
    // The "Procesar eliminación" buttons, one per pending request, in order.
    QList<QPushButton*> procesarButtons() const { return m_buttons; }

public Q_SLOTS:
    void cargar();
    void procesar(const QJsonObject& request);

Q_SIGNALS:
    void loaded();
    void processed(bool ok);

private:
    void mostrar();
    void ejecutar(qint64 id);
    void setProcessing(bool processing);

    AppContext m_context;
    QList<QJsonObject> m_solicitudes;
    bool m_processing = false;
    bool m_first = true;

    QLabel* m_resumen;
    QStackedWidget* m_area;
    QWidget* m_cardsBox;
    QVBoxLayout* m_cardsColumn;
    QList<QPushButton*> m_buttons;
};
