#include <QApplication>
#include <QMainWindow>

// Placeholder until the main frame lands.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaro Communication Tool"));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
