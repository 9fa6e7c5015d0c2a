#include "playerman/pilotfile.h"

bool PilotSaveFile::write_campaign_save(const char* campaign_filename)
{
    (void)campaign_filename;
    return false;
}
