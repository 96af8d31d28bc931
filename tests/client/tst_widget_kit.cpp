/*
 * Tests the shared widget kit: the navigation stack's result callbacks and history, the error
 * panel, overlay dialog keys, text wrapping helpers, the client card's item layout, snack bar
 * placement and the refresh shortcuts. `initTestCase` installs the theme once, so size and font
 * checks measure the themed look. Tests that depend on geometry, focus or pixels show a real
 * window and wait for it to be exposed before measuring, because layout and focus only settle
 * then. NavigationStack screens are heap widgets handed to the stack, while the stack itself lives
 * on the test's frame.
 */
#include "screens/clientes/cliente_card_delegate.h"
#include "widgets/error_panel.h"
#include "widgets/navigation_stack.h"
#include "widgets/overlay_dialog.h"
#include "widgets/refresh_keys.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

// The navigation stack's result contract, the error panel, dialogs and the text and keyboard habits
// every screen relies on.
class TestWidgetKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed before any test, so style sheet roles and Theme::font resolve to the themed
    // values.
    void initTestCase() { Theme::install(*qApp); }

    void poppedScreenHandsItsResultToTheOpener()
    {
        NavigationStack stack;
        auto* list = new QWidget;
        stack.push(list);
        QVariant received;
        int calls = 0;
        // The callback is bound to `list` as opener and runs when this screen is popped, receiving
        // the value passed to `pop`.
        stack.push(new QWidget, list, [&](const QVariant& result) {
            received = result;
            ++calls;
        });
        QVERIFY(stack.pop(true));
        QCOMPARE(calls, 1);
        QCOMPARE(received, QVariant(true));
        QCOMPARE(stack.top(), list);
        // The last remaining screen cannot be popped, and the callback does not fire a second
        // time.
        QVERIFY(!stack.pop()); // the first screen stays
        QCOMPARE(calls, 1);
    }

    void resultForAGoneOpenerIsDropped()
    {
        NavigationStack stack;
        stack.push(new QWidget);
        auto* opener = new QObject;
        bool called = false;
        stack.push(new QWidget, opener, [&](const QVariant&) { called = true; });
        // The opener is destroyed before the pop, so its callback must be dropped rather than run
        // with captures tied to a gone object.
        delete opener;
        QVERIFY(stack.pop(true));
        QVERIFY(!called);
    }

    void replaceAndResetLeaveNoWayBack()
    {
        NavigationStack stack;
        // QPointer turns null when the widget is deleted. QTRY_VERIFY keeps processing events, so
        // a deferred deletion still counts.
        QPointer<QWidget> splash = new QWidget;
        stack.push(splash);
        auto* login = new QWidget;
        stack.replace(login);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), login);
        QTRY_VERIFY(splash.isNull());

        stack.push(new QWidget);
        stack.push(new QWidget);
        auto* home = new QWidget;
        // resetTo discards every screen below as well, so only `home` remains and there is nothing
        // to go back to.
        stack.resetTo(home);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), home);
        QVERIFY(!stack.pop());
    }

    void errorPanelAsksForRetry()
    {
        ErrorPanel panel(QStringLiteral("No se pudo cargar la cuenta."));
        QSignalSpy retry(&panel, &ErrorPanel::retryRequested);
        // Found by object name, so renaming the button breaks this lookup.
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("retryButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Reintentar"));
        button->click();
        QCOMPARE(retry.count(), 1);
        QCOMPARE(panel.message(), QStringLiteral("No se pudo cargar la cuenta."));
    }

    // A narrow panel wraps its whole message instead of cutting it at the first line's width.
    void errorPanelShowsItsWholeMessage()
    {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* panel = new ErrorPanel(QStringLiteral("Error de conexión con el servidor"), &holder);
        layout->addWidget(panel);
        // 220 px is narrower than the message on one line, which forces the label to wrap.
        holder.resize(220, 500);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // Assumes the message label is the last QLabel child of the panel.
        auto* label = panel->findChildren<QLabel*>().constLast();
        QCOMPARE(panel->message(), QStringLiteral("Error de conexión con el servidor"));
        QVERIFY(label->width() <= panel->width());
        // A height at least equal to heightForWidth means every wrapped line fits and none is cut
        // off.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    }

    // Accents on capitals ("Álvarez", "Ñandú") keep their tops in the large headings.
    void accentsOnCapitalsAreNotClipped_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("style");
        QTest::newRow("title") << QStringLiteral("title") << QString();
        QTest::newRow("headline") << QStringLiteral("headline") << QString();
        // Rows without a role test inline style sheet sizes used on detail screens instead of
        // theme roles.
        QTest::newRow("detail name") << QString() << QStringLiteral("font-size: 26px; font-weight: 800;");
        QTest::newRow("total") << QString() << QStringLiteral("font-size: 32px; font-weight: 900;");
    }
    void accentsOnCapitalsAreNotClipped()
    {
        QFETCH(QString, role);
        QFETCH(QString, style);
        QLabel label(QStringLiteral("ÁÓÚÑ Álvarez"));
        if (!role.isEmpty()) {
            label.setProperty("role", role);
        }
        label.setStyleSheet(style);
        label.adjustSize();
        label.ensurePolished();
        // Sized once, polished so the style sheet font applies, then sized again, so the grab has
        // the final themed size.
        label.adjustSize();
        QImage image = label.grab().toImage();
        // The first row holding ink must not be the label's top edge: the accents would be cut there.
        int firstInk = -1;
        for (int y = 0; y < image.height() && firstInk < 0; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Bright pixels count as ink, which assumes light text on a darker themed
                // background.
                if (qGray(image.pixel(x, y)) > 128) {
                    firstInk = y;
                    break;
                }
            }
        }
        QVERIFY(firstInk >= 0);
        // A first ink row of 0 means the top of the accents sits on, or is cut by, the label's
        // edge.
        QVERIFY2(firstInk > 0, qPrintable(QStringLiteral("ink touches the top edge (%1 px tall)").arg(image.height())));
    }

    void wrappableBreaksOnlyLongWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::newRow("ordinary words") << QStringLiteral("Instalación de calefón en departamento") << false;
        // A single long Spanish word is left alone. Only runs far longer than ordinary words, such
        // as serials, addresses and emoji runs, are changed.
        QTest::newRow("long spanish word") << QStringLiteral("electrodomésticos") << false;
        QTest::newRow("serial number") << QStringLiteral("SN ") + QString(40, QLatin1Char('7')) << true;
        QTest::newRow("address") << QStringLiteral("ver https://example.com/manuales/caldera-modelo-x.pdf") << true;
        QTest::newRow("emoji in a long run") << QStringLiteral("🔧").repeated(30) << true;
    }
    void wrappableBreaksOnlyLongWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, changed);
        const QString shown = wrappable(text);
        QCOMPARE(shown != text, changed);
        // Whatever `wrappable` inserts must be exactly removable, so the stored text is never
        // altered by display.
        QCOMPARE(unwrappable(shown), text);
        // Never splits a character made of two halves.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            // The emoji row is the case that exercises this: each emoji is a high surrogate
            // followed by a low one.
            QVERIFY(!(shown.at(i - 1).isHighSurrogate() && !shown.at(i).isLowSurrogate()));
        }
    }

    // The client card's small items: whatever the width, none vanishes; what does not fit is cut
    // with an ellipsis.
    void clientCardItemsAreNeverDropped_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 600;
        QTest::newRow("narrow") << 220;
        QTest::newRow("narrowest card") << 180;
    }
    void clientCardItemsAreNeverDropped()
    {
        QFETCH(int, width);
        const QList<QPair<QString, QString>> items{
            {QStringLiteral("phone"), QStringLiteral("+54 9 11 5555-1234")},
            {QStringLiteral("mail"), QStringLiteral("administracion.consorcio.sanmartin@example.com.ar")},
            {QStringLiteral("location_on"), QStringLiteral("San Carlos de Bariloche")},
        };
        const QFontMetricsF metrics(Theme::font(13));
        // Each item's top must stay below twice its height, which keeps it within the first two
        // rows when the rows are equal in height.
        const auto placed = ClienteCardDelegate::placeItems(items, width, 2, metrics);
        QCOMPARE(placed.size(), items.size());
        for (qsizetype i = 0; i < placed.size(); ++i) {
            QCOMPARE(placed.at(i).icon, items.at(i).first);
            QVERIFY(!placed.at(i).text.isEmpty());
            QVERIFY(placed.at(i).rect.right() <= width);
            QVERIFY(placed.at(i).rect.top() < 2 * placed.at(i).rect.height());
            // U+2026 is the horizontal ellipsis, and any shortened text must end with it.
            QVERIFY(placed.at(i).text == items.at(i).second || placed.at(i).text.endsWith(QChar(0x2026)));
        }
        // Only the widest card guarantees the last item, the location, is shown uncut.
        if (width >= 600) {
            QCOMPARE(placed.last().text, items.last().second);
        }
    }

    // Enter presses the focused button of a dialog, or else its action; Escape dismisses it.
    void dialogKeys_data()
    {
        QTest::addColumn<int>("key");
        // With an empty name the loop below focuses nothing, and the key goes to the dialog
        // itself.
        QTest::addColumn<QString>("focused"); // the button with focus; empty: none
        QTest::addColumn<QString>("choice");
        QTest::newRow("enter does the action") << int(Qt::Key_Return) << QString() << QStringLiteral("Eliminar");
        QTest::newRow("keypad enter too") << int(Qt::Key_Enter) << QString() << QStringLiteral("Eliminar");
        QTest::newRow("enter on cancel cancels")
            << int(Qt::Key_Return) << QStringLiteral("Cancelar") << QStringLiteral("Cancelar");
        // Escape finishes the dialog with a value whose string form is empty, distinct from either
        // button's text.
        QTest::newRow("escape dismisses") << int(Qt::Key_Escape) << QString() << QString();
    }
    void dialogKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(QString, choice);
        QWidget window;
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* dialog = OverlayDialog::confirm(&window, QStringLiteral("Eliminar cliente"), QStringLiteral("¿Seguro?"),
                                              QStringLiteral("Eliminar"));
        QSignalSpy finished(dialog, &OverlayDialog::finished);
        dialog->open();
        QWidget* target = dialog;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == focused) {
                b->setFocus();
                target = b;
            }
        }
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(finished.count(), 1);
        // The first argument of the one `finished` emission is the chosen button's text.
        QCOMPARE(finished.first().first().toString(), choice);
    }

    // On a page, outside any dialog, Enter presses the focused button as Space does; a button
    // that stays pressed is left to Space, and a modified Enter is not a press.
    void enterPressesTheFocusedButtonOnAPage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<int>("retries");
        QTest::newRow("enter retries") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
        // Keypad Enter arrives with KeypadModifier, which must not block the press the way Ctrl
        // does.
        QTest::newRow("keypad enter retries") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
        QTest::newRow("ctrl+enter is not a press") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
        QTest::newRow("a toggle is left to space") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 0;
    }
    void enterPressesTheFocusedButtonOnAPage()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, checkable);
        QFETCH(int, retries);
        ErrorPanel* panel = nullptr;
        // errorStatePage returns the page and reports its panel through the out parameter, and the
        // unique_ptr owns the page.
        std::unique_ptr<QWidget> page(errorStatePage(QStringLiteral("No se pudo cargar"), &panel));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QSignalSpy retry(panel, &ErrorPanel::retryRequested);
        auto* button = panel->findChild<QPushButton*>();
        QVERIFY(button);
        button->setCheckable(checkable);
        button->setFocus();
        // Focus may only take effect once the window is active, so the check is retried while
        // events run.
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(retry.count(), retries);
        // Enter never toggles a checkable button, in every row.
        QCOMPARE(button->isChecked(), false);
    }

    // A message never covers the form's buttons at the bottom of the window.
    void snackBarStaysClearOfButtons()
    {
        QWidget window;
        window.resize(420, 700);
        auto* column = new QVBoxLayout(&window);
        column->addStretch(1);
        auto* save = new QPushButton(QStringLiteral("Guardar"), &window);
        column->addWidget(save);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The bar is placed relative to the `save` widget it is given.
        SnackBar* bar = SnackBar::show(save, QStringLiteral("Ingresá el nombre del cliente"), SnackBar::Kind::Error);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QVERIFY(!bar->geometry().intersects(save->geometry()));
        // Sitting wholly above the button, not merely beside it, keeps the bar clear of the bottom
        // row.
        QVERIFY(bar->geometry().bottom() < save->geometry().top());
        QVERIFY(window.rect().contains(bar->geometry()));
    }

    // Escape and the mouse's back button go back on the innermost stack that can, never past its root.
    void escapeGoesBackOnTheInnermostStack()
    {
        NavigationStack outer;
        outer.push(new QWidget);
        auto* inner = new NavigationStack;
        outer.push(inner);
        auto* root = new QWidget;
        inner->push(root);
        auto* detail = new QWidget;
        inner->push(detail);
        outer.resize(400, 300);
        outer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outer));
        // Escape on the inner detail pops the inner stack only, and the outer stack keeps its two
        // screens.
        QTest::keyClick(detail, Qt::Key_Escape);
        QCOMPARE(inner->depth(), 1);
        QCOMPARE(outer.depth(), 2);
        // The inner stack is at its root and cannot go back, so Escape pops the outer stack,
        // removing the inner one.
        QTest::keyClick(root, Qt::Key_Escape);
        QCOMPARE(outer.depth(), 1);
        // The outer root stays: Escape never empties a stack.
        QTest::keyClick(outer.top(), Qt::Key_Escape);
        QCOMPARE(outer.depth(), 1);
    }

    // F5 and Ctrl+R reload the screen that has the focus, not one hidden under it.
    void refreshKeysReachTheShownScreenOnly()
    {
        NavigationStack stack;
        auto* list = new QWidget;
        auto* field = new QLineEdit(list);
        int listReloads = 0;
        addRefreshKeys(list, [&] { ++listReloads; });
        stack.push(list);
        stack.resize(400, 300);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // Shortcuts only reach widgets in the active window, so the stack is made active
        // explicitly.
        QApplication::setActiveWindow(&stack);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F5);
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(listReloads, 2);
        auto* detail = new QWidget;
        int detailReloads = 0;
        addRefreshKeys(detail, [&] { ++detailReloads; });
        stack.push(detail);
        // With `detail` on top, `list` is hidden under it, so its reload count must stay at 2.
        QTest::keyClick(detail, Qt::Key_F5);
        QCOMPARE(detailReloads, 1);
        QCOMPARE(listReloads, 2);
    }
};

QTEST_MAIN(TestWidgetKit)
#include "tst_widget_kit.moc"
