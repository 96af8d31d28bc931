#pragma once

#include "models/recordatorio.h"
#include "screens/home/dashboard_page.h"

#include <QVariantMap>
#include <QWidget>
#include <optional>

class ActivityChart;
class QLabel;
class QPushButton;

// The "Inicio" page: greeting, next job, the four figures, the activity of quotes, the summary,
// the tip of the day and quick actions. It keeps no state of its own: the main window hands it
// what its loads bring and it redraws.
class HomeDashboard : public QWidget
{
    Q_OBJECT
public:
    enum class Form { Wide, Compact };

    explicit HomeDashboard(Form form, QWidget* parent = nullptr);

    void setDisplayName(const QString& name);
    void setStats(const QVariantMap& stats);
    void setIngresos(const QVariant& ingresos);
    // Nothing: still loading ("Cargando agenda...").
    void setPendientes(const std::optional<QList<Reminder>>& pendientes);

    QString greetingText() const;
    QString dateText() const;
    QString nextTitle() const;
    QString nextLine() const;
    QString metricValue(const QString& title) const;
    QString tipText() const;
    const ActivityChart* activity() const { return m_activity; }

Q_SIGNALS:
    // A page of the main window: the main window selects it (wide) or pushes its screen (compact).
    void pageRequested(DashboardPage page);
    // "Facturado": the month's income screen, pushed over the whole window.
    void ingresosRequested();
    void newQuoteRequested();
    void openIaRequested();
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideNext();
    QWidget* buildHeader();
    QWidget* buildNextCard();
    QWidget* buildMetrics();
    QWidget* buildSummary();
    QWidget* buildTip();
    QWidget* buildActions();
    void refreshTexts();

    Form m_form;
    QString m_name;
    QVariantMap m_stats;
    QLabel* m_greeting = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_nextTitle = nullptr;
    QLabel* m_nextLine = nullptr;
    QLabel* m_nextCaption = nullptr;
    QMap<QString, QLabel*> m_metricValues;
    QMap<QString, QLabel*> m_summaryValues;
    QLabel* m_tip = nullptr;
    ActivityChart* m_activity = nullptr;
};
