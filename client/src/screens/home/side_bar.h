#pragma once

#include "screens/home/dashboard_page.h"

#include <QFrame>
#include <QMap>

class QLabel;
class QToolButton;
class SideItem;
class SidebarProfileAvatar;

// The desktop sidebar: brand row, page entries (administrator entries after a divider) and the
// profile card with sign-out at the bottom.
class SideBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int Width = 230;

    explicit SideBar(QWidget* parent = nullptr);

    void setSelected(DashboardPage page);
    void setAdmin(bool admin);
    void setProfile(const QString& displayName, const QString& imageUrl);

    bool showsAdminEntries() const;
    SideItem* item(DashboardPage page) const { return m_items.value(page); }
    QToolButton* logoutButton() const { return m_logout; }
    QString displayedName() const;

Q_SIGNALS:
    void pageSelected(DashboardPage page);
    void logoutRequested();

private:
    QMap<DashboardPage, SideItem*> m_items;
    QWidget* m_adminBlock;
    SidebarProfileAvatar* m_avatar;
    QLabel* m_name;
    QToolButton* m_logout;
    QString m_fullName;
};
