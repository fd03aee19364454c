#include "mainwindow.h"
#include "resources/ostrelresources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    initOstrelResources();
    QApplication app(argc, argv);
    int result = 0;
    {
        MainWindow window;
        window.setWindowTitle(QStringLiteral("Vantor - Recent Matches"));
        window.show();
        result = app.exec();
    }
    return result;
}
