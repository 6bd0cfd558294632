// How the Ethernet dialogs end once the gateway has taken the configuration, against veltrane-gwsim
// offscreen in a private network namespace: a read-back that differs is said and its restart
// question defaults to No, a failed restart is said and tried again on a new connection, a cancel
// during the read-back keeps the byte counts, and closing a dialog mid-exchange returns at once.

#include "app/compare/compare_dialog.h"
#include "app/ethernet/ethernet_download_dialog.h"
#include "core/document/document.h"
#include "core/model/project_defaults.h"
#include "core/strings/strings.h"
#include "support/gui_app.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrane::testing {
namespace {

constexpr std::uint16_t kUdpPort = 28851;
constexpr std::uint16_t kTcpPort = 28852;
const std::string kRestartLogged = "request 127.0.0.2 10";

// Answers from a script and notes the buttons of every question.
class ButtonNotingPrompter : public ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;
    Answer ask(const std::string& text, Buttons buttons) override {
        buttons_.push_back(buttons);
        return ScriptedPrompter::ask(text, buttons);
    }
    std::vector<Buttons> buttons_;
};

// A message shown, alone or with its detail below it.
bool contains(const std::vector<std::string>& shown, const std::string& text) {
    return std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.rfind(text, 0) == 0; });
}

struct Gateway {
    explicit Gateway(std::vector<std::string> extra) : sim(VELTRANE_GWSIM, args(std::move(extra))) {}
    static std::vector<std::string> args(std::vector<std::string> extra) {
        std::vector<std::string> a{"--udp-port", std::to_string(kUdpPort), "--tcp-port", std::to_string(kTcpPort),
                                   "--log-requests", "--gateway", "ip=127.0.0.2,model=30202"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    bool logged(const std::string& line, int waitMs) {
        sim.waitFor(line, 1, std::chrono::milliseconds(waitMs));
        return sim.output().find(line) != std::string::npos;
    }
    SimulatorProcess sim;
};

// An EtherNet/IP project whose one command has a stale byte count that a download recomputes.
void fillProject(Document& document) {
    ProjectBuilder b;
    applyProjectDefaults(b.project, b.state);
    const int node = b.node(1, "9");
    b.command(1, node, {.functionCode = "3", .dataCount = "1", .mappingAddress = "0", .mappingBit = "0",
                        .startAddress = "100"});
    b.project.subnets[0].commands[0].byteCount = "7";
    document.project() = b.project;
    document.state() = b.state;
    document.editor().rebuildTree();
}

std::unique_ptr<EthernetDownloadDialog> downloadDialog(Document& document, bool verify) {
    auto dialog = std::make_unique<EthernetDownloadDialog>(document, ethernet::GatewayEndpoint{"127.0.0.2", kTcpPort});
    dialog->verifyBox()->setChecked(verify);
    dialog->show();
    return dialog;
}

void clickDownload(EthernetDownloadDialog& dialog) { QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton); }

TEST(DownloadEnding, AReadBackThatDiffersIsSaidAndItsRestartQuestionDefaultsToNo) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    Gateway gateway({"--store-byte", "0x47=9"});
    ASSERT_TRUE(gateway.logged("listening ", 3000)) << gateway.sim.output();
    guiApp();
    ButtonNotingPrompter prompter;  // every question answered as its default
    Document document(prompter);
    fillProject(document);
    auto dialog = downloadDialog(document, true);
    QSignalSpy done(dialog.get(), &EthernetDownloadDialog::transferFinished);
    clickDownload(*dialog);
    ASSERT_TRUE(done.wait(8000));
    EXPECT_EQ(dialog->statusText().toStdString(), tr(Str::DownloadedButDiffers));
    EXPECT_TRUE(contains(prompter.shown(), tr(Str::DownloadedButDiffers))) << "the box names what differs";
    EXPECT_FALSE(contains(prompter.shown(), tr(Str::SerialDownloadSuccess)));

