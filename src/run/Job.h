#pragma once

// One complete job: validation, a copy run per pass, the report mail, the
// final message or, unattended, closing the window. Adds to ExitStatus.
bool RunJob();
