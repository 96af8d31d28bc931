/*
 * Holds the app's fixed colours and turns them into global styling. main() and alternate() return
 * static palettes built on first call. Single colours come from small functions, and css() renders
 * any colour as an rgba() string for stylesheets. install() configures the QApplication in one
 * pass: it registers fonts and icons, selects Fusion, and sets a QPalette and default font. It
 * then applies the generated stylesheet and installs three app-wide helpers.
 */
#include "widgets/theme.h"

#include "widgets/accent_room.h"
#include "widgets/enter_presses_buttons.h"
#include "widgets/icons.h"
#include "widgets/wheel_guard.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace Theme {

const Palette& main()
{
    // Function-local static: built once, then shared by reference.
    static const Palette p{QColor(0x07, 0x13, 0x21), QColor(0x10, 0x20, 0x33), QColor(0x20, 0x36, 0x4D),
                           QColor(0xF5, 0xF8, 0xFC), QColor(0xAA, 0xB8, 0xC8), QColor(0x3B, 0x92, 0xFF)};
    return p;
}

const Palette& alternate()
{
    static const Palette p{QColor(0x06, 0x15, 0x25), QColor(0x10, 0x24, 0x3A), QColor(0x20, 0x36, 0x4D),
                           QColor(0xF4, 0xF7, 0xFB), QColor(0xAE, 0xBF, 0xD2), QColor(0x3E, 0x91, 0xFF)};
    return p;
}

QColor purple()
{
    return QColor(0x88, 0x5C, 0xFF);
}

QColor orange()
{
    return QColor(0xFF, 0xA5, 0x1F);
}

QColor green()
{
    return QColor(0x48, 0xC7, 0x66);
}

QColor danger()
{
    return QColor(0xFF, 0x5C, 0x6C);
}

QColor blueGrey()
{
    return QColor(0x90, 0xA4, 0xAE);
}

QColor seed()
{
    return QColor(0x0B, 0x3D, 0x91);
}

QColor raised()
{
    return QColor(0x15, 0x29, 0x40);
}

QColor selection()
{
    // The accent at 16% opacity.
    QColor c = main().accent;
    c.setAlphaF(0.16f);
    return c;
}

