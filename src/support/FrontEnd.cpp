#include "support/FrontEnd.h"

#include "support/ConsoleFrontEnd.h"

namespace {
FrontEnd* current = nullptr;
}

FrontEnd& frontEnd()
{
    static ConsoleFrontEnd console;
    return current ? *current : console;
}

void setFrontEnd(FrontEnd* frontEnd)
{
    current = frontEnd;
}
