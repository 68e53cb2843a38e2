#include "support/FrontEnd.h"

#include "support/ConsoleFrontEnd.h"
#include "support/FileHelpers.h"
#include "support/TextCodec.h"

#include <QFile>

namespace {
FrontEnd* current = nullptr;
}

FrontEnd& frontEnd()
{
    static ConsoleFrontEnd console;
    return current ? *current : console;
}

void ShowRunLogFile(const QString& fileName)
{
    QFile file(fileName);
    if (IsExistingFile(fileName) && file.open(QIODevice::ReadOnly))
        frontEnd().showRunLog(DecodeTextFile(file.readAll()));
}

void setFrontEnd(FrontEnd* frontEnd)
{
    current = frontEnd;
}
