// The application's requests on its window, when the view is embedded in a host window,
// go to the host: close, full screen, show, activate.

#include "toplevelrequests.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

namespace {

// Checks where a window's close, show and full-screen requests end up while TopLevelRequests sits
// between a QQuickWindow and its host. The recording host only notes each call as a word in a
// list, so a test acts on the view and then compares that list with the view's own state. View,
// host and requests are locals declared in that order, so requests, which is given pointers to the
// other two, is destroyed first.
struct RecordingHost : TopLevelHost
{
    QStringList calls;
    void showTopLevel() override { calls << QStringLiteral("show"); }
    void closeTopLevel() override { calls << QStringLiteral("close"); }
    void makeTopLevelFullScreen() override { calls << QStringLiteral("fullScreen"); }
    void activateTopLevel() override { calls << QStringLiteral("activate"); }
};

} // namespace

class TestTopLevelRequests : public QObject
{
    Q_OBJECT

private slots:
    void closeGoesToTheHostAndTheViewStays()
    {
        QQuickWindow view;
        RecordingHost host;
        TopLevelRequests requests(&view, &host);
        view.show();
        QVERIFY(!view.close()); // refused here, carried out by the host
        QVERIFY(view.isVisible());
        QVERIFY(host.calls.contains(QStringLiteral("close")));
    }

    void fullScreenGoesToTheHostAndTheViewStaysNormal()
    {
        QQuickWindow view;
        RecordingHost host;
        TopLevelRequests requests(&view, &host);
        view.showFullScreen();
        QTRY_VERIFY(host.calls.contains(QStringLiteral("fullScreen")));
        QVERIFY(host.calls.contains(QStringLiteral("show")));
        QCOMPARE(view.windowStates(), Qt::WindowNoState);
    }

    void detachedRequestsStayWithTheView()
    {
        QQuickWindow view;
        RecordingHost host;
        TopLevelRequests requests(&view, &host);
        // Detached before the first show, so the list must stay empty for show as well as for
        // close.
        requests.detach();
        view.show();
        QVERIFY(view.close());
        QVERIFY(host.calls.isEmpty());
    }
};

QUIZMOOR_TEST_MAIN(TestTopLevelRequests)
#include "tst_toplevelrequests.moc"
