#include <QApplication>
#include <cstdio>

#include "common/echec.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        return app.exec();
    } catch (const FinProgramme&) {
        return 0;
    }
}
