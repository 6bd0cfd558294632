// Tools > Fleet Download against veltrane-gwsim, offscreen and in a private network namespace:
// the checks before anything is sent, then a run with each row's outcome.

#include "app/fleet/fleet_download_dialog.h"
#include "core/document/document.h"
#include "core/model/file_io.h"
#include "core/table/csv_reader.h"
#include "support/gui_app.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace veltrane;
using veltrane::testing::ProjectBuilder;
using veltrane::testing::SimulatorProcess;

namespace {

constexpr const char* kUdpPort = "28851";
constexpr const char* kTcpPort = "28852";

QString writeTable(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << writeCsv(rows);
    return QString::fromStdString(path);
}

// The row of the table whose Line column reads `line`: its status and message.
std::pair<std::string, std::string> rowOf(const QTableWidget* rows, int line) {
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->item(row, 0)->text() == QString::number(line))
            return {rows->item(row, 3)->text().toStdString(), rows->item(row, 4)->text().toStdString()};
    return {};
}

}  // namespace

TEST(FleetDialog, ChecksBeforeSendingThenDownloadsEveryRow) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    setenv("VELTRANE_GATEWAY_UDP_PORT", kUdpPort, 1);
    setenv("VELTRANE_GATEWAY_TCP_PORT", kTcpPort, 1);
    // Each read-back comes in two parts, the second late, so that the run can be seen under way.
    SimulatorProcess sim(VELTRANE_GWSIM, {"--udp-port", kUdpPort, "--tcp-port", kTcpPort, "--count", "4", "--gateway",
                                          "ip=127.0.0.3,remote=off", "--fault", "split@read", "--split-delay", "600"});
    ASSERT_TRUE(sim.waitFor("listening ", 4)) << sim.output();
    veltrane::testing::guiApp();
    ScriptedPrompter prompter;
    Document document(prompter);
    ProjectBuilder b;
    document.project() = b.project;
    document.state() = b.state;
    FleetDownloadDialog dialog(document, SerialLineSettings{});
    dialog.show();
    QSignalSpy checked(&dialog, &FleetDownloadDialog::checked);

    // A new address given twice: refused in red, Download stays disabled, nothing is sent.
    dialog.loadTable(writeTable("fleet_refused.csv", {{"MAC", "IP Address"},
                                                      {"02-00-7f-00-00-02", "10.0.0.2"},
                                                      {"02-00-7f-00-00-04", "10.0.0.2"}}));
    ASSERT_TRUE(checked.wait(10000));
    EXPECT_EQ(rowOf(dialog.rows(), 3).first, "refused");
    EXPECT_NE(rowOf(dialog.rows(), 3).second.find("the same new address as line 2"), std::string::npos);
    EXPECT_EQ(dialog.rows()->item(1, 3)->background().color(), QColor(255, 205, 205));
    EXPECT_FALSE(dialog.downloadButton()->isEnabled());

    dialog.loadTable(writeTable("fleet.csv", {{"MAC", "IP Address"},
                                              {"02-00-7f-00-00-02", "10.0.0.2"},
                                              {"02-00-7f-00-00-03", "10.0.0.3"},
                                              {"02-00-7f-00-00-04", "10.0.0.4"},
                                              {"02-00-7f-00-00-05", "10.0.0.5"},
                                              {"02-00-7f-00-00-99", "10.0.0.9"}}));
    ASSERT_TRUE(checked.wait(10000));
    EXPECT_EQ(rowOf(dialog.rows(), 2).first, "ready");
    EXPECT_EQ(rowOf(dialog.rows(), 6).first, "not found");
    ASSERT_TRUE(dialog.downloadButton()->isEnabled()) << dialog.statusText().toStdString();

    QSignalSpy finished(&dialog, &FleetDownloadDialog::finished);
    dialog.downloadButton()->click();
    EXPECT_FALSE(dialog.downloadButton()->isEnabled()) << "running";
    // Mid-run: what the user sees while the read-backs come in.
    QTest::qWait(300);
    if (const char* shots = std::getenv("VELTRANE_SCREENSHOTS"))
        dialog.grab().save(QString::fromUtf8(shots) + QStringLiteral("/fleet_dialog_running.png"));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(rowOf(dialog.rows(), 2).first, "verified");
    EXPECT_EQ(rowOf(dialog.rows(), 3).first, "failed");
    EXPECT_EQ(rowOf(dialog.rows(), 3).second,
              "Remote configuration is disabled, please check the local DIP switch status!");
    EXPECT_EQ(rowOf(dialog.rows(), 6).first, "not found");
    EXPECT_EQ(dialog.progress()->value(), dialog.progress()->maximum());
    EXPECT_EQ(dialog.statusText().toStdString(), "3 of 5 succeeded.");

    const std::string report = ::testing::TempDir() + "fleet_report.json";
    ASSERT_TRUE(dialog.saveReport(QString::fromStdString(report)));
    std::ifstream in(report);
    const std::string json((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(json.find("\"outcome\": \"verified\""), std::string::npos) << json;
}
