// The pilot's save files: the pilot record and one campaign save (".csg")
// per campaign the pilot plays. No pilot file is written yet.
#pragma once

class PilotSaveFile {
public:
    // Writes the pilot's save for the campaign (file name without extension);
    // true when it was written. Nothing is written yet, so always false.
    bool write_campaign_save(const char* campaign_filename);
};

// Resets the statistics copies the pilot-file reader keeps of the pilot it
// read last. No pilot file is read yet, so there are none.
void pilot_file_stats_reset();
