/*
 * Draws icons from the bundled Material Icons font. A name is looked up in a fixed codepoint table
 * and becomes a one-character string. That string is either painted into a transparent pixmap for
 * a QIcon or shown as text in a fixed-size QLabel. load() registers the font that family() names,
 * and glyphs only come from it once that has run. icon() and label() both go through glyph(), so
 * an unknown name gives a warning and an empty tile, not a failure. Colour and size are fixed when
 * each icon or label is created, so each colour or size needs a new one.
 */
#include "widgets/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace Icons {

namespace {

// Codepoints from the icon font's own name table; only the icons the app uses.
const QHash<QString, char16_t>& codepoints()
{
    // Built once, on first use, as a function-local static. Lookups are exact and case-sensitive.
    // A few names appear more than once in the list. The QHash still holds one entry per name, and
    // the repeated values are equal, so lookups are unaffected.
    static const QHash<QString, char16_t> map{
        {QStringLiteral("account_circle"), 0xe853}, {QStringLiteral("admin_panel_settings"), 0xef3d},
        {QStringLiteral("arrow_back"), 0xe5c4},     {QStringLiteral("auto_awesome"), 0xe65f},
        {QStringLiteral("bolt"), 0xea0b},           {QStringLiteral("build"), 0xe869},
        {QStringLiteral("calendar_month"), 0xebcc}, {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("chevron_right"), 0xe5cc},  {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("dashboard"), 0xe871},      {QStringLiteral("description"), 0xe873},
        {QStringLiteral("developer_mode"), 0xe1b0}, {QStringLiteral("email"), 0xe0be},
        {QStringLiteral("engineering"), 0xea3d},    {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("event"), 0xe878},          {QStringLiteral("event_note"), 0xe616},
        {QStringLiteral("groups"), 0xf233},         {QStringLiteral("home"), 0xe88a},
        {QStringLiteral("inbox"), 0xe156},          {QStringLiteral("insights"), 0xf092},
        {QStringLiteral("lock"), 0xe897},           {QStringLiteral("login"), 0xea77},
        {QStringLiteral("logout"), 0xe9ba},         {QStringLiteral("menu"), 0xe5d2},
        {QStringLiteral("more_horiz"), 0xe5d3},     {QStringLiteral("people"), 0xe7fb},
        {QStringLiteral("person"), 0xe7fd},         {QStringLiteral("person_add"), 0xe7fe},
        {QStringLiteral("receipt"), 0xe8b0},        {QStringLiteral("receipt_long"), 0xef6e},
        {QStringLiteral("refresh"), 0xe5d5},        {QStringLiteral("request_quote"), 0xf1b6},
        {QStringLiteral("settings"), 0xe8b8},       {QStringLiteral("support_agent"), 0xf0e2},
        {QStringLiteral("visibility"), 0xe8f4},     {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("storefront"), 0xea12},     {QStringLiteral("menu_book"), 0xea19},
        {QStringLiteral("schedule"), 0xe8b5},
        // Quotes and clients.
        {QStringLiteral("pending_actions"), 0xf1bb}, {QStringLiteral("cancel"), 0xe5c9},
        {QStringLiteral("done_all"), 0xe877}, {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("cloud_off"), 0xe2c1}, {QStringLiteral("sort"), 0xe164},
        {QStringLiteral("arrow_downward"), 0xe5db}, {QStringLiteral("arrow_upward"), 0xe5d8},
        {QStringLiteral("sort_by_alpha"), 0xe053}, {QStringLiteral("trending_down"), 0xe8e3},
        {QStringLiteral("trending_up"), 0xe8e5}, {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("expand_less"), 0xe5ce}, {QStringLiteral("phone"), 0xe0cd},
        {QStringLiteral("call"), 0xe0b0}, {QStringLiteral("chat"), 0xe0b7},
        {QStringLiteral("location_on"), 0xe0c8}, {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("delete"), 0xe872}, {QStringLiteral("picture_as_pdf"), 0xe415},
        {QStringLiteral("send"), 0xe163}, {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("person_search"), 0xf106}, {QStringLiteral("calendar_today"), 0xe935},
        {QStringLiteral("payments"), 0xef63}, {QStringLiteral("list_alt"), 0xe0ee},
        {QStringLiteral("done"), 0xe876}, {QStringLiteral("notes"), 0xe26c},
        {QStringLiteral("clear"), 0xe14c}, {QStringLiteral("add"), 0xe145},
        {QStringLiteral("mail"), 0xe158}, {QStringLiteral("home_work"), 0xea09},
        {QStringLiteral("check"), 0xe5ca}, {QStringLiteral("radio_button_checked"), 0xe837},
        {QStringLiteral("radio_button_unchecked"), 0xe836}, {QStringLiteral("history"), 0xe889},
        {QStringLiteral("attach_money"), 0xe227}, {QStringLiteral("work"), 0xe8f9},
        {QStringLiteral("event_available"), 0xe614}, {QStringLiteral("badge"), 0xea67}, {QStringLiteral("swap_vert"), 0xe8d5},
        // Company profile and the print/share dialog.
        {QStringLiteral("save"), 0xe161}, {QStringLiteral("save_alt"), 0xe171},
        {QStringLiteral("print"), 0xe8ad}, {QStringLiteral("open_in_new"), 0xe89e},
        {QStringLiteral("image"), 0xe3f4}, {QStringLiteral("photo_camera"), 0xe412},
        {QStringLiteral("language"), 0xe894}, {QStringLiteral("add_photo_alternate"), 0xe43e},
        // The technical library.
        {QStringLiteral("heat_pump"), 0xec18}, {QStringLiteral("hot_tub"), 0xeb46},
        {QStringLiteral("local_fire_department"), 0xef55}, {QStringLiteral("water_drop"), 0xe798},
        {QStringLiteral("water"), 0xf084}, {QStringLiteral("ac_unit"), 0xeb3b},
        {QStringLiteral("electrical_services"), 0xf102}, {QStringLiteral("play_circle_fill"), 0xe038},
        {QStringLiteral("account_tree"), 0xe97a}, {QStringLiteral("format_list_numbered"), 0xe242},
        {QStringLiteral("folder"), 0xe2c7}, {QStringLiteral("folder_off"), 0xeb83},
        {QStringLiteral("precision_manufacturing"), 0xf049}, {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("info"), 0xe88e}, {QStringLiteral("search_off"), 0xea76},
        {QStringLiteral("inventory"), 0xe179}, {QStringLiteral("upload"), 0xf09b},
        {QStringLiteral("upload_file"), 0xe9fc}, {QStringLiteral("attach_file"), 0xe226},
        {QStringLiteral("cloud_done"), 0xe2bf}, {QStringLiteral("verified"), 0xef76},
        // Payments and material lists.
        {QStringLiteral("account_balance_wallet"), 0xe850}, {QStringLiteral("inventory_2"), 0xe1a1},
        {QStringLiteral("delete_outline"), 0xe92e},
        // The library administration.
        {QStringLiteral("category"), 0xe574}, {QStringLiteral("factory"), 0xebbc},
        {QStringLiteral("warning_amber"), 0xf083}, {QStringLiteral("sell"), 0xf05b},
        {QStringLiteral("local_library"), 0xe54b}, {QStringLiteral("construction"), 0xea3c},
        {QStringLiteral("plumbing"), 0xf107}, {QStringLiteral("countertops"), 0xf1f7},
        {QStringLiteral("settings_input_component"), 0xe8c0}, {QStringLiteral("security"), 0xe32a},
        {QStringLiteral("build_circle"), 0xef48}, {QStringLiteral("science"), 0xea4b},
        {QStringLiteral("star"), 0xe838}, {QStringLiteral("public"), 0xe80b},
        {QStringLiteral("rate_review"), 0xe560}, {QStringLiteral("arrow_forward"), 0xe5c8},
        {QStringLiteral("toggle_on"), 0xe9f6}, {QStringLiteral("toggle_off"), 0xe9f5},
        // The agenda and the home page.
        {QStringLiteral("notifications"), 0xe7f4}, {QStringLiteral("notifications_active"), 0xe7f7},
        {QStringLiteral("tips_and_updates"), 0xe79a}, {QStringLiteral("note_add"), 0xe89c},
        {QStringLiteral("task_alt"), 0xe2e6}, {QStringLiteral("today"), 0xe8df},
        {QStringLiteral("pending"), 0xef64}, {QStringLiteral("replay"), 0xe042},
        // Income and receivables.
        {QStringLiteral("chevron_left"), 0xe5cb}, {QStringLiteral("bar_chart"), 0xe26b},
        {QStringLiteral("show_chart"), 0xe6e1}, {QStringLiteral("emoji_events"), 0xea23},
        {QStringLiteral("trending_flat"), 0xe8e4}, {QStringLiteral("construction"), 0xea3c},
        {QStringLiteral("person_outline"), 0xe7ff}, {QStringLiteral("local_gas_station"), 0xe546},
        {QStringLiteral("toll"), 0xe8e0}, {QStringLiteral("restaurant"), 0xe56c},
        {QStringLiteral("info_outline"), 0xe88f}, {QStringLiteral("task_alt"), 0xe2e6},
        // The back-office and the update dialog.
        {QStringLiteral("manage_accounts"), 0xf02e}, {QStringLiteral("person_remove"), 0xef66},
        {QStringLiteral("notifications_active"), 0xe7f7}, {QStringLiteral("notifications"), 0xe7f4},
        {QStringLiteral("block"), 0xe14b}, {QStringLiteral("person_off"), 0xe510},
        {QStringLiteral("delete_forever"), 0xe92b}, {QStringLiteral("library_add_check"), 0xe9b7},
        {QStringLiteral("library_add"), 0xe02e}, {QStringLiteral("note_add"), 0xe89c},
        {QStringLiteral("edit_note"), 0xe745}, {QStringLiteral("swap_horiz"), 0xe8d4},
        {QStringLiteral("cleaning_services"), 0xf0ff}, {QStringLiteral("workspace_premium"), 0xe7af},
        {QStringLiteral("construction"), 0xea3c}, {QStringLiteral("system_update"), 0xe62a},
        {QStringLiteral("new_releases"), 0xe031}, {QStringLiteral("download"), 0xf090},
        {QStringLiteral("hourglass_empty"), 0xe88b}, {QStringLiteral("shield"), 0xe9e0},
        {QStringLiteral("lock_open"), 0xe898}, {QStringLiteral("supervisor_account"), 0xe8d3},
        {QStringLiteral("access_time"), 0xe192},
        // The account, the recovery screen and support.
        {QStringLiteral("percent"), 0xeb58}, {QStringLiteral("lock_reset"), 0xeade},
        {QStringLiteral("verified_user"), 0xe8e8}, {QStringLiteral("mark_email_read"), 0xf18c},
        {QStringLiteral("photo_library"), 0xe413}, {QStringLiteral("forum"), 0xe0bf},
        {QStringLiteral("headset_mic"), 0xe311},
    };
    // A reference to the static, so every caller shares the one table without copying it.
    return map;
}

} // namespace

