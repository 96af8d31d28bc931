#include "app/obranova_app.h"
#include "test_session.h"
#include "widgets/theme.h"

#include <QScreen>
#include <QtTest>
#include <chrono>

// The app on a short screen: a 1366×768 laptop at 150 % leaves about 500 points of height, less
// than the window's usual minimum. The test's screen is the offscreen 800×800 at 150 %: 533×533.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Theme::install(*qApp); }

    void theWholeWindowStaysOnTheScreen()
    {
        TestSession session(QUrl(QStringLiteral("http://127.0.0.1:9")));
        // The splash waits: only the window matters here.
        ObranovaApp window(session.context(), std::chrono::hours(1));
        window.resize(QSize(1280, 800)); // what a saved or default size may ask
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(available.height() < 560, "the screen is meant to be shorter than the usual minimum");
        QVERIFY2(window.minimumHeight() <= available.height(),
                 qPrintable(QStringLiteral("minimum %1 on %2").arg(window.minimumHeight()).arg(available.height())));
        window.resize(window.minimumSize());
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
