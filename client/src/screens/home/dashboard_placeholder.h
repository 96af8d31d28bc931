#pragma once

#include <QWidget>

class QLabel;

// The top of the "Inicio" page: greeting with the user's name, the long date, and the area
// the dashboard's figures fill; for now that area shows empty blocks.
class DashboardPlaceholder : public QWidget
{
    Q_OBJECT
public:
    enum class Form { Wide, Compact };

    explicit DashboardPlaceholder(Form form, QWidget* parent = nullptr);

    void setDisplayName(const QString& name);
    QString greetingText() const;
    QString dateText() const;

Q_SIGNALS:
    void openIaRequested();

private:
    void refreshTexts();

    Form m_form;
    QString m_name;
    QLabel* m_greeting;
    QLabel* m_date;
};
