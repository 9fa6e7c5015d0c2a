#include "playerman/pilotfile.h"

bool PilotSaveFile::write_campaign_save(const char* campaign_filename)
{
    (void)campaign_filename;
    return false;
}

void pilot_file_stats_reset() {}
