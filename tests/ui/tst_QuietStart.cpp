// Which OpenGL makes the browser draw without its GPU process: the renderers run by the
// processor, by the names their drivers report; and the flag joins the browser's own flags.
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/platform/QuietStart.h"

// Checks three decisions of QuietStart: which platform plugin to set, whether a renderer's name
// means drawing by the processor, and how a flag is added to a flag string. Each test passes plain
// values from its table and compares what comes back, so the rows spell out the session, display
// and driver name instead of reading them from the machine.
class tst_QuietStart : public QObject {
    Q_OBJECT

  private slots:
    void softwareRenderers_data();
    void softwareRenderers();
    void flagJoinsTheBrowserFlags_data();
    void flagJoinsTheBrowserFlags();
    void platform_data();
    void platform();
};

// Only the first row gets xcb. Each row after it changes one input of that row and must get an
// empty answer, which leaves the choice of platform to Qt, so a condition dropped from PlatformFor
// fails the row that changes it.
void tst_QuietStart::platform_data() {
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("chosen");  // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("argument");  // -platform on the command line
    QTest::addColumn<bool>("plugin");    // Qt's Wayland plugin is installed
    QTest::addColumn<QByteArray>("set");
    QTest::newRow("Wayland session without the plugin: X11 at once")
        << QByteArray("wayland") << QByteArray() << QByteArray(":0") << false << false
        << QByteArray("xcb");
    QTest::newRow("with the plugin: Qt's own choice")
        << QByteArray("wayland") << QByteArray() << QByteArray(":0") << false << true
        << QByteArray();
    // The xcb plugin has to connect to an X server; with an empty display there is none to name,
    // so nothing is set.
    QTest::newRow("no X server to fall back on")
        << QByteArray("wayland") << QByteArray() << QByteArray() << false << false << QByteArray();
    QTest::newRow("the user's QT_QPA_PLATFORM stands")
        << QByteArray("wayland") << QByteArray("wayland") << QByteArray(":0") << false << false
        << QByteArray();
    QTest::newRow("the user's -platform stands")
        << QByteArray("wayland") << QByteArray() << QByteArray(":0") << true << false
        << QByteArray();
    QTest::newRow("an X11 session")
        << QByteArray("x11") << QByteArray() << QByteArray(":0") << false << false << QByteArray();
}

void tst_QuietStart::platform() {
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, display);
    QFETCH(bool, argument);
    QFETCH(bool, plugin);
    QFETCH(QByteArray, set);
    QCOMPARE(QuietStart::PlatformFor(session, chosen, display, argument, plugin), set);
}

// Both answers matter: a software renderer that is missed keeps the GPU process, and a graphics
// card taken for software loses it.
void tst_QuietStart::softwareRenderers_data() {
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("Mesa llvmpipe (Xvfb, virtual machines)")
        << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
    // Here the telling words are capitalised and in the next row they follow another word, while
    // softpipe is a whole name in lower case.
    QTest::newRow("Mesa's older software rasterizer") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    // The AMD driver names the LLVM it compiles shaders with: still a graphics card.
    QTest::newRow("AMD, with LLVM in its name")
        << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
        << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
}

void tst_QuietStart::softwareRenderers() {
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(QuietStart::IsSoftwareRenderer(renderer), software);
}

void tst_QuietStart::flagJoinsTheBrowserFlags_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("joined");
    // The first flag gets no space in front; the next row wants exactly one space between flags.
    QTest::newRow("none yet") << QByteArray() << QByteArray("--disable-gpu");
    QTest::newRow("after the others")
        << QByteArray("--no-sandbox") << QByteArray("--no-sandbox --disable-gpu");
    // A flag already present is neither repeated nor moved to the end.
    QTest::newRow("there already")
        << QByteArray("--disable-gpu --no-sandbox") << QByteArray("--disable-gpu --no-sandbox");
    // A plain substring search would find --disable-gpu inside the longer flag and leave it out,
    // so flags have to be compared as whole words.
    QTest::newRow("a longer flag is another flag")
        << QByteArray("--disable-gpu-compositing")
        << QByteArray("--disable-gpu-compositing --disable-gpu");
}

void tst_QuietStart::flagJoinsTheBrowserFlags() {
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, joined);
    QCOMPARE(QuietStart::WithFlag(flags, "--disable-gpu"), joined);
}

QM_UI_TEST_MAIN(tst_QuietStart)
#include "tst_QuietStart.moc"
