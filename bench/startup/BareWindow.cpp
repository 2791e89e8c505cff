// The yardstick for Harmovo's start-up: a Qt application with one plain top-level window of
// Harmovo's size, shown, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(600, 449); // Harmovo's main window with its menu bar
    window.show();
    return app.exec();
}
