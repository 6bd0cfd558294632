// The yardstick of the start-up benchmark: a bare Qt window, a QMainWindow holding one QTreeWidget.
// With --maximized it takes the whole screen, as the application does on a screen smaller than its
// initial size: the same window area to paint and to keep a backing store for.

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QString>
#include <QTreeWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTreeWidget(&window));
    // Sized by hand as well: without a window manager nobody maximizes it.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--maximized")) {
        window.setGeometry(window.screen()->availableGeometry());
        window.showMaximized();
    } else {
        window.show();
    }
    return QApplication::exec();
}
