#pragma once

#include "screens/home/dashboard_page.h"
#include "widgets/bottom_sheet.h"

// The compact layout's "more" sheet: the pages without a bottom-bar destination and sign-out.
class MoreSheet : public BottomSheet
{
    Q_OBJECT
public:
    MoreSheet(QWidget* anchor, bool admin);

    // The pages offered, in order (sign-out comes last and is not a page).
    QList<DashboardPage> pages() const { return m_pages; }

Q_SIGNALS:
    void pageChosen(DashboardPage page);
    void logoutChosen();

private:
    QList<DashboardPage> m_pages;
};
