#pragma once

#include "screens/home/dashboard_page.h"

#include <QPushButton>

// One sidebar entry: icon and label; the selected page's entry is highlighted.
class SideItem : public QPushButton
{
    Q_OBJECT
public:
    explicit SideItem(DashboardPage page, QWidget* parent = nullptr);
    DashboardPage page() const { return m_page; }
    void setSelected(bool selected);

private:
    DashboardPage m_page;
};
