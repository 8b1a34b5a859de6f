// Baseline for the start-up benchmark: an empty widgets window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(983, 602);
    window.show();
    return app.exec();
}
