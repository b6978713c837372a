// The engine's choice of scene graph: the software one when OpenGL renders on the CPU or
// is missing, Qt's default with a GPU, and whatever the operator set when they set one.

#include "graphicsbackend.h"
#include "testhome.h"

#include <QQuickWindow>
#include <QtTest>

// Each test passes choose() a function that returns a renderer name, then checks three results
// that have to agree: the software flag, the scene graph backend set in Qt and the log line. The
// environment comes first: if the operator has set a variable, the function is not called at all.
// Otherwise the name decides, and an empty name counts as no OpenGL.
class TestGraphicsBackend : public QObject
{
    Q_OBJECT

private slots:
    // The environment and the backend belong to the whole process, so a "software" left by one
    // test would make the test for a GPU fail.
    void init()
    {
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        QQuickWindow::setSceneGraphBackend(QString()); // Qt's default again
    }

    void rasterizers_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("SwiftShader") << "Google SwiftShader" << true;
        // The telling word stands in the middle of the name, so comparing only its beginning would
        // miss it.
        QTest::newRow("ANGLE on SwiftShader") << "ANGLE (Google, Vulkan 1.1.0 (SwiftShader Device (Subzero)))" << true;
        QTest::newRow("WARP") << "Microsoft Basic Render Driver" << true;
        QTest::newRow("Windows software OpenGL") << "GDI Generic" << true;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << false;
        // Contains "LLVM" just as the llvmpipe name does, yet it is a real GPU, so "LLVM" alone
        // must not decide.
        QTest::newRow("AMD") << "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)" << false;
    }
    void rasterizers()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(graphicsbackend::isSoftwareRasterizer(renderer), software);
    }

    void softwareRasterizerGetsTheSoftwareSceneGraph()
    {
        const auto choice = graphicsbackend::choose([] { return QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"); });
        QVERIFY(choice.software);
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        QCOMPARE(choice.logLine, QStringLiteral("图形渲染: 软件场景图（OpenGL 渲染器为软件光栅化: llvmpipe (LLVM 15.0.6, 256 bits)）"));
    }

    void noOpenGLGetsTheSoftwareSceneGraph()
    {
        const auto choice = graphicsbackend::choose([] { return QString(); });
        QVERIFY(choice.software);
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        QCOMPARE(choice.logLine, QStringLiteral("图形渲染: 软件场景图（无法使用 OpenGL）"));
    }

    void aGpuKeepsTheDefault()
    {
        const auto choice = graphicsbackend::choose([] { return QStringLiteral("NVIDIA GeForce GTX 1650/PCIe/SSE2"); });
        QVERIFY(!choice.software);
        // Still empty: choose() leaves the backend alone and does not set a default by name.
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
        QCOMPARE(choice.logLine, QStringLiteral("图形渲染: 默认后端（OpenGL 渲染器: NVIDIA GeForce GTX 1650/PCIe/SSE2）"));
    }

    void theOperatorsChoiceStands_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("QT_QUICK_BACKEND") << QByteArray("QT_QUICK_BACKEND") << QByteArray("software");
        QTest::newRow("QSG_RHI_BACKEND") << QByteArray("QSG_RHI_BACKEND") << QByteArray("opengl");
    }
    void theOperatorsChoiceStands()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        qputenv(variable.constData(), value);
        // Records whether the function was called. It would answer "llvmpipe", so a choice that
        // listened to it would also turn up as software below.
        bool asked = false;
        const auto choice = graphicsbackend::choose([&] {
            asked = true;
            return QStringLiteral("llvmpipe");
        });
        QVERIFY(!asked);
        // False even in the row with QT_QUICK_BACKEND=software: the flag tells what choose()
        // decided, not what Qt will use.
        QVERIFY(!choice.software);
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
        QCOMPARE(choice.logLine, QStringLiteral("图形渲染: 按环境变量 %1=%2").arg(QString::fromLatin1(variable),
                                                                              QString::fromLatin1(value)));
        // init() clears the variables before each row; this also leaves none set after the last
        // one.
        qunsetenv(variable.constData());
    }
};

QUIZMOOR_TEST_MAIN(TestGraphicsBackend)
#include "tst_graphicsbackend.moc"