void load()
{
    // The static's initializer makes the registration run once however often load() is called;
    // addApplicationFont returns -1 on failure, and the flag exists only to hold that result.
    static const bool loaded
        = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")) >= 0;
    // Nothing reads the flag; Q_UNUSED keeps the compiler quiet about it.
    Q_UNUSED(loaded);
}

QString family()
{
    // Must match the family name inside the font file; label() repeats the same name in its style
    // sheet, so the two change together.
    return QStringLiteral("Material Icons");
}

QFont font(int pixelSize)
{
    QFont f(family());
    // Pixel size rather than point size, so the glyph's box matches the pixel squares icon() and
    // label() lay out.
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QString glyph(const QString& name)
{
    // A missing name warns and returns an empty string, so icon() yields a fully transparent
    // pixmap and label() an empty box of the requested size.
    const auto it = codepoints().constFind(name);
    if (it == codepoints().constEnd()) {
        // An empty tile is easy to miss on screen; say which name lacks its codepoint.
        qWarning("Icons: unknown icon name \"%s\"", qPrintable(name));
        return {};
    }
    // Every table value fits in one UTF-16 unit, so a single QChar holds the glyph.
    return QString(QChar(*it));
}

QIcon icon(const QString& name, const QColor& color, int pixelSize)
{
    // qApp is null before the application object exists; the pixmap then uses a ratio of 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // The buffer is in device pixels: 18 px at ratio 2 gives a 36x36 pixmap. With the ratio set,
    // the painter works in 18x18 logical units, so the rect and font below stay logical.
    QPixmap pm(QSize(pixelSize, pixelSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new QPixmap's contents are undefined, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(pixelSize));
    p.setPen(color);
    // Centred in the full square, so the glyph sits in the middle whatever its advance width.
    p.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph(name));
    // The painter is ended before the pixmap is wrapped, so the icon holds the finished drawing.
    p.end();
    return QIcon(pm);
}

QLabel* label(const QString& name, int pixelSize, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(glyph(name), parent);
    l->setFont(font(pixelSize));
    // Style sheet font settings take precedence over setFont, so family and size are repeated here
    // to keep the glyph font under any inherited style sheet; the colour includes its alpha.
    l->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,%4); font-family: \"Material Icons\"; font-size: %5px;")
                         .arg(color.red())
                         .arg(color.green())
                         .arg(color.blue())
                         .arg(color.alphaF())
                         .arg(pixelSize));
    l->setAlignment(Qt::AlignCenter);
    // The box is 4 px larger than the glyph, e.g. 52 gives 56x56, leaving 2 px on each side of the
    // centred glyph; a fixed size stops layouts from stretching or squeezing it.
    l->setFixedSize(pixelSize + 4, pixelSize + 4);
    return l;
}

} // namespace Icons
