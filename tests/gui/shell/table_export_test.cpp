// Export Commands through its real file dialog: a name typed without an extension is written with
// the chosen filter's, where the import's filter finds it again, and the status bar says where.

#include "app/shell/command_router.h"
#include "app/table/table_file_dialog.h"
#include "support/gui_test_support.h"

#include <QDir>
#include <QFileDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace veltrane;
using namespace veltrane::test;

namespace {

TEST(TableFileDialog, ANameWithoutExtensionGetsTheFiltersOne) {
    const QString csv = QStringLiteral("Comma-separated table (*.csv)");
    const QString xlsx = QStringLiteral("Excel workbook (*.xlsx)");
    const struct {
        const char* typed;
        QString filter;
        const char* written;
    } cases[] = {
        {"/t/eth1-cmds", csv, "/t/eth1-cmds.csv"},     {"/t/eth1-cmds", xlsx, "/t/eth1-cmds.xlsx"},
        {"/t/eth1.cmds", xlsx, "/t/eth1.cmds.xlsx"},   {"/t/plant.CSV", xlsx, "/t/plant.CSV"},
        {"/t/plant.xlsx", csv, "/t/plant.xlsx"},       {"/t/plant", QString(), "/t/plant"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withFilterExtension(QString::fromLatin1(c.typed), c.filter), QString::fromLatin1(c.written)) << c.typed;
    EXPECT_EQ(tableExportFilters(), csv + ";;" + xlsx);
}

TEST(ExportCommands, WritesWithTheFiltersExtensionAndSaysWhere) {
    WindowHarness h;
    MainWindow& w = *h.window;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString typed = h.path(QStringLiteral("eth1-cmds"));
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(QStringLiteral("Excel workbook (*.xlsx)"));
        dialog->selectFile(typed);
        answered = true;
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, as its Save button
    });
    w.router().trigger(CommandId::ExportCommands);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(QFile::exists(typed + ".xlsx"));
    EXPECT_FALSE(QFile::exists(typed));
    EXPECT_EQ(w.statusBar()->currentMessage(), "The commands were written to " + typed + ".xlsx");
    QDir().mkpath(QStringLiteral(VELTRANE_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(w.statusBar()->grab().save(QStringLiteral(VELTRANE_BINARY_DIR "/screenshots/export_commands_status.png")));
}

}  // namespace
