// Undo and redo in the window: the Edit menu's entries, their keys, what the tree and the grid
// show afterwards and the caption's unsaved mark.
#include "support/gui_test_support.h"

#include "app/editor/editor_view.h"
#include "app/grid/parameter_grid_widget.h"
#include "core/editor/select_command.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace veltrane;

namespace {

TEST(WindowUndo, CtrlZBringsADeletedNodeBackAndTheSavedStateClearsTheMark) {
    test::WindowHarness h;
    MainWindow& w = *h.window;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Editor& editor = w.document().editor();
    CommandRouter& r = w.router();
    QAction* undo = r.action(CommandId::Undo);
    QAction* redo = r.action(CommandId::Redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo(&U)");
    EXPECT_EQ(undo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    using K = QKeySequence;
    EXPECT_EQ(redo->shortcuts(), (QList<K>{K(QStringLiteral("Ctrl+Y")), K(QStringLiteral("Ctrl+Shift+Z"))}));

    // A node with two commands, saved.
    editor.selectItem(editor.tree().topLevel()[1]);
    r.trigger(CommandId::AddNode);
    const ItemId node = editor.tree().children(editor.tree().topLevel()[1])[0];
    editor.selectItem(node);
    selectCommandActivated(editor, 2);
    selectCommandActivated(editor, 13);
    h.chooser.saveAnswers.push_back(h.stdPath(QStringLiteral("undo.chg")));
    r.trigger(CommandId::FileSave);
    ASSERT_FALSE(w.isWindowModified());
    EXPECT_EQ(undo->text(), "Undo Add Command(&U)");

    editor.selectItem(node);
    r.trigger(CommandId::DeleteNode);
    ASSERT_EQ(w.document().project().subnets[0].nodeCount, 0);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(undo->text(), "Undo Delete Node(&U)");

    QTreeWidget* tree = w.editorView().treeWidget();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    const CONFIG& subnet = w.document().project().subnets[0];
    EXPECT_EQ(subnet.nodeCount, 1);
    EXPECT_EQ(subnet.commandCount, 2);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Node-1");
    EXPECT_EQ(tree->currentItem()->childCount(), 2);
    EXPECT_EQ(editor.view().selectionKind, ItemKind::Node);
    auto* grid = w.findChild<ParameterGridWidget*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->table()->item(0, 1)->text().toStdString(), editor.grid().text(0, 1));
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(redo->text(), "Redo Delete Node(&R)");

    // Both redo keys apply it again.
    QTest::keyClick(tree, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(subnet.nodeCount, 0);
    EXPECT_TRUE(w.isWindowModified());
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(subnet.nodeCount, 0);
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo(&R)");

    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(subnet.commandCount, 1);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(undo->text(), "Undo Add Command(&U)");
    EXPECT_EQ(redo->text(), "Redo Add Command(&R)");

    // The Edit menu as it shows now.
    QMenu* edit = w.menuBar()->actions()[1]->menu();
    edit->popup(w.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QDir().mkpath(QStringLiteral(VELTRANE_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(edit->grab().save(QStringLiteral(VELTRANE_BINARY_DIR "/screenshots/edit_menu_undo.png")));
    edit->close();
}

// A value typed into the grid and committed with Enter is undoable at once, by the menu's entry
// and by Ctrl+Z, without selecting anything else first.
TEST(WindowUndo, ATypedValueIsUndoneAtOnce) {
    test::WindowHarness h;
    MainWindow& w = *h.window;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Editor& editor = w.document().editor();
    editor.selectItem(editor.tree().topLevel()[1]);
    w.router().trigger(CommandId::AddNode);
    editor.selectItem(editor.tree().children(editor.tree().topLevel()[1])[0]);
    selectCommandActivated(editor, 2);  // 03 Read Holding Register
    QApplication::processEvents();
    QTreeWidget* tree = w.editorView().treeWidget();
    QTreeWidgetItem* commandItem = tree->topLevelItem(1)->child(0)->child(0);
    ASSERT_NE(commandItem, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(commandItem).center());
    QApplication::processEvents();

    auto* grid = w.findChild<ParameterGridWidget*>();
    const int row = editor.grid().findRow("Number of Data");
    ASSERT_GE(row, 0);
    QTableWidget* table = grid->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 1)).center());
    QApplication::processEvents();
    ASSERT_TRUE(grid->editBox()->isVisible());
    const INSTRUCTION& command = w.document().project().subnets[0].commands[0];
    const std::string before = command.dataCount;
    QTest::keyClicks(grid->editBox(), "9");
    QTest::keyClick(grid->editBox(), Qt::Key_Return);
    ASSERT_EQ(command.dataCount, "9");
    EXPECT_TRUE(w.isWindowModified());

    QAction* undo = w.router().action(CommandId::Undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo Edit Number of Data(&U)");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(command.dataCount, before);
    EXPECT_EQ(grid->table()->item(row, 1)->text().toStdString(), before);
}

// Calculate Mapping Address runs on the fieldbus item; undoing it shows the command it changed.
TEST(WindowUndo, UndoingTheMappingShowsTheChangedCommand) {
    test::WindowHarness h;
    MainWindow& w = *h.window;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Editor& editor = w.document().editor();
    editor.selectItem(editor.tree().topLevel()[1]);
    w.router().trigger(CommandId::AddNode);
    editor.selectItem(editor.tree().children(editor.tree().topLevel()[1])[0]);
    selectCommandActivated(editor, 2);
    selectCommandActivated(editor, 2);
    CONFIG& subnet = w.document().project().subnets[0];
    for (INSTRUCTION* command : {&subnet.commands[0], &subnet.commands[1]}) {
        command->startAddress = "0";
        command->dataCount = "2";
    }
    // The first command is already where the calculation puts it; only the second changes.
    subnet.commands[0].mappingAddress = "0";
    subnet.commands[0].byteCount = "4";
    subnet.commands[1].mappingAddress = "100";
    editor.startNewHistory(false);
    editor.selectItem(editor.tree().topLevel()[0]);
    QApplication::processEvents();

    h.prompter.addAnswer(Answer::Ok);
    w.router().trigger(CommandId::CalculateMapping);
    ASSERT_EQ(subnet.commands[1].mappingAddress, "4");
    editor.selectItem(editor.tree().topLevel()[0]);
    QApplication::processEvents();

    QTreeWidget* tree = w.editorView().treeWidget();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(subnet.commands[1].mappingAddress, "100");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "03 Read Holding Register");
    EXPECT_EQ(tree->currentItem()->parent()->indexOfChild(tree->currentItem()), 1);
    EXPECT_EQ(editor.view().selectionKind, ItemKind::Command);
}

}  // namespace
