// The fleet table's checks and the scan's: what is refused before anything is sent, by line and
// column, and what each gateway's project becomes.

#include "core/fleet/fleet_plan.h"
#include "core/fleet/fleet_report.h"
#include "core/model/device_profile.h"
#include "support/project_builder.h"

#include <gtest/gtest.h>

using namespace veltrane;
using veltrane::testing::ProjectBuilder;

namespace {

std::vector<TableRow> table(std::vector<std::vector<std::string>> cells) {
    std::vector<TableRow> rows;
    int line = 1;
    for (auto& row : cells)
        rows.push_back({line++, std::move(row)});
    return rows;
}

std::vector<std::string> refusalTexts(const FleetPlan& plan) {
    std::vector<std::string> texts;
    for (const FleetRefusal& refusal : plan.refusals)
        texts.push_back(refusal.text());
    return texts;
}

ethernet::GatewayRow gateway(const std::string& mac, const std::string& ip) {
    ethernet::GatewayRow row;
    row.macAddress = mac;
    row.ipAddress = ip;
    return row;
}

}  // namespace

TEST(FleetTable, RefusesWhatTheGridOrTheFleetCannotTake) {
    const ProjectBuilder ethernet;
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> cells;
        std::string refusal;  // the start of the one refusal expected
    };
    const std::vector<Case> cases = {
        {"an unknown column", {{"MAC", "Colour"}, {"02-00-7f-00-00-02", "red"}}, "line 1, Colour: not a column"},
        {"a column twice (titles compared as the command import compares them)",
         {{"MAC", "IP Address", " ip address [x]"}, {"02-00-7f-00-00-02", "", ""}}, "line 1, ip address [x]: the column is given twice"},
        {"no column naming the gateway", {{"IP Address"}, {"10.0.0.1"}}, "line 1: the table needs"},
        {"a MAC that is none", {{"MAC"}, {"02-00-7f-00-00"}}, "line 2, MAC: \"02-00-7f-00-00\" is not a MAC"},
        {"a value the grid refuses", {{"MAC", "IP Address"}, {"02-00-7f-00-00-02", "300.1.1.1"}}, "line 2, IP Address: \"300.1.1.1\" is refused"},
        {"a value that is no option", {{"MAC", "Assign IP Mode"}, {"02-00-7f-00-00-02", "Fixed"}}, "line 2, Assign IP Mode: \"Fixed\" is not one of"},
        {"a greyed row", {{"MAC", "Assign IP Mode", "IP Address"}, {"02-00-7f-00-00-02", "DHCP", "10.0.0.1"}},
         "line 2, IP Address: \"IP Address\" cannot be edited"},
        {"one gateway twice, spelled differently",
         {{"MAC"}, {"02-00-7F-00-00-02"}, {"02:00:7f:00:00:02"}}, "line 3, MAC: the same gateway as line 2"},
        {"one address twice, compared as numbers", {{"Address"}, {"127.0.0.2"}, {"127.000.0.2"}}, "line 3, Address: the same gateway as line 2"},
        {"one new address twice, compared as numbers",
         {{"MAC", "IP Address"}, {"02-00-7f-00-00-02", "192.168.0.1"}, {"02-00-7f-00-00-03", "192.168.000.001"}},
         "line 3, IP Address: the same new address as line 2"},
        {"a serial port for a project on Ethernet", {{"Port"}, {"/dev/ttyUSB0"}}, "line 2, Port: a serial port"},
        {"a row naming no gateway", {{"MAC", "Address"}, {"", ""}}, "line 2: the row names no gateway"},
    };
    for (const Case& c : cases) {
        const FleetPlan plan = planFleet(table(c.cells), ethernet.project, ethernet.state);
        ASSERT_EQ(plan.refusals.size(), 1u) << c.what << ": " << ::testing::PrintToString(refusalTexts(plan));
        EXPECT_EQ(plan.refusals[0].text().rfind(c.refusal, 0), 0u) << c.what << ": " << plan.refusals[0].text();
    }
}

