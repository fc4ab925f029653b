// The program's input/output error numbers (the codes its messages and error tables know)
// for what the system reports.
#pragma once

// err: an errno value. writing: the failure happened while writing, where a device error
// or an unknown one counts as a write fault (101) rather than a read error (100, 31).
int IoErrorCode(int err, bool writing = false);
