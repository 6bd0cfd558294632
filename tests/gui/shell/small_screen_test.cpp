// Every window a user opens fits a 1024 x 600 screen: on the offscreen platform with a screen of
// that size, each window lies within the screen with room for a title bar, every button is inside
// it (or inside a scroll area that is), and its title has room in a title bar.

#include "app/common/window_fit.h"
#include "app/debug/debug_dialog.h"
#include "app/ethernet/ethernet_connection_dialog.h"
#include "app/ethernet/ethernet_upload_dialog.h"
#include "app/mapping/conflict_detection_dialog.h"
#include "app/serial/serial_port_dialog.h"
#include "app/serial/serial_transfer_dialog.h"
#include "app/shell/new_for_gateway_dialog.h"
#include "core/document/project_lifecycle.h"
#include "core/interaction/file_chooser.h"
#include "core/model/project_defaults.h"
#include "core/transfer/link_session.h"
#include "support/gui_app.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/pty_gateway_thread.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrane::testing {
namespace {

QApplication& smallScreenApp() {
    // Before the application exists: the platform reads its screen from the file.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELTRANE_TEST_DATA "/small_screen.json");
    return guiApp();
}

QString shot(const QString& name) {
    const QString dir = qEnvironmentVariableIsSet("VELTRANE_SHOTS") ? qEnvironmentVariable("VELTRANE_SHOTS")
                                                                     : QStringLiteral(VELTRANE_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/small-screen-") + name + QStringLiteral(".png");
}

// Shows the window on the small screen and checks that it and its buttons fit.
void expectFits(QWidget& window, const QString& name) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
    QTest::qWait(50);
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 600));
    SCOPED_TRACE(name.toStdString());
    // Room for a window manager's borders and title bar.
    EXPECT_LE(window.width() + kWindowFrameWidth, screen.width());
    EXPECT_LE(window.height() + kWindowFrameHeight, screen.height());
    QFont titleFont = QGuiApplication::font();
    titleFont.setBold(true);
    EXPECT_GE(window.width(), QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + 100);

    const QRect inside = window.rect();
    int buttons = 0;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window)
            continue;
        ++buttons;
        // A button in a scroll area is reached by scrolling: the area must be in the window.
        QWidget* holder = button;
        for (QWidget* up = button->parentWidget(); up && up != &window; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                holder = area;
        const QRect at(holder->mapTo(&window, QPoint(0, 0)), holder->size());
        EXPECT_TRUE(inside.contains(at)) << button->text().toStdString() << " at " << at.x() << "," << at.y() << " "
                                         << at.width() << "x" << at.height() << " in " << inside.width() << "x"
                                         << inside.height();
    }
    EXPECT_GT(buttons, 0);
    // Where the window did not need all of the screen's height, its content does not scroll.
    if (window.height() + kWindowFrameHeight < screen.height()) {
        for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
            if (area->window() == &window && area->isVisible() && area->widget()) {
                EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << area->widget()->metaObject()->className();
            }
        }
    }
    EXPECT_TRUE(window.grab().save(shot(name)));
}

TEST(SmallScreen, EveryListedWindowFitsWithItsButtons) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    smallScreenApp();
    ScriptedPrompter prompter;
    ScriptedFileChooser files;

    {
        DebugConnection connection;
        connection.transport = DebugTransport::Ethernet;
        connection.gateway = QHostAddress(QStringLiteral("127.0.0.2"));
        DebugDialog debug(connection, prompter, files);
        expectFits(debug, QStringLiteral("debug"));
        debug.exitDialog();
    }
    {
        ProjectBuilder b;
        b.node(1, "1");
        for (int i = 0; i < 12; ++i)
            b.command(1, 1, {"3", "8", std::to_string(16 * i)});
        MappingConflictState state;
        ConflictDetectionDialog conflicts(b.project, b.state, state);
        expectFits(conflicts, QStringLiteral("conflict-detection"));
    }
    {
        NewForGatewayDialog kind(NewProjectKind{});
        kind.typeBox()->setCurrentIndex(kind.typeBox()->findData(1));
        QTest::qWait(20);
        expectFits(kind, QStringLiteral("new-for-gateway-type-1"));
    }
    {
        ethernet::GatewaySelection selection;
        EthernetConnectionDialog connection(selection);
        expectFits(connection, QStringLiteral("ethernet-connection"));
        serial::SerialPortChoice choice;
        SerialPortDialog port(choice, 1);
        expectFits(port, QStringLiteral("serial-port"));
    }
    {
        Document document{prompter};
        EthernetUploadDialog upload(document, ethernet::GatewayEndpoint{"127.0.0.2", 1});
        expectFits(upload, QStringLiteral("ethernet-upload"));
    }
}

// A serial upload fills the step lines and the note after the window opened: it grows to show
// them whole, and still fits.
TEST(SmallScreen, SerialUploadShowsItsStepLinesAndNoteWhole) {
    smallScreenApp();
    ScriptedPrompter prompter;
    Document document{prompter};
    ProjectBuilder b;
    b.state.DeviceType = device::DeviceNet;
    applyProjectDefaults(b.project, b.state);
    document.project() = b.project;
    document.state() = b.state;
    document.editor().rebuildTree();
    PtyGatewayThread gateway{{.deviceCode = 1, .firmwareVersion = 40}, 115200};
    LinkSession session;
    session.serialPort.SerialPortPath = gateway.path();
    session.serialPort.SerialPortConfigured = true;
    session.serialPort.BaudRateIndex = 7;
    TransferRunner runner{prompter};
    SerialTransferDialog upload(SerialTransferDialog::Kind::Upload, document, session, nullptr, &runner);
    upload.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&upload));
    QSignalSpy ended(&upload, &SerialTransferDialog::transferEnded);
    upload.start();
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_TRUE(ended.at(0).at(0).toBool());
    ASSERT_FALSE(upload.uploadNote().isEmpty());
    QTest::qWait(50);
    for (QLabel* label : upload.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // Whole: as wide as the text needs, as tall as its wrapped lines.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    expectFits(upload, QStringLiteral("serial-upload"));
}

}  // namespace
}  // namespace veltrane::testing
