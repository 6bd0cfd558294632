// The yardstick of the start-up benchmark: a bare Qt window, a QMainWindow holding one QTreeWidget.

#include <QApplication>
#include <QMainWindow>
#include <QTreeWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTreeWidget(&window));
    window.show();
    return QApplication::exec();
}
