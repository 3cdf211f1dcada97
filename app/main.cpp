#include "ui/zorvexmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvex Clock"));
    zorvex::TForm1 form;
    form.show();
    return QApplication::exec();
}
