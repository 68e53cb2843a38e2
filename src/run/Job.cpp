#include "run/Job.h"

#include "app/AppState.h"

bool RunJob()
{
    ResetExitStatus();
    return false;
}
