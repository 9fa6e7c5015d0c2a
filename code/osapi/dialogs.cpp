#include "osapi/dialogs.h"
bool dialog_exception_mode = false;
