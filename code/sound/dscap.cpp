#include "sound/dscap.h"

void dscap_close()
{
}