TEST(FleetTable, TypesValuesInTheGridsOrderAndKeepsEmptyCells) {
    ProjectBuilder base;
    base.project.fieldbus.ipAssignMode = "DHCP";
    // The address comes before the mode in the table, but the grid's order frees it first.
    const FleetPlan plan = planFleet(table({{"MAC", "Address", "Model", "IP Address", "Assign IP Mode", "subnet mask"},
                                            {"02-00-7f-00-00-02", "127.0.0.2", "any", "10.0.0.7", "manually assign", ""}}),
                                     base.project, base.state);
    ASSERT_FALSE(plan.refused()) << ::testing::PrintToString(refusalTexts(plan));
    ASSERT_EQ(plan.units.size(), 1u);
    ProjectState state = base.state;
    const Project project = fleetProject(plan, plan.units[0], base.project, state);
    EXPECT_EQ(project.fieldbus.ipAssignMode, "Manually Assign");
    EXPECT_EQ(project.fieldbus.ipAddress, "10.0.0.7");
    EXPECT_EQ(project.fieldbus.subnetMask, base.project.fieldbus.subnetMask);
    EXPECT_EQ(plan.units[0].row.target, FleetTarget::Mac);
}

TEST(FleetScanCheck, RefusesSharedCurrentAddressesAndNewAddressesInUse) {
    const ProjectBuilder base;
    FleetPlan plan = planFleet(table({{"MAC", "IP Address"},
                                      {"02-00-7f-00-00-02", "127.0.0.9"},
                                      {"02-00-7f-00-00-03", "10.0.0.3"},
                                      {"02-00-7f-00-00-04", "10.0.0.4"},
                                      {"02-00-7f-00-00-05", "10.0.0.5"}}),
                               base.project, base.state);
    ASSERT_FALSE(plan.refused());
    FleetScan scan;
    scan.broadcast = {gateway("02-00-7f-00-00-02", "127.0.0.2"), gateway("02-00-7f-00-00-03", "127.0.0.3"),
                      gateway("02-00-7f-00-00-04", "127.0.0.3"), gateway("02-00-7f-00-00-99", "127.0.0.9")};
    checkFleetScan(plan, scan, base.project, base.state);
    EXPECT_EQ(refusalTexts(plan),
              (std::vector<std::string>{
                  "line 4, MAC: answers at 127.0.0.3, as does the gateway of line 3: identical gateways that share an "
                  "address cannot be told apart; connect them one at a time, or give them their own addresses first",
                  "line 2, IP Address: the new address 127.0.0.9 is the current address of another gateway "
                  "(02-00-7f-00-00-99)"}));
    EXPECT_FALSE(plan.units[3].found);  // not heard: reported "not found" when the run starts
    EXPECT_EQ(plan.units[1].address, "127.0.0.3");
}

TEST(FleetScanCheck, KeepsAGatewaysOwnAddressAndRefusesTheDownloadsRefusals) {
    ProjectBuilder base;
    base.node(1, "5");
    base.command(1, 1, {"3", "4", "0"});
    base.node(1, "6");
    base.command(1, 2, {"3", "4", "0"});  // the same mapping address: a conflict
    FleetPlan plan = planFleet(table({{"MAC", "IP Address"}, {"02-00-7f-00-00-02", "127.0.0.2"}}), base.project, base.state);
    FleetScan scan;
    scan.broadcast = {gateway("02-00-7f-00-00-02", "127.0.0.2")};
    checkFleetScan(plan, scan, base.project, base.state);
    EXPECT_FALSE(plan.refused()) << "a gateway keeping its own address";
    checkFleetDownloads(plan, base.project, base.state, false);
    ASSERT_EQ(plan.refusals.size(), 1u);
    EXPECT_EQ(plan.refusals[0].text().rfind("line 2: the download refuses", 0), 0u) << plan.refusals[0].text();
}

TEST(FleetReport, WritesEveryRowAsCsvAndJson) {
    const ProjectBuilder base;
    const FleetPlan plan = planFleet(table({{"MAC"}, {"02-00-7f-00-00-02"}, {"02-00-7f-00-00-03"}}), base.project, base.state);
    const std::vector<FleetResult> results = {{FleetOutcome::ReadBackFailed, "127.0.0.2", "=no, \"quoted\"", 1.234},
                                              {FleetOutcome::NotFound, "", "no gateway answered", 0}};
    EXPECT_EQ(fleetReportCsv(plan, results),
              "Key,Address,Outcome,Message,Seconds\r\n"
              "02-00-7f-00-00-02,127.0.0.2,read-back failed,\"'=no, \"\"quoted\"\"\",1.23\r\n"
              "02-00-7f-00-00-03,,not found,no gateway answered,0.00\r\n");
    const std::string json = fleetReportJson(plan, results);
    EXPECT_NE(json.find("\"outcome\": \"read-back failed\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"seconds\": 1.23"), std::string::npos) << json;
    EXPECT_TRUE(isJsonReportName("out.JSON"));
    EXPECT_FALSE(isJsonReportName("out.csv"));
}
