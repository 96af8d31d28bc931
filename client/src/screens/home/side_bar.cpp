/*
 * Builds the desktop sidebar from top to bottom: brand row, a scrolling column with one SideItem
 * per page from DashboardPages::all(), and a profile card holding the avatar, the name and
 * sign-out. Entries are kept in m_items by page; admin-only entries live in m_adminBlock, which
 * stays hidden until setAdmin(true). Clicking an entry only emits pageSelected; the highlight
 * moves when the owner calls setSelected. setProfile stores the full name and shows a copy elided
 * to the label's room.
 */
#include "screens/home/side_bar.h"

#include "screens/home/side_item.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/sidebar_profile_avatar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SideBar::SideBar(QWidget* parent)
    : QFrame(parent)
    , m_adminBlock(new QWidget(this))
    , m_avatar(new SidebarProfileAvatar)
    , m_name(new QLabel)
    , m_logout(nullptr)
{
    setObjectName(QStringLiteral("sideBar"));
    // The fixed width is the same Width constant that setProfile subtracts from to size the name
    // label.
    setFixedWidth(Width);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sideBar { background: %1; border-right: 1px solid %2; }")
                      .arg(Theme::css(Theme::main().card), Theme::css(Theme::main().border)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 20, 12, 16);
    column->setSpacing(4);

    auto* brand = new QHBoxLayout;
    brand->setContentsMargins(6, 0, 0, 0);
    brand->setSpacing(10);
    auto* mark = new QLabel(Icons::glyph(QStringLiteral("receipt")), this);
    mark->setFixedSize(38, 38);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2);"
                       " border-radius: 19px; color: white; font-family: \"Material Icons\"; font-size: 20px;")
            .arg(Theme::css(Theme::main().accent), Theme::css(Theme::purple())));
    brand->addWidget(mark);
    auto* name = new QLabel(QStringLiteral("Obranova"), this);
    name->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    brand->addWidget(name, 1);
    column->addLayout(brand);
    column->addSpacing(24);

    // The entries scroll between the brand and the profile card when the window is too short for
    // them all (an administrator's list on a small screen at 150 %), so neither end is cut.
    auto* navScroll = new QScrollArea(this);
    navScroll->setObjectName(QStringLiteral("sideBarEntries"));
    navScroll->setWidgetResizable(true);
    navScroll->setFrameShape(QFrame::NoFrame);
    navScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* nav = new QWidget;
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(0, 0, 0, 0);
    navColumn->setSpacing(4);

    // The admin block opens with 8 pixels, a divider and 8 more pixels, so the divider appears and
    // disappears together with the admin entries.
    auto* adminColumn = new QVBoxLayout(m_adminBlock);
    adminColumn->setContentsMargins(0, 0, 0, 0);
    adminColumn->setSpacing(4);
    auto* divider = new QFrame(m_adminBlock);
    divider->setProperty("divider", true);
    adminColumn->addSpacing(8);
    adminColumn->addWidget(divider);
    adminColumn->addSpacing(8);

    for (DashboardPage page : DashboardPages::all()) {
        auto* item = new SideItem(page, this);
        m_items.insert(page, item);
        // The selection is not changed here; the receiver of pageSelected decides, and calls
        // setSelected.
        connect(item, &SideItem::clicked, this, [this, page] { Q_EMIT pageSelected(page); });
        if (DashboardPages::isAdminOnly(page)) {
            // Admin-only entries are moved under m_adminBlock so that hiding the block hides them
            // all at once.
            item->setParent(m_adminBlock);
            adminColumn->addWidget(item);
        } else {
            navColumn->addWidget(item);
        }
    }
    navColumn->addWidget(m_adminBlock);
    // Hidden until setAdmin(true), so non-administrators never see the divider or the admin
    // entries.
    m_adminBlock->hide();
    // The stretch keeps the entries packed at the top when the column has spare height.
    navColumn->addStretch(1);
    navScroll->setWidget(nav);
    column->addWidget(navScroll, 1);
    column->addSpacing(8);

    auto* profile = new Card(this, 8);
    profile->setObjectName(QStringLiteral("profileCard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_avatar->setParent(profile);
    row->addWidget(m_avatar);
    m_name->setParent(profile);
    m_name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    row->addWidget(m_name, 1);
    m_logout = Buttons::icon(QStringLiteral("logout"), QStringLiteral("Cerrar sesión"), Theme::danger(), profile);
    m_logout->setObjectName(QStringLiteral("sidebarLogout"));
    connect(m_logout, &QToolButton::clicked, this, &SideBar::logoutRequested);
    row->addWidget(m_logout);
    profile->body()->addLayout(row);
    column->addWidget(profile);

    // Inicio starts highlighted.
    setSelected(DashboardPage::Inicio);
}

void SideBar::setSelected(DashboardPage page)
{
    // Every entry is visited, so the matching one is checked and any previously selected entry is
    // cleared.
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        it.value()->setSelected(it.key() == page);
    }
}

void SideBar::setAdmin(bool admin)
{
    m_adminBlock->setVisible(admin);
}

bool SideBar::showsAdminEntries() const
{
    // isHidden reflects only the block's own flag as set by setAdmin, whereas isVisible would also
    // be false while the sidebar itself is not shown.
    return !m_adminBlock->isHidden();
}

void SideBar::setProfile(const QString& displayName, const QString& imageUrl)
{
    // The full name is kept apart, because the label may hold an elided copy; displayedName
    // returns the full name.
    m_fullName = displayName;
    m_avatar->setName(displayName);
    m_avatar->setImageUrl(imageUrl);
    // One line, cut with an ellipsis: the label is 230 minus paddings, avatar and button.
    const int room = Width - 24 - 16 - 42 - m_logout->sizeHint().width() - 16;
    // The text is measured with the bold 14-pixel theme font so the cut fits the bold label; the
    // tooltip still shows the whole name.
    m_name->setText(QFontMetrics(Theme::font(14, QFont::Bold)).elidedText(displayName, Qt::ElideRight, room));
    m_name->setToolTip(displayName);
}

QString SideBar::displayedName() const
{
    return m_fullName;
}