QString css(const QColor& color)
{
    // Alpha goes out as a 0 to 1 fraction with three decimals; QColor(255, 0, 0, 128) becomes
    // "rgba(255,0,0,0.502)".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString uiFamily()
{
    return QStringLiteral("Lato");
}

QFont font(int pixelSize, QFont::Weight weight)
{
    // Qt falls back to another family if Lato was not registered.
    QFont f(uiFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

namespace {

QString styleSheet()
{
    const Palette& p = main();
    // Each @name token is a placeholder that is replaced with a css() colour below.
    QString qss = QStringLiteral(R"(
QWidget { color: @text; font-family: "Lato"; font-size: 14px; }
QToolTip { background: @raised; color: @text; border: 1px solid @border; padding: 6px 8px; border-radius: 6px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @border; border-radius: 4px; min-height: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QLabel { background: transparent; }
QLabel[role="title"] { font-size: 26px; font-weight: 800; }
QLabel[role="headline"] { font-size: 34px; font-weight: 800; }
QLabel[role="subtitle"] { color: @secondary; font-size: 15px; }
QLabel[role="secondary"] { color: @secondary; }
QLabel[role="caption"] { color: @secondary; font-size: 12px; }
QLabel[role="section"] { color: @secondary; font-size: 11px; font-weight: 700; }
QFrame[card="true"] { background: @card; border: 1px solid @border; border-radius: 20px; }
QFrame[divider="true"] { background: @border; border: none; max-height: 1px; min-height: 1px; }
QLineEdit { background: @raised; border: 1px solid @border; border-radius: 12px; padding: 0 12px; min-height: 46px;
            selection-background-color: @accent; font-size: 15px; }
QLineEdit:focus { border: 1px solid @accent; }
QLineEdit[invalid="true"] { border: 2px solid @danger; }
QLineEdit:disabled { color: @secondary; }
QPlainTextEdit { background: @raised; border: 1px solid @border; border-radius: 12px; padding: 8px 8px;
                 selection-background-color: @accent; font-size: 15px; }
QPlainTextEdit:focus { border: 1px solid @accent; }
QPlainTextEdit:disabled { color: @secondary; }
QComboBox { background: @raised; border: 1px solid @border; border-radius: 12px; padding: 0 12px; min-height: 46px;
            font-size: 15px; }
QComboBox:focus, QComboBox:on { border: 1px solid @accent; }
QComboBox:disabled { color: @secondary; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 30px; border: none;
                       background: transparent; }
QDateEdit, QTimeEdit { background: @raised; border: 1px solid @border; border-radius: 12px; padding: 0 12px; min-height: 46px;
            font-size: 15px; }
QDateEdit:focus { border: 1px solid @accent; }
QDateEdit::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 30px; border: none;
                       background: transparent; }
QComboBox QAbstractItemView { background: @card; border: 1px solid @border; selection-background-color: @hover;
                              outline: none; padding: 4px; }
QPushButton { border: none; border-radius: 12px; padding: 0 18px; min-height: 44px; font-weight: 700; font-size: 14px; }
QPushButton:focus { border: 2px solid @focus; }
QPushButton[variant="primary"] { background: @accent; color: white; }
QPushButton[variant="primary"]:hover { background: @accentHover; }
QPushButton[variant="primary"]:disabled { background: @accentDisabled; color: @secondary; }
QPushButton[variant="outlined"] { background: transparent; color: @text; border: 1px solid @border; }
QPushButton[variant="outlined"]:hover { border-color: @accent; background: @hover; }
QPushButton[variant="outlined"]:disabled { color: @secondary; }
QPushButton[variant="text"] { background: transparent; color: @accent; padding: 0 6px; min-height: 32px; font-weight: 600; }
QPushButton[variant="text"]:hover { color: @accentHover; }
QPushButton[variant="text"]:disabled { color: @muted; }
QToolButton[variant="icon"] { background: transparent; border: none; border-radius: 10px; padding: 6px; }
QToolButton[variant="icon"]:hover { background: @hover; }
QToolButton:focus { border: 2px solid @focus; border-radius: 10px; }
QAbstractSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 1px solid @accent; }
QCheckBox:focus, QRadioButton:focus { outline: 1px solid @focus; }
QListView:focus, QTableView:focus { border: 1px solid @accent; }
)");
    // Twelve percent lighter than the accent.
    QColor accentHover = p.accent.lighter(112);
    QColor accentDisabled = p.accent;
    accentDisabled.setAlphaF(0.35f);
    QColor hover = p.text;
    hover.setAlphaF(0.06f);
    QColor muted = p.textSecondary;
    muted.setAlphaF(0.5f);
    qss.replace(QStringLiteral("@text"), css(p.text));
    qss.replace(QStringLiteral("@secondary"), css(p.textSecondary));
    qss.replace(QStringLiteral("@card"), css(p.card));
    qss.replace(QStringLiteral("@border"), css(p.border));
    qss.replace(QStringLiteral("@raised"), css(raised()));
    // Replacement is by plain substring, so the longer @accent names must go before @accent;
    // otherwise "@accentHover" would become an rgba() value followed by "Hover".
    qss.replace(QStringLiteral("@accentHover"), css(accentHover));
    qss.replace(QStringLiteral("@accentDisabled"), css(accentDisabled));
    qss.replace(QStringLiteral("@accent"), css(p.accent));
    qss.replace(QStringLiteral("@hover"), css(hover));
    qss.replace(QStringLiteral("@muted"), css(muted));
    qss.replace(QStringLiteral("@danger"), css(danger()));
    // The keyboard's focus stays visible on any background, the accent-filled buttons included.
    qss.replace(QStringLiteral("@focus"), css(p.text));
    return qss;
}

} // namespace

void install(QApplication& app)
{
    // Fonts come from the Qt resource system; a file that fails to load leaves font() to fall back
    // to another family.
    for (const char* file : {":/fonts/Lato-Regular.ttf", ":/fonts/Lato-Medium.ttf", ":/fonts/Lato-Semibold.ttf",
                             ":/fonts/Lato-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    Icons::load();

    // Fusion draws its controls from the palette and stylesheet rather than the native platform
    // look.
    app.setStyle(QStringLiteral("Fusion"));
    const Palette& p = main();
    QPalette pal;
    pal.setColor(QPalette::Window, p.background);
    pal.setColor(QPalette::WindowText, p.text);
    pal.setColor(QPalette::Base, raised());
    pal.setColor(QPalette::AlternateBase, p.card);
    pal.setColor(QPalette::Text, p.text);
    pal.setColor(QPalette::PlaceholderText, p.textSecondary);
    pal.setColor(QPalette::Button, p.card);
    pal.setColor(QPalette::ButtonText, p.text);
    pal.setColor(QPalette::Highlight, p.accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, raised());
    pal.setColor(QPalette::ToolTipText, p.text);
    pal.setColor(QPalette::Link, p.accent);
    // Disabled text in any widget uses the secondary colour.
    pal.setColor(QPalette::Disabled, QPalette::Text, p.textSecondary);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, p.textSecondary);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, p.textSecondary);
    app.setPalette(pal);

    QFont f = font(14);
    f.setHintingPreference(QFont::PreferNoHinting);
    app.setFont(f);
    // The stylesheet goes on last, over the palette and font set above.
    app.setStyleSheet(styleSheet());
    installWheelGuard(app);
    installEnterPressesButtons(app);
    installAccentRoom(app);
}

// The id selector matches only this widget, not its children, and WA_StyledBackground makes a
// plain QWidget paint its stylesheet background.
void paintBackground(QWidget* screen, const QString& objectName, const QColor& color)
{
    screen->setObjectName(objectName);
    screen->setAttribute(Qt::WA_StyledBackground);
    screen->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(objectName, css(color)));
}

} // namespace Theme
