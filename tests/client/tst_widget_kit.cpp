#include "widgets/error_panel.h"
#include "widgets/navigation_stack.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The navigation stack's result contract and the error panel's retry, which later screens
// build on.
class TestWidgetKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void poppedScreenHandsItsResultToTheOpener()
    {
        NavigationStack stack;
        auto* list = new QWidget;
        stack.push(list);
        QVariant received;
        int calls = 0;
        stack.push(new QWidget, list, [&](const QVariant& result) {
            received = result;
            ++calls;
        });
        QVERIFY(stack.pop(true));
        QCOMPARE(calls, 1);
        QCOMPARE(received, QVariant(true));
        QCOMPARE(stack.top(), list);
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
        delete opener;
        QVERIFY(stack.pop(true));
        QVERIFY(!called);
    }

    void replaceAndResetLeaveNoWayBack()
    {
        NavigationStack stack;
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
        stack.resetTo(home);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), home);
        QVERIFY(!stack.pop());
    }

    void errorPanelAsksForRetry()
    {
        ErrorPanel panel(QStringLiteral("No se pudo cargar la cuenta."));
        QSignalSpy retry(&panel, &ErrorPanel::retryRequested);
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("retryButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Reintentar"));
        button->click();
        QCOMPARE(retry.count(), 1);
        QCOMPARE(panel.message(), QStringLiteral("No se pudo cargar la cuenta."));
    }
};

QTEST_MAIN(TestWidgetKit)
#include "tst_widget_kit.moc"