    dialog->reject();  // Exit
    EXPECT_EQ(prompter.shown().back(), tr(Str::RestartAnywayDiffers));
    ASSERT_FALSE(prompter.buttons_.empty());
    EXPECT_EQ(prompter.buttons_.back(), Buttons::YesNoDefaultNo);
    EXPECT_FALSE(dialog->isVisible()) << "No closes the connection and the dialog";
    EXPECT_FALSE(gateway.logged(kRestartLogged, 300));
    EXPECT_EQ(document.project().subnets[0].commands[0].byteCount, "2") << "the gateway holds the new counts";
}

TEST(DownloadEnding, AFailedRestartIsSaidAndTheNextExitTriesOnANewConnection) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    Gateway gateway({"--fault", "reset@write"});
    ASSERT_TRUE(gateway.logged("listening ", 3000)) << gateway.sim.output();
    guiApp();
    ScriptedPrompter prompter({Answer::Ok, Answer::Ok});
    Document document(prompter);
    fillProject(document);
    auto dialog = downloadDialog(document, false);
    QSignalSpy done(dialog.get(), &EthernetDownloadDialog::transferFinished);
    clickDownload(*dialog);
    ASSERT_TRUE(done.wait(8000));
    ASSERT_EQ(dialog->statusText().toStdString(), tr(Str::SerialDownloadSuccess));
    QTest::qWait(100);  // the gateway has dropped the download's connection by now

    dialog->reject();  // OK: the request cannot go over the dropped connection
    ASSERT_TRUE(done.wait(8000));
    EXPECT_TRUE(contains(prompter.shown(), "The restart request could not be sent to the gateway at 127.0.0.2: "))
        << ::testing::PrintToString(prompter.shown());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(gateway.logged(kRestartLogged, 200));

    dialog->reject();  // OK again: a new connection carries it
    ASSERT_TRUE(done.wait(8000));
    EXPECT_EQ(dialog->statusText().toStdString(), format(Str::EthRestartSentTo, {"127.0.0.2"}));
    EXPECT_TRUE(gateway.logged(kRestartLogged, 3000)) << gateway.sim.output();
}

TEST(DownloadEnding, ACancelAfterTheGatewayTookTheImageKeepsTheByteCountsAsAnUndoStep) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    Gateway gateway({"--fault", "silent@read"});
    ASSERT_TRUE(gateway.logged("listening ", 3000)) << gateway.sim.output();
    guiApp();
    ScriptedPrompter prompter;
    Document document(prompter);
    fillProject(document);
    auto dialog = downloadDialog(document, true);
    QSignalSpy done(dialog.get(), &EthernetDownloadDialog::transferFinished);
    clickDownload(*dialog);
    ASSERT_TRUE(gateway.logged("request 127.0.0.2 5", 5000)) << "the read-back began";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(8000));
    EXPECT_EQ(document.project().subnets[0].commands[0].byteCount, "2");
    EXPECT_FALSE(document.state().ProjectModified);
    EXPECT_EQ(document.editor().undoName(), tr(Str::StepByteCounts));
    EXPECT_EQ(dialog->statusText().toStdString(),
              format(Str::DownloadedButUnread, {tr(Str::TransferCancelled)}));
}

TEST(DownloadEnding, ClosingADialogDuringASilentReadReturnsAtOnce) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    Gateway gateway({"--fault", "silent@read"});
    ASSERT_TRUE(gateway.logged("listening ", 3000)) << gateway.sim.output();
    guiApp();
    ScriptedPrompter prompter;
    Document document(prompter);
    fillProject(document);
    TransferRunner runner(prompter);  // the link session's worker, which outlives the dialog
    auto* compare = CompareDialog::overEthernet(document, {"127.0.0.2", kTcpPort}, nullptr, &runner);
    compare->show();
    QTest::mouseClick(compare->compareButton(), Qt::LeftButton);
    ASSERT_TRUE(gateway.logged("request 127.0.0.2 5", 5000));
    ASSERT_TRUE(compare->isBusy());
    QElapsedTimer clock;
    clock.start();
    compare->close();  // Exit, the close box and Escape
    delete compare;
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(prompter.shown().empty()) << "a cancelled read says nothing";
}

}  // namespace
}  // namespace veltrane::testing
